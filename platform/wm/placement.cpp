// SPDX-License-Identifier: MIT
#include "platform/wm/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/wm/window_hints.h"
#include "platform/wm/window_manager.h"
#include "platform/wm/x11.h"

namespace horae::platform {
namespace {

QSize ClientSize(QSize outer, const QMargins& frame) {
    return {outer.width() - frame.left() - frame.right(),
            outer.height() - frame.top() - frame.bottom()};
}

}  // namespace

// Without Q_OBJECT, findChild<Placement*> would match any child object.
Placement* Placement::Of(QWidget* window) {
    for (QObject* child : window->children())
        if (auto* placement = dynamic_cast<Placement*>(child)) return placement;
    return new Placement(window);
}

Placement::Placement(QWidget* window) : QObject(window), window_(window) {}

WindowHints* Placement::Hints() {
    if (hints_) return hints_;
    hints_ = WindowHints::Of(window_);
    connect(hints_, &WindowHints::AboutToMap, this, [this] {
        if (Pending() && hints_->TakeAnswer()) Redo(false);
    });
    connect(hints_, &WindowHints::FrameReported, this, [this] {
        if (!Pending() || redoQueued_) return;
        // Out of the native event's handling, as any other handler.
        redoQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            redoQueued_ = false;
            Redo(false);
        });
    });
    connect(hints_, &WindowHints::Mapped, this, [this] { Redo(true); });
    return hints_;
}

std::optional<QMargins> Placement::Frame() {
    window_->winId();  // the native window, so that its frame can be known or asked for
    if (x11::Connection()) {
        const std::optional<QMargins> extents = Hints()->Frame();
        if (!extents) return std::nullopt;
        const qreal ratio = window_->devicePixelRatioF();
        return QMargins(qRound(extents->left() / ratio), qRound(extents->top() / ratio),
                        qRound(extents->right() / ratio), qRound(extents->bottom() / ratio));
    }
    const QRect outer = window_->frameGeometry();
    const QRect inner = window_->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

void Placement::Center() { Center(false); }

void Placement::Center(bool again) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    if (!window_->isVisible() && !window_->testAttribute(Qt::WA_Resized)) window_->adjustSize();
    window_->winId();
    if (!again && !remapping_ && window_->isVisible() && !Iconic(window_) && !KeepsAbove() &&
        !tiledBefore_ && !Tiled()) {
        Remap();
        return;
    }
    if (!again && Iconic(window_)) {
        // Moving an iconic window maps it where the window manager likes; it is centred when
        // it comes back.
        CenterWhenMapped();
        return;
    }
    const std::optional<QMargins> frame = Frame();
    const QMargins margins = frame.value_or(QMargins());
    const QRect area = screen->geometry();
    const int outerWidth = window_->width() + margins.left() + margins.right();
    const int outerHeight = window_->height() + margins.top() + margins.bottom();
    const QPoint outer(area.x() + std::max(0, (area.width() - outerWidth) / 2),
                       area.y() + std::max(0, (area.height() - outerHeight) / 2));
    // The client area is placed, not the frame: QWidget::move would place the frame by Qt's
    // own idea of it, which is stale after a map or a restore.
    const QPoint client = outer + QPoint(margins.left(), margins.top());
    window_->setGeometry(QRect(client, window_->size()));
    if (again) SendMove(client);
    if (!again && !window_->isVisible() && x11::Connection() && !KeepsAbove()) {
        // Mapped next on a native window made there, in its place: weston places a window
        // where it asks only as it first maps it, by the place it was made at (a move asked
        // for before the map is not taken), and keeps its frame across an unmap.
        if (QWindow* handle = window_->windowHandle()) handle->destroy();
    }
    // A remembered frame is checked against the one the window manager writes.
    if (!frame || (x11::Connection() && Hints()->FrameRemembered())) centerPending_ = true;
    // A frame asked for before the map is the window manager's estimate.
    if (!again && (!window_->isVisible() || !frame)) CenterWhenMapped();
}

void Placement::SendMove(QPoint client) {
    xcb_connection_t* c = x11::Connection();
    const xcb_window_t w = x11::WindowOf(window_);
    if (!c || w == x11::kNoWindow || !window_->isVisible()) return;
    const qreal ratio = window_->devicePixelRatioF();
    const QPoint want(qRound(client.x() * ratio), qRound(client.y() * ratio));
    x11::RequestMove(c, w, want);
}

void Placement::CenterWhenMapped() {
    centerWhenMapped_ = true;
    Hints()->AwaitMap();
}

void Placement::SetOuterSize(QSize outer) {
    const std::optional<QMargins> frame = Frame();
    Resize(ClientSize(outer, frame.value_or(QMargins())));
    if (!frame) outerPending_ = outer;
}

void Placement::Resize(QSize client) {
    if (sizeKept_)
        window_->setFixedSize(client);
    else
        window_->resize(client);
}

void Placement::KeepSize(bool on) {
    // Seen now, before a restore to normal (which such window managers may write as the
    // window's state while they keep it a tile).
    tiledBefore_ = window_->isVisible() && Tiled();
    if (on == sizeKept_) return;
    sizeKept_ = on;
    if (on) {
        freeMinimum_ = window_->minimumSize();
        freeMaximum_ = window_->maximumSize();
        window_->setFixedSize(window_->size());
    } else {
        window_->setMinimumSize(freeMinimum_);
        window_->setMaximumSize(freeMaximum_);
    }
}

bool Placement::Tiled() {
    xcb_connection_t* c = x11::Connection();
    const xcb_window_t w = x11::WindowOf(window_);
    if (!c || w == x11::kNoWindow) return false;
    const std::vector<std::uint32_t> states =
        x11::ReadProperty32(c, w, x11::Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM);
    const auto has = [&](const char* name) {
        return std::find(states.begin(), states.end(), x11::Atom(c, name)) != states.end();
    };
    return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
}

void Placement::Remap() {
    remapping_ = true;
    window_->hide();
    // At a fixed size, which tiling window managers float (centred) instead of tiling it.
    KeepSize(true);
    Center(false);  // hidden, so placed for the map
    window_->show();
    remapping_ = false;
}

void Placement::Redo(bool mapped) {
    if (outerPending_) {
        const QSize outer = *outerPending_;
        outerPending_.reset();
        Resize(ClientSize(outer, Frame().value_or(QMargins())));
    }
    const bool center = centerPending_ || (mapped && centerWhenMapped_);
    centerPending_ = false;
    if (mapped) centerWhenMapped_ = false;
    if (center) Center(true);
}

}  // namespace horae::platform
