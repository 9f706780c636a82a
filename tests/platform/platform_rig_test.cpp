// SPDX-License-Identifier: MIT
// The platform layer on the rig's desktop (X server, IceWM, PulseAudio), checked from outside:
// window states, frames and the work area read over a connection of the test's own, the beep
// read back from the recording of the sound server's output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pulse/simple.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/beep.h"
#include "platform/sound/tone.h"
#include "platform/wm/window_manager.h"
#include "tests/rig/tones.h"
#include "tests/rig/top_dock.h"
#include "tests/support/centred.h"
#include "tests/support/recreatable_window.h"
#include "tests/support/scoped_env.h"
#include "tests/support/wait_for.h"

namespace horae::platform {
namespace {

using horae::testing::RecreatableWindow;
using horae::testing::ScopedEnv;
using horae::testing::WaitFor;

// The rig has no session bus. Without this, Qt's D-Bus thread (started once a window is
// activated) has libdbus try to launch one through the X server, which leaks a buffer that
// the leak checker reports at exit. Set before main builds the application object.
[[maybe_unused]] const bool kNoSessionBus = [] {
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    return true;
}();

// --- The X server seen from outside ----------------------------------------------------------

class XProbe {
  public:
    XProbe() : c_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~XProbe() { xcb_disconnect(c_); }
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;

    bool Ok() const { return xcb_connection_has_error(c_) == 0; }
    xcb_connection_t* Connection() const { return c_; }
    xcb_window_t Root() const { return root_; }

    xcb_atom_t Atom(const char* name) const {
        const auto reply = Own(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : 0;
    }

    std::vector<std::uint32_t> Property32(xcb_window_t w, const char* property,
                                          xcb_atom_t type) const {
        const auto reply = Own(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, Atom(property), type, 0, 1024), nullptr));
        if (!reply || reply->format != 32) return {};
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
        return std::vector<std::uint32_t>(data, data + count);
    }

    bool HasState(xcb_window_t w, const char* state) const {
        const auto atoms = Property32(w, "_NET_WM_STATE", XCB_ATOM_ATOM);
        return std::find(atoms.begin(), atoms.end(), Atom(state)) != atoms.end();
    }

    // 1 normal, 3 iconic, 0 or none: withdrawn (not managed).
    std::uint32_t WmState(xcb_window_t w) const {
        const auto state = Property32(w, "WM_STATE", Atom("WM_STATE"));
        return state.empty() ? 0 : state[0];
    }
    bool Mapped(xcb_window_t w) const {
        return WmState(w) == 1 &&
               Property32(w, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL).size() == 4;
    }

    QRect ClientGeometry(xcb_window_t w) const {
        const auto geometry = Own(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
        const auto origin = Own(xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr));
        if (!geometry || !origin) return {};
        return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
    }

