// SPDX-License-Identifier: MIT
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/wm/window_hints.h"
#include "platform/wm/window_manager.h"
#include "platform/wm/x11.h"

namespace horae::platform {
namespace {

// The window's frame in its own (device-independent) pixels; none while not known.
std::optional<QMargins> FrameOf(QWidget* window) {
    window->winId();  // the native window, so that its frame can be known or asked for
    if (x11::Connection()) {
        const std::optional<QMargins> extents = WindowHints::Of(window)->Frame();
        if (!extents) return std::nullopt;
        const qreal ratio = window->devicePixelRatioF();
        return QMargins(qRound(extents->left() / ratio), qRound(extents->top() / ratio),
                        qRound(extents->right() / ratio), qRound(extents->bottom() / ratio));
    }
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

QSize ClientSize(QSize outer, const QMargins& frame) {
    return {outer.width() - frame.left() - frame.right(),
            outer.height() - frame.top() - frame.bottom()};
}

// again: the window is mapped or its frame has been reported, and this is the check with its
// real frame.
void Center(QWidget* window, bool again) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    window->winId();
    WindowHints* hints = WindowHints::Of(window);
    if (!again && Iconic(window)) {
        // Moving an iconic window maps it where the window manager likes; it is centred when
        // it comes back.
        hints->CenterWhenMapped();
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
    if (!frame) hints->CenterWhenFrameKnown();
    // A frame asked for before the map is the window manager's estimate.
    if (!again && (!window->isVisible() || !frame)) hints->CenterWhenMapped();
}

}  // namespace

void ResizeToOuter(QWidget* window, QSize outer) {
    window->resize(ClientSize(outer, FrameOf(window).value_or(QMargins())));
}

void CenterWithKnownFrame(QWidget* window) { Center(window, true); }

void CenterOnPrimaryScreen(QWidget* window) { Center(window->window(), false); }

void SetOuterSize(QWidget* window, QSize outer) {
    window = window->window();
    const std::optional<QMargins> frame = FrameOf(window);
    window->resize(ClientSize(outer, frame.value_or(QMargins())));
    if (!frame) WindowHints::Of(window)->ResizeWhenFrameKnown(outer);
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
