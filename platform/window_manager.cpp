#include "platform/window_manager.h"

#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace horae::platform {
namespace {

constexpr xcb_atom_t kNoAtom = XCB_ATOM_NONE;
constexpr xcb_window_t kNoWindow = XCB_WINDOW_NONE;

// --- X11 through the application's own xcb connection ----------------------------------------

xcb_connection_t* X11Connection() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    static std::map<std::string, xcb_atom_t> cache;
    if (const auto it = cache.find(name); it != cache.end()) return it->second;
    const auto reply = Own(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : kNoAtom;
    if (atom != kNoAtom) cache.emplace(name, atom);
    return atom;
}

std::vector<std::uint32_t> ReadProperty32(xcb_connection_t* c, xcb_window_t window,
                                          xcb_atom_t property, xcb_atom_t type) {
    const auto reply = Own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32 || reply->type != type) return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    return {data, data + count};
}

xcb_window_t RootOf(xcb_connection_t* c, xcb_window_t window) {
    const auto reply = Own(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return reply ? reply->root : xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

void SendToRoot(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type,
                std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    xcb_send_event(c, 0, RootOf(c, window),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

// The window manager has taken the window on (WM_STATE normal or iconic), so its state is
// changed by asking the window manager; a withdrawn window's state is its own property.
bool Managed(xcb_connection_t* c, xcb_window_t window) {
    const xcb_atom_t wmState = Atom(c, "WM_STATE");
    const auto state = ReadProperty32(c, window, wmState, wmState);
    return !state.empty() && state[0] != 0;
}

xcb_window_t XWindowOf(QWidget* window) {
    QWindow* handle = window->windowHandle();
    return handle ? static_cast<xcb_window_t>(handle->winId()) : kNoWindow;
}

// How a state change reaches the window manager: a withdrawn window's state is its own
// property, a mapped one's is asked for with a client message.
enum class Via { kAuto, kProperty, kMessage };

// Sets or clears a _NET_WM_STATE atom (and an optional companion) of a top-level window.
void ChangeNetWmState(QWidget* window, const char* state, const char* companion, bool on, Via via) {
    xcb_connection_t* c = X11Connection();
    const xcb_window_t w = XWindowOf(window);
    if (!c || w == kNoWindow) return;
    const xcb_atom_t netWmState = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t one = Atom(c, state);
    const xcb_atom_t two = companion ? Atom(c, companion) : kNoAtom;
    if (via == Via::kMessage || (via == Via::kAuto && window->isVisible() && Managed(c, w))) {
        // Source indication 1: a normal application.
        SendToRoot(c, w, netWmState, {on ? 1u : 0u, one, two, 1u, 0u});
        return;
    }
    std::vector<std::uint32_t> atoms = ReadProperty32(c, w, netWmState, XCB_ATOM_ATOM);
    std::erase_if(atoms, [&](std::uint32_t a) { return a == one || (two && a == two); });
    if (on) atoms.push_back(one);
    if (atoms.empty())
        xcb_delete_property(c, w, netWmState);
    else
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmState, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(atoms.size()), atoms.data());
    xcb_flush(c);
}

std::optional<QMargins> ReadFrameExtents(xcb_connection_t* c, xcb_window_t w) {
    const auto e = ReadProperty32(c, w, Atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (e.size() != 4) return std::nullopt;
    // left, right, top, bottom
    return QMargins(static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]),
                    static_cast<int>(e[3]));
}

// The frame the window manager puts (or will put) around the window, in device pixels. For
// a window not yet mapped, the window manager is asked to estimate it.
std::optional<QMargins> FrameExtents(xcb_connection_t* c, xcb_window_t w) {
    if (auto known = ReadFrameExtents(c, w)) return known;
    const xcb_window_t root = RootOf(c, w);
    const auto supported = ReadProperty32(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (std::find(supported.begin(), supported.end(), Atom(c, "_NET_REQUEST_FRAME_EXTENTS")) ==
        supported.end())
        return std::nullopt;
    SendToRoot(c, w, Atom(c, "_NET_REQUEST_FRAME_EXTENTS"), {0, 0, 0, 0, 0});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (auto answered = ReadFrameExtents(c, w)) return answered;
    }
    return std::nullopt;
}

bool Iconic(QWidget* window) {
    if (window->isMinimized()) return true;
    xcb_connection_t* c = X11Connection();
    if (!c) return false;
    const xcb_atom_t wmState = Atom(c, "WM_STATE");
    const auto state = ReadProperty32(c, XWindowOf(window), wmState, wmState);
    return !state.empty() && state[0] == 3;
}

// --- What each window keeps across hide and show ---------------------------------------------

void Center(QWidget* window, bool again);

// Lives on a top-level widget. The window manager drops _NET_WM_STATE when a window is
// withdrawn and Qt writes its own when mapping, so the wanted states are written again
// before every map and asked for again once the window is mapped.
class WindowHints final : public QObject {
  public:
    static WindowHints* Of(QWidget* window) {
        if (auto* found = Find(window)) return const_cast<WindowHints*>(found);
        return new WindowHints(window);
    }
    // Without Q_OBJECT, findChild<WindowHints*> would match any child object.
    static const WindowHints* Find(const QWidget* window) {
        for (QObject* child : window->children())
            if (auto* hints = dynamic_cast<WindowHints*>(child)) return hints;
        return nullptr;
    }

    std::optional<bool> above;
    std::optional<bool> skipTaskbar;
    // The frame (device pixels) the window manager last reported while it managed the window.
    std::optional<QMargins> reportedFrame;

    void Apply(Via via) {
        if (above)
            ChangeNetWmState(window_, "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STAYS_ON_TOP", *above,
                             via);
        if (skipTaskbar)
            ChangeNetWmState(window_, "_NET_WM_STATE_SKIP_TASKBAR", nullptr, *skipTaskbar, via);
    }

    // Centres the window again once it is mapped, when its real frame is known.
    void CenterWhenMapped() {
        centerWhenMapped_ = true;
        waitingForMap_ = true;
        WatchHandle();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            WatchHandle();
            waitingForMap_ = true;
            Apply(Via::kProperty);  // not mapped yet: read by the window manager as it maps
        } else if (watched == window_ && event->type() == QEvent::Hide) {
            waitingForMap_ = false;
        } else if (watched == handle_ && event->type() == QEvent::Expose && waitingForMap_ &&
                   handle_->isExposed()) {
            // Qt reports a map as an expose; the window manager has the window by now.
            waitingForMap_ = false;
            Apply(Via::kMessage);
            if (xcb_connection_t* c = X11Connection(); c && Managed(c, XWindowOf(window_)))
                if (auto frame = ReadFrameExtents(c, XWindowOf(window_))) reportedFrame = frame;
            if (centerWhenMapped_) {
                centerWhenMapped_ = false;
                Center(window_, true);
            }
        }
        return false;
    }

  private:
    explicit WindowHints(QWidget* window) : QObject(window), window_(window) {
        window_->installEventFilter(this);
        WatchHandle();
    }

    void WatchHandle() {
        QWindow* handle = window_->windowHandle();
        if (handle && handle != handle_) {
            if (handle_) handle_->removeEventFilter(this);
            handle_ = handle;
            handle_->installEventFilter(this);
        }
    }

    QWidget* window_;
    QPointer<QWindow> handle_;  // Qt deletes it when the widget's native window goes
    bool waitingForMap_ = false;
    bool centerWhenMapped_ = false;
};

// The window's frame in its own (device-independent) pixels; none while not known. A withdrawn
// window that was mapped before gets the frame reported then: Openbox zeroes
// _NET_FRAME_EXTENTS when it withdraws a window.
std::optional<QMargins> FrameOf(QWidget* window) {
    window->winId();  // the native window, so that its frame can be known or asked for
    if (xcb_connection_t* c = X11Connection()) {
        const xcb_window_t w = XWindowOf(window);
        WindowHints* hints = WindowHints::Of(window);  // from now on it keeps what is reported
        const bool managed = Managed(c, w);
        std::optional<QMargins> extents = managed ? std::nullopt : hints->reportedFrame;
        if (!extents) extents = FrameExtents(c, w);
        if (!extents) return std::nullopt;
        if (managed) hints->reportedFrame = extents;
        const qreal ratio = window->devicePixelRatioF();
        return QMargins(qRound(extents->left() / ratio), qRound(extents->top() / ratio),
                        qRound(extents->right() / ratio), qRound(extents->bottom() / ratio));
    }
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

// again: the window is mapped and this is the check with its real frame.
void Center(QWidget* window, bool again) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    window->winId();
    if (!again && Iconic(window)) {
        // Moving an iconic window maps it where the window manager likes; it is centred when
        // it comes back.
        WindowHints::Of(window)->CenterWhenMapped();
        return;
    }
    const std::optional<QMargins> frame = FrameOf(window);
    const QMargins margins = frame.value_or(QMargins());
    const QRect area = screen->geometry();
    const int outerWidth = window->width() + margins.left() + margins.right();
    const int outerHeight = window->height() + margins.top() + margins.bottom();
    const QPoint outer(area.x() + std::max(0, (area.width() - outerWidth) / 2),
                       area.y() + std::max(0, (area.height() - outerHeight) / 2));
    // The client area is placed, not the frame: QWidget::move would place the frame by Qt's
    // own idea of it, which is stale after a map or a restore.
    window->setGeometry(QRect(outer + QPoint(margins.left(), margins.top()), window->size()));
    // A frame asked for before the map is the window manager's estimate.
    if (!again && (!window->isVisible() || !frame)) WindowHints::Of(window)->CenterWhenMapped();
}

}  // namespace

