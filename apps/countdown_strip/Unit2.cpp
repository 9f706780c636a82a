#include "apps/countdown_strip/Unit2.h"

#include <QCloseEvent>
#include <QTimer>

#include "platform/application.h"
#include "platform/forms.h"
#include "platform/widgets.h"
#include "platform/window_manager.h"

using horae::TColor;
namespace hp = horae::platform;

namespace {
// A window manager that keeps putting the strip elsewhere is not fought for ever.
constexpr int kMaxCorrections = 3;
}  // namespace

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      Panel1(new hp::DisplayPanel(this)),
      watcher_(new hp::WorkAreaWatcher(this)) {
    setObjectName(QStringLiteral("Form2"));
    hp::SetEmptyTitle(this);
    setGeometry(908, 8, 108, kHeight);
    // Its colour key names no colour, so no pixel is see-through: the window is plain opaque.
    hp::FillBackground(this, TColor::clBackground);
    setAttribute(Qt::WA_QuitOnClose, false);
    hp::SetStayOnTop(this, true);

    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(rect());
    Panel1->SetColor(TColor::clBackground);
    Panel1->setFont(hp::DesignFont(hp::kSerifFamily, 21, true));
    Panel1->SetFontColor(TColor::clGreen);
    Panel1->setAccessibleName(QStringLiteral("Time remaining"));

    hp::ConnectHandler(watcher_, &hp::WorkAreaWatcher::Changed, this, &TForm2::Lay);
    show();
}

QRect TForm2::LaidGeometry() {
    const QRect area = hp::WorkArea();
    return {area.left(), area.top(), area.width(), kHeight};
}

void TForm2::Lay() {
    if (isVisible()) LayOut();
}

void TForm2::LayOut() {
    corrections_ = 0;
    const QRect target = LaidGeometry();
    // A fixed size keeps the window manager from offering to resize it.
    setFixedSize(target.size());
    if (geometry() != target) setGeometry(target);
}

void TForm2::showEvent(QShowEvent* event) {
    // Comes before the window is mapped, so it maps in its place.
    LayOut();
    QWidget::showEvent(event);
}

void TForm2::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    RelayIfMoved();
}

void TForm2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Panel1->setGeometry(rect());
    RelayIfMoved();
}

// The user cannot move the strip: a move the window manager reports is undone once events
// have settled.
void TForm2::RelayIfMoved() {
    if (!isVisible() || relayPending_) return;
    if (geometry() == LaidGeometry()) {
        corrections_ = 0;
        return;
    }
    if (corrections_ >= kMaxCorrections) return;
    relayPending_ = true;
    QTimer::singleShot(0, this, [this] {
        relayPending_ = false;
        if (!isVisible() || geometry() == LaidGeometry()) return;
        const int corrections = corrections_ + 1;
        LayOut();
        corrections_ = corrections;
    });
}

// The strip has no minimise button; a window manager that minimises it anyway is undone.
void TForm2::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && (windowState() & Qt::WindowMinimized)) showNormal();
        });
}

// A close request only hides the strip; Start shows it again.
void TForm2::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}
