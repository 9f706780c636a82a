// SPDX-License-Identifier: MIT
#include "platform/wm/window_manager.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/wm/layer_surface.h"
#include "platform/wm/placement.h"
#include "platform/wm/window_hints.h"
#include "platform/wm/x11.h"

namespace horae::platform {

using x11::Atom;

namespace {

// The root window of the application's display, and whether a window manager runs on it and
// supports the _NET_WM_STATE atom named; yes with none running (one that starts reads the
// window's own states), none for a platform without X11.
std::optional<bool> Supported(const char* atom) {
    xcb_connection_t* c = x11::Connection();
    if (!c) return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    return !x11::WindowManagerRunning(c, root) || x11::Supports(c, root, atom);
}

bool NativeWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// ICCCM's urgency hint in WM_HINTS, and the EWMH state beside it, until the window is active.
class Urgency final : public QObject {
  public:
    static Urgency* Of(QWidget* window) {
        for (QObject* child : window->children())
            if (auto* urgency = dynamic_cast<Urgency*>(child)) return urgency;
        return new Urgency(window);
    }

    void Set(bool on) {
        on_ = on;
        xcb_connection_t* c = x11::Connection();
        const xcb_window_t w = x11::WindowOf(window_);
        if (!c || w == x11::kNoWindow) {
            if (on) QApplication::alert(window_, 0);
            return;
        }
        // flags, input, initial state, icon pixmap, icon window, icon x and y, icon mask, group
        std::vector<std::uint32_t> hints =
            x11::ReadProperty32(c, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
        hints.resize(9, 0);
        constexpr std::uint32_t kUrgencyHint = 1u << 8;
        hints[0] = on ? hints[0] | kUrgencyHint : hints[0] & ~kUrgencyHint;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                            static_cast<std::uint32_t>(hints.size()), hints.data());
        xcb_flush(c);
        if (Supported("_NET_WM_STATE_DEMANDS_ATTENTION").value_or(false))
            ChangeNetWmState(window_, "_NET_WM_STATE_DEMANDS_ATTENTION", nullptr, on, Via::kAuto);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::WindowActivate && on_) Set(false);
        return false;
    }

  private:
    explicit Urgency(QWidget* window) : QObject(window), window_(window) {
        window_->installEventFilter(this);
    }

    QWidget* window_;
    bool on_ = false;
};

}  // namespace

bool KeepsAbove() {
    if (!qGuiApp) return true;
    return Supported("_NET_WM_STATE_ABOVE").value_or(!NativeWayland());
}

bool KeepsTaskbarEntries() {
    if (!qGuiApp) return true;
    return Supported("_NET_WM_STATE_SKIP_TASKBAR").value_or(!NativeWayland());
}

void SetUrgent(QWidget* window) {
    window = window->window();
    // A window manager without the above state may leave the focus where it was, on a
    // window of a workspace no longer shown.
    if (window->isActiveWindow() && KeepsAbove()) return;
    Urgency::Of(window)->Set(true);
}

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
    if (!KeepsAbove()) Placement::Of(window)->KeepSize(on);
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

void SetEmptyTitle(QWidget* window) {
    window = window->window();
    window->setWindowTitle(QString());
    window->winId();  // the native window, whose properties are written
    xcb_connection_t* c = x11::Connection();
    const xcb_window_t w = x11::WindowOf(window);
    if (!c || w == x11::kNoWindow) return;
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom(c, name), utf8, 8, 0, "");
    for (const xcb_atom_t name : {XCB_ATOM_WM_NAME, XCB_ATOM_WM_ICON_NAME})
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, name, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(c);
}

void CenterOnPrimaryScreen(QWidget* window) { Placement::Of(window->window())->Center(); }

void SetOuterSize(QWidget* window, QSize outer) {
    Placement::Of(window->window())->SetOuterSize(outer);
}

GeometryKeeper::GeometryKeeper(QWidget* window, std::function<QRect()> laid)
    : QObject(window), window_(window), laid_(std::move(laid)) {
    window_->installEventFilter(this);
}

void GeometryKeeper::Lay() {
    if (window_->isVisible()) LayNow();
}

void GeometryKeeper::LayNow() {
    corrections_ = 0;
    const QRect target = laid_();
    // A fixed size keeps the window manager from offering to resize it.
    window_->setFixedSize(target.size());
    if (window_->geometry() != target) window_->setGeometry(target);
}

bool GeometryKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
        case QEvent::Show:  // before the map, so the window maps in its place
            LayNow();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            CorrectIfMoved();
            break;
        default:
            break;
    }
    return false;
}

void GeometryKeeper::CorrectIfMoved() {
    if (!window_->isVisible() || correctionPending_) return;
    if (window_->geometry() == laid_()) {
        corrections_ = 0;
        return;
    }
    if (corrections_ >= kMaxCorrections) return;
    correctionPending_ = true;
    QTimer::singleShot(0, this, [this] {
        correctionPending_ = false;
        if (!window_->isVisible() || window_->geometry() == laid_()) return;
        const int corrections = corrections_ + 1;
        LayNow();
        corrections_ = corrections;
    });
}

namespace {

class MinimiseUndoer final : public QObject {
  public:
    explicit MinimiseUndoer(QWidget* window) : QObject(window), window_(window) {
        window_->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::WindowStateChange &&
            (window_->windowState() & Qt::WindowMinimized))
            QTimer::singleShot(0, this, [this] {
                if (window_->isVisible() && (window_->windowState() & Qt::WindowMinimized))
                    window_->showNormal();
            });
        return false;
    }

  private:
    QWidget* window_;
};

}  // namespace

bool DockAtTopEdge(QWidget* window, int height) {
    return NativeWayland() && LayerSurface::AlongTopEdge(window->window(), height);
}

void UndoMinimise(QWidget* window) { new MinimiseUndoer(window->window()); }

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