    // The frame: the client rectangle grown by _NET_FRAME_EXTENTS (left, right, top, bottom).
    QRect OuterGeometry(xcb_window_t w) const {
        const auto e = Property32(w, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
        if (e.size() != 4) return {};
        return ClientGeometry(w).adjusted(-static_cast<int>(e[0]), -static_cast<int>(e[2]),
                                          static_cast<int>(e[1]), static_cast<int>(e[3]));
    }

    QRect WorkArea() const {
        const auto area = Property32(root_, "_NET_WORKAREA", XCB_ATOM_CARDINAL);
        if (area.size() < 4) return {};
        return {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                static_cast<int>(area[3])};
    }

    // Bottom to top.
    int StackingIndex(xcb_window_t w) const {
        const auto list = Property32(root_, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
        const auto it = std::find(list.begin(), list.end(), w);
        return it == list.end() ? -1 : static_cast<int>(it - list.begin());
    }

    QSize ScreenSize() const {
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        return {s->width_in_pixels, s->height_in_pixels};
    }

    // A dock window reserving a strip at the top of the screen, as a panel would.
    xcb_window_t CreateTopDock(int height) const {
        const xcb_window_t w = rig::CreateTopDock(c_, static_cast<std::uint32_t>(height));
        xcb_map_window(c_, w);
        xcb_flush(c_);
        return w;
    }
    // Raises the window as the user would, through the window manager.
    void Raise(xcb_window_t w) const {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = w;
        event.type = Atom("_NET_RESTACK_WINDOW");
        event.data.data32[0] = 2;  // source: the user (pager); no sibling; detail Above (0)
        xcb_send_event(c_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c_);
    }

    // Moves the frame as the user would, through the window manager.
    void MoveFrame(xcb_window_t w, int x, int y) const {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = w;
        event.type = Atom("_NET_MOVERESIZE_WINDOW");
        // North-west gravity (the frame's corner), x and y given, source: the user (pager).
        event.data.data32[0] = 1u | (1u << 8) | (1u << 9) | (2u << 12);
        event.data.data32[1] = static_cast<std::uint32_t>(x);
        event.data.data32[2] = static_cast<std::uint32_t>(y);
        xcb_send_event(c_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c_);
    }
    void Destroy(xcb_window_t w) const {
        xcb_destroy_window(c_, w);
        xcb_flush(c_);
    }

    // Writes a 32-bit property as a window manager would (empty: deletes it); done when it
    // returns.
    void SetProperty32(xcb_window_t w, const char* property, xcb_atom_t type,
                       const std::vector<std::uint32_t>& values) const {
        if (values.empty())
            xcb_delete_property(c_, w, Atom(property));
        else
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, Atom(property), type, 32,
                                static_cast<std::uint32_t>(values.size()), values.data());
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

  private:
    template <class T>
    static std::unique_ptr<T, decltype(&std::free)> Own(T* reply) {
        return {reply, &std::free};
    }
    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};

xcb_window_t XId(QWidget& window) {
    return static_cast<xcb_window_t>(window.windowHandle()->winId());
}

class RigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("HORAE_RIG_ENV")) GTEST_SKIP() << "runs on the rig (HORAE_RIG_ENV)";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(probe.Ok());
    }