void SetStayOnTop(QWidget* window, bool on) {
    window = window->window();
    // Qt's flag is kept in step for everything Qt derives from it, but only on the widget:
    // changing it on the native window makes Qt re-create that window at its next show, and a
    // native window made with it gets Qt's "above" at every map. So the native window is made
    // first.
    window->winId();
    window->overrideWindowFlags(window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
    WindowHints* hints = WindowHints::Of(window);
    hints->above = on;
    ChangeNetWmState(window, "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STAYS_ON_TOP", on, Via::kAuto);
}

void SetSkipTaskbar(QWidget* window, bool on) {
    window = window->window();
    WindowHints* hints = WindowHints::Of(window);
    hints->skipTaskbar = on;
    ChangeNetWmState(window, "_NET_WM_STATE_SKIP_TASKBAR", nullptr, on, Via::kAuto);
}

bool SkipsTaskbar(const QWidget* window) {
    const WindowHints* hints = WindowHints::Find(window->window());
    return hints && hints->skipTaskbar.value_or(false);
}

void CenterOnPrimaryScreen(QWidget* window) { Center(window->window(), false); }

QMargins FrameMargins(QWidget* window) { return FrameOf(window->window()).value_or(QMargins()); }

void SetEmptyTitle(QWidget* window) {
    window = window->window();
    window->setWindowTitle(QString());
    window->winId();  // the native window, whose properties are written
    xcb_connection_t* c = X11Connection();
    const xcb_window_t w = XWindowOf(window);
    if (!c || w == kNoWindow) return;
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom(c, name), utf8, 8, 0, "");
    for (const xcb_atom_t name : {XCB_ATOM_WM_NAME, XCB_ATOM_WM_ICON_NAME})
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, name, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(c);
}

QRect WorkArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

WorkAreaWatcher::WorkAreaWatcher(QObject* parent) : QObject(parent), last_(WorkArea()) {
    auto follow = [this](QScreen* screen) {
        QObject::disconnect(screenConnection_);
        if (screen)
            screenConnection_ =
                connect(screen, &QScreen::availableGeometryChanged, this, &WorkAreaWatcher::Check);
        Check();
    };
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, follow);
    follow(QGuiApplication::primaryScreen());
}

void WorkAreaWatcher::Check() {
    const QRect now = WorkArea();
    if (now == last_) return;
    last_ = now;
    emit Changed(now);
}

}  // namespace horae::platform
