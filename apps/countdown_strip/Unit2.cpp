// SPDX-License-Identifier: MIT
#include "apps/countdown_strip/Unit2.h"

#include <QCloseEvent>

#include "platform/forms/forms.h"
#include "platform/forms/widgets.h"
#include "platform/shell/application.h"
#include "platform/wm/window_manager.h"

using horae::TColor;
namespace hp = horae::platform;

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      watcher_(new hp::WorkAreaWatcher(this)),
      // The user cannot move the strip: the window manager's moves are undone.
      keeper_(new hp::GeometryKeeper(this, &TForm2::LaidGeometry)) {
    setObjectName(QStringLiteral("Form2"));
    hp::SetEmptyTitle(this);
    // No title, but a name for assistive technology, which speaks it when the strip is active.
    setAccessibleName(QStringLiteral("Time remaining"));
    setGeometry(kDesignLeft, kDesignTop, kDesignWidth, kHeight);
    // Its color key names no color, so no pixel is see-through: the window is plain opaque.
    hp::FillBackground(this, TColor::clBackground);
    setAttribute(Qt::WA_QuitOnClose, false);
    hp::SetStayOnTop(this, true);
    // It has no minimise button; a window manager that minimises it anyway is undone.
    hp::UndoMinimise(this);

    Panel1 = new hp::DisplayPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(rect());
    Panel1->SetColor(TColor::clBackground);
    Panel1->setFont(hp::DesignFont(hp::kSerifFamily, 21, true));
    Panel1->SetFontColor(TColor::clGreen);
    Panel1->setAccessibleName(QStringLiteral("Time remaining"));

    hp::ConnectHandler(watcher_, &hp::WorkAreaWatcher::Changed, this, &TForm2::Lay);
    // Natively on Wayland, the compositor's top layer is where it can lie along the top.
    hp::DockAtTopEdge(this, kHeight);
    show();
}

QRect TForm2::LaidGeometry() {
    const QRect area = hp::WorkArea();
    return {area.left(), area.top(), area.width(), kHeight};
}

void TForm2::Lay() { keeper_->Lay(); }

void TForm2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Panel1->setGeometry(rect());
}

// A close request only hides the strip; Start shows it again.
void TForm2::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}