    // Shows the window and waits until the window manager has taken it on and Qt has seen
    // it mapped.
    void ShowAndWait(QWidget& window) {
        window.show();
        ASSERT_TRUE(WaitFor([&] { return probe.Mapped(XId(window)); })) << "window not mapped";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void HideAndWait(QWidget& window) {
        window.hide();
        ASSERT_TRUE(WaitFor([&] { return probe.WmState(XId(window)) == 0; })) << "not withdrawn";
    }
    // For a state that must not come: everything sent so far is handled, then a moment more.
    void Settle() {
        std::free(xcb_get_input_focus_reply(probe.Connection(),
                                            xcb_get_input_focus(probe.Connection()), nullptr));
        QTest::qWait(300);
    }

    XProbe probe;
};

// --- Stay on top -----------------------------------------------------------------------------

using StayOnTop = RigTest;

TEST_F(StayOnTop, OnAndOffOnAShownWindowKeepsItAboveOrNot) {
    QWidget top, other;
    top.setWindowTitle(QStringLiteral("on top"));
    top.setGeometry(100, 100, 300, 200);
    other.setWindowTitle(QStringLiteral("other"));
    other.setGeometry(150, 150, 300, 200);
    ShowAndWait(top);
    const xcb_window_t id = XId(top);

    SetStayOnTop(&top, true);
    EXPECT_TRUE(WaitFor([&] { return probe.HasState(id, "_NET_WM_STATE_ABOVE"); }));
    ShowAndWait(other);
    probe.Raise(XId(other));
    Settle();
    EXPECT_GT(probe.StackingIndex(id), probe.StackingIndex(XId(other)))
        << "the on-top window stays above a window raised after it";

    SetStayOnTop(&top, false);
    EXPECT_TRUE(WaitFor([&] { return !probe.HasState(id, "_NET_WM_STATE_ABOVE"); }));
    EXPECT_TRUE(WaitFor([&] {
        probe.Raise(XId(other));  // again until the window manager has the state change too
        return probe.StackingIndex(XId(other)) > probe.StackingIndex(id);
    })) << "an ordinary window again";
    EXPECT_EQ(XId(top), id) << "the same window throughout";
}

TEST_F(StayOnTop, SetWhileHiddenHoldsFromTheNextShowOnTheSameWindow) {
    QWidget window;
    window.setGeometry(200, 200, 300, 200);
    SetStayOnTop(&window, true);  // before the first show
    ShowAndWait(window);
    const xcb_window_t id = XId(window);
    EXPECT_TRUE(WaitFor([&] { return probe.HasState(id, "_NET_WM_STATE_ABOVE"); }));

    HideAndWait(window);
    SetStayOnTop(&window, false);
    ShowAndWait(window);
    Settle();
    EXPECT_FALSE(probe.HasState(XId(window), "_NET_WM_STATE_ABOVE"));

    HideAndWait(window);
    SetStayOnTop(&window, true);
    ShowAndWait(window);
    EXPECT_TRUE(WaitFor([&] { return probe.HasState(XId(window), "_NET_WM_STATE_ABOVE"); }));
    EXPECT_EQ(XId(window), id) << "not re-created";
}

// --- No taskbar button -----------------------------------------------------------------------

using SkipTaskbar = RigTest;

TEST_F(SkipTaskbar, OnAndOffSurvivingHideAndShow) {
    RecreatableWindow window;
    window.setGeometry(100, 100, 300, 200);
    SetSkipTaskbar(&window, true);
    ShowAndWait(window);
    EXPECT_TRUE(WaitFor([&] { return probe.HasState(XId(window), "_NET_WM_STATE_SKIP_TASKBAR"); }))
        << "set before the first show";

    for (int round = 0; round < 3; ++round) {
        HideAndWait(window);
        ShowAndWait(window);
        EXPECT_TRUE(WaitFor([&] {
            return probe.HasState(XId(window), "_NET_WM_STATE_SKIP_TASKBAR");
        })) << "after hide/show "
            << round;
        Settle();
        EXPECT_TRUE(probe.HasState(XId(window), "_NET_WM_STATE_SKIP_TASKBAR"))
            << "and it stays, round " << round;
    }

    // A native window made anew starts without the state.
    const xcb_window_t before = XId(window);
    window.DropNativeWindow();
    ShowAndWait(window);
    EXPECT_NE(XId(window), before);
    EXPECT_TRUE(WaitFor([&] { return probe.HasState(XId(window), "_NET_WM_STATE_SKIP_TASKBAR"); }))
        << "after the native window was re-created";

    SetSkipTaskbar(&window, false);
    EXPECT_TRUE(
        WaitFor([&] { return !probe.HasState(XId(window), "_NET_WM_STATE_SKIP_TASKBAR"); }));
    HideAndWait(window);
    ShowAndWait(window);
    Settle();
    EXPECT_FALSE(probe.HasState(XId(window), "_NET_WM_STATE_SKIP_TASKBAR"));

    SetSkipTaskbar(&window, true);
    EXPECT_TRUE(WaitFor([&] { return probe.HasState(XId(window), "_NET_WM_STATE_SKIP_TASKBAR"); }))
        << "on a shown window";
    SetStayOnTop(&window, true);
    EXPECT_TRUE(WaitFor([&] { return probe.HasState(XId(window), "_NET_WM_STATE_ABOVE"); }));
    EXPECT_TRUE(probe.HasState(XId(window), "_NET_WM_STATE_SKIP_TASKBAR")) << "both at once";
}

// --- Centring --------------------------------------------------------------------------------

using Centring = RigTest;

QPoint CentredFrame(QSize screen, QSize outer) {
    return testing::CentredTopLeft(QRect(QPoint(), screen), outer);
}

TEST_F(Centring, ByOuterSizeOnTheWholeScreenBeforeAndAfterShowing) {
    const QSize screen = probe.ScreenSize();
    const struct {
        QSize size;
        bool frameless;
    } cases[] = {
        {{400, 250}, false},
        {{401, 251}, false},
        {{544 - 10, 320 - 29}, false},
        {{108, 28}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size.width() << "x" << c.size.height()
                                          << (c.frameless ? " frameless" : ""));
        QWidget window(nullptr, c.frameless ? Qt::FramelessWindowHint : Qt::WindowFlags());
        window.resize(c.size);
        CenterOnPrimaryScreen(&window);
        ShowAndWait(window);
        const xcb_window_t id = XId(window);
        QRect outer;
        const auto centred = [&] {
            outer = probe.OuterGeometry(id);
            return outer.topLeft() == CentredFrame(screen, outer.size());
        };
        EXPECT_TRUE(WaitFor(centred)) << "first show: frame at " << outer.x() << "," << outer.y()
                                      << " size " << outer.width() << "x" << outer.height();
        EXPECT_EQ(probe.ClientGeometry(id).size(), c.size) << "the window keeps its size";

        // Moved by the user, then centred again while shown.
        probe.MoveFrame(id, 10, 20);
        EXPECT_TRUE(WaitFor([&] {
            outer = probe.OuterGeometry(id);
            return outer.topLeft() == QPoint(10, 20) &&
                   window.geometry().topLeft() == probe.ClientGeometry(id).topLeft();
        })) << "moved by the user: frame at "
            << outer.x() << "," << outer.y();
        CenterOnPrimaryScreen(&window);
        EXPECT_TRUE(WaitFor(centred))
            << "centred again: frame at " << outer.x() << "," << outer.y();
    }
}

TEST_F(Centring, AMinimisedWindowComesBackCentredAndNormal) {
    // The stop actions of a form centre and restore it, in either order.
    for (const bool centreFirst : {true, false}) {
        SCOPED_TRACE(centreFirst ? "centred, then shown normal" : "shown normal, then centred");
        QWidget window;
        window.resize(400, 250);
        window.move(30, 40);
        ShowAndWait(window);
        const xcb_window_t id = XId(window);
        window.showMinimized();
        ASSERT_TRUE(WaitFor([&] { return probe.WmState(id) == 3; })) << "iconic";
        if (centreFirst) CenterOnPrimaryScreen(&window);
        window.showNormal();
        if (!centreFirst) CenterOnPrimaryScreen(&window);
        ASSERT_TRUE(WaitFor([&] { return probe.WmState(id) == 1; })) << "normal again";
        QRect outer;
        EXPECT_TRUE(WaitFor([&] {
            outer = probe.OuterGeometry(id);
            return outer.topLeft() == CentredFrame(probe.ScreenSize(), outer.size());
        })) << "frame at "
            << outer.x() << "," << outer.y();
        EXPECT_EQ(probe.ClientGeometry(id).size(), QSize(400, 250));
        EXPECT_FALSE(window.windowState() & Qt::WindowMinimized);
    }
}

TEST_F(Centring, AFrameReportedOnlyLaterRedoesTheOuterSizeAndTheCentring) {
    // A shown window whose frame the window manager has not reported (yet): sized and centred
    // as if frameless, then again by the frame once it is reported.
    const QSize outerSize(400, 250);
    QWidget window;
    window.resize(outerSize);
    window.move(30, 40);
    ShowAndWait(window);
    const xcb_window_t id = XId(window);
    const std::vector<std::uint32_t> extents =
        probe.Property32(id, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    ASSERT_EQ(extents.size(), 4u);
    ASSERT_GT(extents[2], 0u) << "a frame with a title bar";

    probe.SetProperty32(id, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, {});
    SetOuterSize(&window, outerSize);
    CenterOnPrimaryScreen(&window);
    Settle();
    ASSERT_TRUE(probe.Property32(id, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL).empty())
        << "the window manager wrote the frame again by itself";
    EXPECT_EQ(probe.ClientGeometry(id).size(), outerSize) << "sized as if frameless meanwhile";
    probe.SetProperty32(id, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, extents);

    QRect outer;
    EXPECT_TRUE(WaitFor([&] {
        outer = probe.OuterGeometry(id);
        return outer == QRect(CentredFrame(probe.ScreenSize(), outerSize), outerSize);
    })) << "frame at "
        << outer.x() << "," << outer.y() << " size " << outer.width() << "x" << outer.height();
}

// --- Work area -------------------------------------------------------------------------------

using WorkAreaOnRig = RigTest;

TEST_F(WorkAreaOnRig, ReadAndItsChangeNoticedWhenADockAppearsAtTheTop) {
    const QRect before = probe.WorkArea();
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(WorkArea(), before);
    EXPECT_LT(before.height(), probe.ScreenSize().height()) << "the taskbar reserves its strip";

    WorkAreaWatcher watcher;
    QSignalSpy changed(&watcher, &WorkAreaWatcher::Changed);
    const xcb_window_t dock = probe.CreateTopDock(40);
    const QRect withDock(before.x(), before.y() + 40, before.width(), before.height() - 40);
    EXPECT_TRUE(WaitFor([&] { return !changed.isEmpty(); })) << "no change noticed";
    EXPECT_TRUE(WaitFor([&] { return WorkArea() == withDock; }));
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).toRect(), withDock);
    EXPECT_EQ(probe.WorkArea(), withDock);

