// SPDX-License-Identifier: MIT
#include "platform/wm/window_hints.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <vector>

namespace horae::platform {

using x11::Atom;

namespace {

// How long a map waits for the window manager to answer a frame request. One that answers at
// all does within a millisecond or two; a slow or hung one costs no more than this.
constexpr std::chrono::milliseconds kAnswerWait{10};

// The window manager has taken the window on (WM_STATE normal or iconic), so its state is
// changed by asking the window manager; a withdrawn window's state is its own property, and so
// is every window's while no window manager runs (one that starts reads them).
bool Managed(xcb_connection_t* c, xcb_window_t window) {
    return x11::WmState(c, window) != 0 && x11::WindowManagerRunning(c, x11::RootOf(c, window));
}

// Hands _NET_FRAME_EXTENTS changes of the application's windows to their hints, as the window
// manager writes them: the answer to a request, a map, a new window manager taking over.
class FrameExtentsFilter final : public QAbstractNativeEventFilter {
  public:
    static void InstallOnce() {
        static FrameExtentsFilter filter;
        static QPointer<QCoreApplication> installedOn;
        if (!qApp || installedOn == qApp) return;
        qApp->installNativeEventFilter(&filter);
        installedOn = qApp;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        xcb_connection_t* c = x11::Connection();
        if (!c || notify->state != XCB_PROPERTY_NEW_VALUE ||
            notify->atom != Atom(c, "_NET_FRAME_EXTENTS"))
            return false;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->windowHandle() && x11::WindowOf(window) == notify->window) {
                WindowHints::Of(window)->FrameExtentsWritten();
                break;
            }
        return false;
    }
};

}  // namespace

void ChangeNetWmState(QWidget* window, const char* state, const char* companion, bool on, Via via) {
    xcb_connection_t* c = x11::Connection();
    const xcb_window_t w = x11::WindowOf(window);
    if (!c || w == x11::kNoWindow) return;
    const xcb_atom_t netWmState = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t one = Atom(c, state);
    const xcb_atom_t two = companion ? Atom(c, companion) : x11::kNoAtom;
    if (via == Via::kMessage || (via == Via::kAuto && window->isVisible() && Managed(c, w))) {
        // Source indication 1: a normal application.
        x11::SendToRoot(c, w, netWmState, {on ? 1u : 0u, one, two, 1u, 0u});
        return;
    }
    const std::vector<std::uint32_t> before = x11::ReadProperty32(c, w, netWmState, XCB_ATOM_ATOM);
    std::vector<std::uint32_t> atoms = before;
    std::erase_if(atoms, [&](std::uint32_t a) { return a == one || (two && a == two); });
    if (on) atoms.push_back(one);
    // Unchanged, it is not written: every write is a property event the toolkit answers by
    // reading the property back, a round trip before the window's next paint.
    if (atoms == before) return;
    if (atoms.empty())
        xcb_delete_property(c, w, netWmState);
    else
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmState, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(atoms.size()), atoms.data());
    xcb_flush(c);
}

bool Iconic(QWidget* window) {
    if (window->isMinimized()) return true;
    xcb_connection_t* c = x11::Connection();
    const xcb_window_t w = x11::WindowOf(window);
    if (!c || w == x11::kNoWindow) return false;
    return x11::WmState(c, w) == 3 && x11::WindowManagerRunning(c, x11::RootOf(c, w));
}

WindowHints* WindowHints::Of(QWidget* window) {
    if (auto* found = Find(window)) return const_cast<WindowHints*>(found);
    return new WindowHints(window);
}

const WindowHints* WindowHints::Find(const QWidget* window) {
    return window->findChild<WindowHints*>(QString(), Qt::FindDirectChildrenOnly);
}

WindowHints::WindowHints(QWidget* window) : QObject(window), window_(window) {
    FrameExtentsFilter::InstallOnce();
    window_->installEventFilter(this);
    WatchHandle();
}

void WindowHints::Apply(Via via) {
    if (above)
        ChangeNetWmState(window_, "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STAYS_ON_TOP", *above, via);
    if (skipTaskbar)
        ChangeNetWmState(window_, "_NET_WM_STATE_SKIP_TASKBAR", nullptr, *skipTaskbar, via);
}

std::optional<QMargins> WindowHints::Frame() {
    xcb_connection_t* c = x11::Connection();
    const xcb_window_t w = x11::WindowOf(window_);
    if (!c || w == x11::kNoWindow) return std::nullopt;
    const xcb_window_t root = x11::RootOf(c, w);
    // Extents left on the window by a window manager that has gone frame nothing.
    if (!x11::WindowManagerRunning(c, root)) return QMargins();
    if (framedWindow_ != w) managedFrame_.reset();
    const std::optional<QMargins> now = x11::ReadFrameExtents(c, w);
    remembered_ = false;
    if (x11::WmState(c, w) != 0) {
        if (now) {
            Remember(w, *now);
            return now;
        }
        // Mapped again before the window manager has written its frame (some drop it at the
        // unmap): it frames the window as it did before, not with nothing.
        remembered_ = managedFrame_.has_value();
        return managedFrame_;
    }
    // Withdrawn: some window managers drop or zero the frame of a window they no longer
    // manage, so the frame it had when last managed counts; else the estimate it was asked for.
    if (managedFrame_) return managedFrame_;
    if (now) return now;
    if (askedFor_ != w && x11::Supports(c, root, "_NET_REQUEST_FRAME_EXTENTS")) {
        x11::SendToRoot(c, w, Atom(c, "_NET_REQUEST_FRAME_EXTENTS"), {0, 0, 0, 0, 0});
        askedFor_ = w;
    }
    return std::nullopt;
}

void WindowHints::Remember(xcb_window_t window, const QMargins& frame) {
    framedWindow_ = window;
    managedFrame_ = frame;
}

void WindowHints::AwaitMap() {
    waitingForMap_ = true;
    WatchHandle();
}

void WindowHints::FrameExtentsWritten() {
    xcb_connection_t* c = x11::Connection();
    const xcb_window_t w = x11::WindowOf(window_);
    if (auto reported = x11::ReadFrameExtents(c, w); reported && x11::WmState(c, w) != 0)
        Remember(w, *reported);
    askedFor_ = x11::kNoWindow;
    emit FrameReported();
}

bool WindowHints::TakeAnswer() {
    xcb_connection_t* c = x11::Connection();
    const xcb_window_t w = x11::WindowOf(window_);
    if (!c || w == x11::kNoWindow || askedFor_ != w) return false;
    // Each read is a round trip to the server, the window manager's answer comes through it.
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    do {
        if (x11::ReadFrameExtents(c, w)) {
            FrameExtentsWritten();
            return true;
        }
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

bool WindowHints::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Show) {
        WatchHandle();
        waitingForMap_ = true;
        Apply(Via::kProperty);  // not mapped yet: read by the window manager as it maps
        emit AboutToMap();
    } else if (watched == window_ && event->type() == QEvent::Hide) {
        waitingForMap_ = false;
    } else if (watched == handle_ && event->type() == QEvent::Expose && waitingForMap_ &&
               handle_->isExposed()) {
        // Qt reports a map as an expose; the window manager has the window by now.
        waitingForMap_ = false;
        Apply(Via::kMessage);
        emit Mapped();
    }
    return false;
}

void WindowHints::WatchHandle() {
    QWindow* handle = window_->windowHandle();
    if (handle && handle != handle_) {
        if (handle_) handle_->removeEventFilter(this);
        handle_ = handle;
        handle_->installEventFilter(this);
    }
}

}  // namespace horae::platform
