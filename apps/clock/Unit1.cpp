// SPDX-License-Identifier: MIT
#include "apps/clock/Unit1.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <QString>

#include "apps/contact_address.h"
#include "platform/forms/forms.h"
#include "platform/forms/widgets.h"
#include "platform/shell/application.h"
#include "platform/wm/window_manager.h"
#include "time/second_alignment.h"
#include "time/time_text.h"

using horae::TColor;
namespace hp = horae::platform;

TForm1::TForm1(horae::Clock& clock, const horae::RegionalSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      clock_(clock),
      settings_(settings) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Clock (E-mail: " HORAE_CONTACT_ADDRESS ")"));
    // The taskbar entry is labelled with the application title, not the window caption.
    setWindowIconText(hp::Application::Title());
    setFont(hp::FormFont());
    hp::FillBackground(this, TColor::clAqua);
    setFixedSize(kDesignClientWidth, kDesignClientHeight);

    Panel1 = new hp::DisplayPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, kDesignPanelWidth, kDesignPanelHeight);
    Panel1->SetColor(TColor::clAqua);
    Panel1->setFont(hp::DesignFont(hp::kSerifFamily, 173, true));
    Panel1->SetFontColor(TColor::clWindowText);
    Panel1->setAccessibleName(QStringLiteral("Time"));

    // A microsecond timer armed anew at every tick for just after the next turn of the second.
    Timer1 = new hp::PreciseTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    hp::ConnectHandler(Timer1, &hp::PreciseTimer::timeout, this, &TForm1::Timer1Timer);

    // FormCreate shows the time and starts the timer.
    hp::Application::Guard(this, [this] { FormCreate(); });
    hp::CenterOnPrimaryScreen(this);
}

void TForm1::FormCreate() { ShowTime(); }

void TForm1::Timer1Timer() { ShowTime(); }

void TForm1::ShowTime() {
    // Scheduled first: a failure to write the text must not stop the clock.
    const horae::TimeValue now = clock_.Now();
    Timer1->Start(std::chrono::milliseconds(horae::MillisecondsToNextSecond(now)) + kTickAfterTurn);
    Panel1->SetCaption(QString::fromStdString(horae::TimeText(now, settings_)));
}

// Closing the window ends the program.
void TForm1::closeEvent(QCloseEvent* event) {
    event->accept();
    hp::Application::End();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Panel1->resize(width() - (kDesignClientWidth - kDesignPanelWidth),
                   height() - (kDesignClientHeight - kDesignPanelHeight));
}