    changed.clear();
    probe.Destroy(dock);
    EXPECT_TRUE(WaitFor([&] { return WorkArea() == before; }));
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).toRect(), before);
}

// --- The beep, recorded ----------------------------------------------------------------------

using rig::kRate;

std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The tones in the recording that start between two wall-clock times.
std::vector<rig::Tone> TonesBetween(const std::string& file, std::int64_t originUs,
                                    std::int64_t fromUs, std::int64_t toUs) {
    const auto sampleAt = [&](std::int64_t us) {
        return static_cast<std::size_t>(
            std::max<std::int64_t>(0, (us - originUs) * kRate / 1'000'000));
    };
    const std::size_t first = sampleAt(fromUs);
    return rig::TonesStarting(rig::ReadSamples(file, first, sampleAt(toUs) - first), first, first,
                              sampleAt(toUs));
}

std::int64_t FileSize(const std::string& file) {
    struct stat st {};
    return stat(file.c_str(), &st) == 0 ? st.st_size : 0;
}

using RecordedBeep = RigTest;

// The rig's server answers: the beeper says so once the stream is ready, from a hint alone.
TEST_F(RecordedBeep, TellsThatTheServerAnswers) {
    std::mutex mutex;
    std::vector<bool> told;
    PulseBeeper beeper;
    beeper.OnAnswer([&](bool answers) {
        const std::lock_guard lock(mutex);
        told.push_back(answers);
    });
    beeper.Prepare();
    EXPECT_TRUE(WaitFor([&] {
        const std::lock_guard lock(mutex);
        return !told.empty();
    }));
    const std::lock_guard lock(mutex);
    EXPECT_EQ(told, std::vector<bool>{true});
}

