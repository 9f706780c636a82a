// SPDX-License-Identifier: MIT
#include "platform/wm/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "platform/wm/window_hints.h"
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
    window_->setGeometry(QRect(outer + QPoint(margins.left(), margins.top()), window_->size()));
    if (!frame) centerPending_ = true;
    // A frame asked for before the map is the window manager's estimate.
    if (!again && (!window_->isVisible() || !frame)) CenterWhenMapped();
}

void Placement::CenterWhenMapped() {
    centerWhenMapped_ = true;
    Hints()->AwaitMap();
}

void Placement::SetOuterSize(QSize outer) {
    const std::optional<QMargins> frame = Frame();
    window_->resize(ClientSize(outer, frame.value_or(QMargins())));
    if (!frame) outerPending_ = outer;
}

void Placement::Redo(bool mapped) {
    if (outerPending_) {
        const QSize outer = *outerPending_;
        outerPending_.reset();
        window_->resize(ClientSize(outer, Frame().value_or(QMargins())));
    }
    const bool center = centerPending_ || (mapped && centerWhenMapped_);
    centerPending_ = false;
    if (mapped) centerWhenMapped_ = false;
    if (center) Center(true);
}

}  // namespace horae::platform
