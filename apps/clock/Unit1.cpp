// SPDX-License-Identifier: MIT
#include "apps/clock/Unit1.h"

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
namespace platform = horae::platform;

namespace {
constexpr int kClientWidth = 672;
constexpr int kClientHeight = 322;
// Panel1 is 671 x 319 in that client area, anchored to all four sides.
constexpr int kPanelRightMargin = 1;
constexpr int kPanelBottomMargin = 3;
}  // namespace

TForm1::TForm1(horae::Clock& clock, const horae::RegionalSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Panel1(new platform::DisplayPanel(this)),
      Timer1(new platform::PreciseTimer(this)),
      clock_(clock),
      settings_(settings) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Clock (E-mail: " HORAE_CONTACT_ADDRESS ")"));
    // The taskbar entry is labelled with the application title, not the window caption.
    setWindowIconText(platform::Application::Title());
    setFixedSize(kClientWidth, kClientHeight);
    platform::FillBackground(this, TColor::clAqua);
    setFont(platform::FormFont());

    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, kClientWidth - kPanelRightMargin, kClientHeight - kPanelBottomMargin);
    Panel1->SetColor(TColor::clAqua);
    Panel1->setFont(platform::DesignFont(platform::kSerifFamily, 173, true));
    Panel1->SetFontColor(TColor::clWindowText);
    Panel1->setAccessibleName(QStringLiteral("Time"));

    Timer1->setObjectName(QStringLiteral("Timer1"));
    platform::ConnectHandler(Timer1, &platform::PreciseTimer::timeout, this, &TForm1::Timer1Timer);

    platform::CenterOnPrimaryScreen(this);
    platform::Application::Guard(this, [this] { FormCreate(); });
}

void TForm1::FormCreate() { ShowTime(); }

void TForm1::Timer1Timer() { ShowTime(); }

void TForm1::ShowTime() {
    // Scheduled first: a failure to write the text must not stop the clock.
    const horae::TimeValue now = clock_.Now();
    Timer1->Start(std::chrono::milliseconds(horae::MillisecondsToNextSecond(now)) + kTickAfterTurn);
    Panel1->SetCaption(QString::fromStdString(horae::TimeText(now, settings_)));
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Panel1->resize(width() - kPanelRightMargin, height() - kPanelBottomMargin);
}