TEST_F(RecordedBeep, FrequencyLengthAndTimingOfTheTone) {
    const char* recording = std::getenv("HORAE_RIG_RECORDING");
    const char* origin = std::getenv("HORAE_RIG_RECORDING_ORIGIN_US");
    ASSERT_TRUE(recording && origin) << "the rig's recording and its origin";
    const std::int64_t originUs = std::atoll(origin);

    // Connected ahead, as the programs do when a tone is near: under PipeWire a connection takes
    // 15-35 ms, which a tone that had to open it would start late by.
    PulseBeeper beeper;
    std::atomic<bool> answers = false;
    beeper.OnAnswer([&](bool answer) { answers = answer; });
    beeper.Prepare();
    ASSERT_TRUE(WaitFor([&] { return answers.load(); })) << "the stream opened";
    // Each tone comes back whole: as long as the detector finds it in the samples sent. A server
    // that loses the start of a tone after the one before (PipeWire's did, by up to a period) is
    // seen from the second tone on.
    for (const unsigned ms : {100u, 500u, 100u, 500u, 100u}) {
        const std::vector<std::int16_t> sent = ToneSamples(840, ms);
        const double sentMs = rig::TonesStarting(sent, 0, 0, sent.size()).at(0).LengthMs();
        SCOPED_TRACE(::testing::Message() << ms << " ms");
        QTest::qWait(150);
        const std::int64_t called = NowUs();
        beeper.Beep(840, ms);
        const std::int64_t returned = NowUs();

        const std::int64_t until = returned + 200'000;
        ASSERT_TRUE(WaitFor([&] {
            return FileSize(recording) >= (until - originUs) * kRate / 1'000'000 * 2;
        })) << "the recording does not reach the end of the tone";
        const auto tones = TonesBetween(recording, originUs, called - 100'000, until);
        ASSERT_EQ(tones.size(), 1u) << "one tone";
        const rig::Tone& tone = tones[0];
        const double startUs = static_cast<double>(originUs) + tone.Start() * 1e6;
        const double lengthMs = tone.LengthMs();
        const double startDelayMs = (startUs - static_cast<double>(called)) / 1000;
        const double returnDelayMs = (static_cast<double>(returned) - startUs) / 1000 - lengthMs;
        std::printf(
            "[ measured ] %u ms: start %+.1f ms after the call, length %.1f ms, "
            "%.2f Hz, return %+.1f ms after the end\n",
            ms, startDelayMs, lengthMs, tone.frequency, returnDelayMs);
        EXPECT_NEAR(tone.frequency, 840.0, 8.4);
        EXPECT_NEAR(lengthMs, sentMs, 0.5);
        EXPECT_LE(startDelayMs, 30.0);
        EXPECT_LE(returnDelayMs, 30.0);
        // The recording's origin is an estimate to a few milliseconds; beyond that the call
        // would have returned before the tone ended.
        EXPECT_GE(returnDelayMs, -5.0);
    }
}

// A private sound server the test can stop, kill and start again at the same address.
class PrivateSoundServer {
  public:
    PrivateSoundServer() {
        char pattern[] = "/tmp/horae-pulse.XXXXXX";
        if (!mkdtemp(pattern)) return;
        dir_ = pattern;
        socket_ = dir_ + "/native";
        Start();
    }
    ~PrivateSoundServer() {
        Kill();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    void Start() {
        const std::string socketModule =
            "module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1";
        pid_ = fork();
        if (pid_ == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            setenv("HOME", dir_.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
            setenv("PULSE_RUNTIME_PATH", dir_.c_str(), 1);
            setenv("PULSE_STATE_PATH", dir_.c_str(), 1);
            unsetenv("DISPLAY");
            execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                   "--disallow-exit", "--use-pid-file=no", "-L", socketModule.c_str(), "-L",
                   "module-null-sink sink_name=gone norewinds=1", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    std::string Address() const { return "unix:" + socket_; }
    bool Answers() const {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, 48000, 1};
        pa_simple* s = pa_simple_new(Address().c_str(), "probe", PA_STREAM_PLAYBACK, nullptr,
                                     "probe", &spec, nullptr, nullptr, nullptr);
        if (s) pa_simple_free(s);
        return s != nullptr;
    }
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGCONT);
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    void Pause() const { kill(pid_, SIGSTOP); }
    void Resume() const { kill(pid_, SIGCONT); }

  private:
    std::string dir_, socket_;
    pid_t pid_ = -1;
};

// The time the calling thread has spent runnable but waiting for a CPU, ms (0 where the
// kernel does not say, which leaves the wall-clock time).
double RunQueueWaitMs() {
    std::ifstream stats("/proc/thread-self/schedstat");
    double onCpuNs = 0, waitedNs = 0;
    stats >> onCpuNs >> waitedNs;
    return stats ? waitedNs / 1e6 : 0.0;
}

// A beeper on a private server, and what it says on standard error.
class ServerFaults : public RigTest {
  protected:
    void SetUp() override {
        RigTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(WaitFor([&] { return server.Answers(); }, 15000)) << "private server";
        serverAddress_.Set(server.Address().c_str());
        beeper = std::make_unique<PulseBeeper>();
        ::testing::internal::CaptureStderr();
        capturing_ = true;
    }
    void TearDown() override {
        Said();
        beeper.reset();
    }
    // Everything said so far (capture ends here).
    std::string Said() {
        if (capturing_) said_ = ::testing::internal::GetCapturedStderr();
        capturing_ = false;
        return said_;
    }
    // How long a beep call took, ms: `wall` on the clock, which a tone played to its length
    // fills; `held` less the time the kernel kept the runnable caller off a CPU meanwhile,
    // which on a loaded machine no program controls, for the limits.
    struct Call {
        double wall, held;
    };
    Call Timed(unsigned ms) {
        const double waitedBefore = RunQueueWaitMs();
        const auto start = std::chrono::steady_clock::now();
        beeper->Beep(840, ms);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        return {took.count(), took.count() - (RunQueueWaitMs() - waitedBefore)};
    }

    PrivateSoundServer server;
    std::unique_ptr<PulseBeeper> beeper;

  private:
    ScopedEnv serverAddress_{"PULSE_SERVER"};
    std::string said_;
    bool capturing_ = false;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        lines.push_back(text.substr(from, nl - from));
    return lines;
}

bool Contains(const std::string& line, const char* part) {
    return line.find(part) != std::string::npos;
}

constexpr double kLimit = PulseBeeper::kLimitMs;

TEST_F(ServerFaults, GoneReturnsAtOnceAndSaysWhyOnce) {
    EXPECT_GE(Timed(100).wall, 95.0) << "played while the server runs";
    server.Kill();
    // The reconnect after the loss fails, and so does each beep's own try, at once.
    EXPECT_LT(Timed(100).held, kLimit);
    EXPECT_LT(Timed(500).held, kLimit);
    const auto lines = Lines(Said());
    ASSERT_EQ(lines.size(), 1u) << Said();
    EXPECT_TRUE(Contains(lines[0], "lost the sound server")) << lines[0];
}

TEST_F(ServerFaults, KilledDuringATonePutsAnEndToIt) {
    EXPECT_GE(Timed(100).wall, 95.0);
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.Kill();
    });
    const Call call = Timed(500);
    killer.join();
    EXPECT_GE(call.wall, 95.0);
    EXPECT_LT(call.held, 300.0) << "the caller is not held for a tone that no longer sounds";
}

TEST_F(ServerFaults, RestartedBeforeTheNextBeepPlaysItAndSaysSo) {
    std::mutex mutex;
    std::vector<bool> answers;
    beeper->OnAnswer([&](bool answer) {
        const std::lock_guard lock(mutex);
        answers.push_back(answer);
    });
    EXPECT_GE(Timed(100).wall, 95.0);
    server.Kill();
    server.Start();
    ASSERT_TRUE(WaitFor([&] { return server.Answers(); }, 15000));
    const Call call = Timed(100);
    EXPECT_GE(call.wall, 95.0) << "reconnected and played, at once";
    EXPECT_LT(call.held, 100 + kLimit);
    const auto lines = Lines(Said());
    ASSERT_EQ(lines.size(), 2u) << Said();
    EXPECT_TRUE(Contains(lines[0], "lost the sound server")) << lines[0];
    EXPECT_EQ(lines[1], "beep: sound server back");
    const std::lock_guard lock(mutex);
    EXPECT_EQ(answers, (std::vector<bool>{true, false, true})) << "answered, lost, answered";
}

TEST_F(ServerFaults, StoppedServerHoldsNoBeepPastItsLimit) {
    EXPECT_GE(Timed(100).wall, 95.0);
    server.Pause();
    // The first tone goes out to a server that answered before; it holds its length at most.
    EXPECT_LT(Timed(100).held, 100 + kLimit);
    // The server has not played it: the following ones cannot start and are dropped.
    for (const unsigned ms : {100u, 500u, 100u}) {
        SCOPED_TRACE(::testing::Message() << ms << " ms");
        EXPECT_LT(Timed(ms).held, kLimit);
    }
    server.Resume();
    EXPECT_TRUE(WaitFor([&] { return Timed(100).wall >= 95.0; }, 5000)) << "plays again";
    // The stall said once and the return once. A server that wakes up on a loaded machine may
    // be late again before it plays, which is a stall of its own, said and ended the same way.
    const auto lines = Lines(Said());
    ASSERT_GE(lines.size(), 2u) << Said();
    ASSERT_EQ(lines.size() % 2, 0u) << Said();
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        EXPECT_TRUE(Contains(lines[i], "does not answer")) << Said();
        EXPECT_EQ(lines[i + 1], "beep: sound server back") << Said();
    }
}

TEST_F(ServerFaults, StoppedBeforeTheFirstBeepNeitherBeepNorExitWaits) {
    server.Pause();
    beeper = std::make_unique<PulseBeeper>();  // connects to a server that does not answer
    EXPECT_LT(Timed(100).held, kLimit);
    EXPECT_LT(Timed(500).held, kLimit);
    const auto start = std::chrono::steady_clock::now();
    beeper.reset();
    const std::chrono::duration<double, std::milli> exit = std::chrono::steady_clock::now() - start;
    EXPECT_LT(exit.count(), kLimit) << "the beeper goes away at once";
    server.Resume();
    const auto lines = Lines(Said());
    ASSERT_EQ(lines.size(), 1u) << Said();
    EXPECT_TRUE(Contains(lines[0], "does not answer")) << lines[0];
}

}  // namespace
}  // namespace horae::platform
