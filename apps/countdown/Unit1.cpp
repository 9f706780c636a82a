// SPDX-License-Identifier: MIT
#include "apps/countdown/Unit1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

#include "apps/contact_address.h"
#include "countdown_run/notices.h"
#include "countdown_run/rules.h"
#include "platform/display/display_panel.h"
#include "platform/forms/forms.h"
#include "platform/forms/run_keys.h"
#include "platform/forms/widgets.h"
#include "platform/shell/application.h"
#include "platform/wm/window_manager.h"
#include "time/time_input.h"

using horae::TColor;
namespace hp = horae::platform;

TForm1::TForm1(horae::Clock& clock, horae::Beeper& beeper, const horae::RegionalSettings& settings,
               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      beeper_(beeper),
      settings_(settings),
      run_(clock, beeper, *this, horae::FullWindowRules, settings) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Timer - Morvane (E-mail: " HORAE_CONTACT_ADDRESS ")"));
    // The taskbar entry is labelled with the application title, not the window caption.
    setWindowIconText(hp::Application::Title());
    setFont(hp::FormFont());
    hp::FillBackground(this, TColor::clAqua);
    resize(kDesignClientWidth, kDesignClientHeight);

    Panel1 = new hp::DisplayPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, kDesignPanelWidth, kDesignPanelHeight);
    Panel1->SetColor(TColor::clAqua);
    Panel1->setFont(hp::DesignFont(hp::kSerifFamily, 140, true));
    Panel1->SetFontColor(TColor::clWindowText);
    Panel1->SetDesignHeight(kDesignPanelHeight);
    Panel1->setAccessibleName(QStringLiteral("Time remaining"));

    // The controls in the design's order; the focus chain is set below.
    Label4 = hp::MakeLabel(this, "Label4", QStringLiteral("Specified time duration:    "), 32, 192,
                           151, 13);
    ListBox1 = hp::Place(new hp::DigitList(24, kListItemHeight, this), "ListBox1", 32, 216, 43, 57);
    Label1 = hp::MakeLabel(this, "Label1", QStringLiteral("hrs  "), 79, 240, 26, 13);
    ListBox2 =
        hp::Place(new hp::DigitList(59, kListItemHeight, this), "ListBox2", 120, 216, 43, 57);
    Label2 = hp::MakeLabel(this, "Label2", QStringLiteral("mins  "), 171, 240, 34, 13);
    ListBox3 =
        hp::Place(new hp::DigitList(59, kListItemHeight, this), "ListBox3", 208, 216, 43, 57);
    Label3 = hp::MakeLabel(this, "Label3", QStringLiteral("s  "), 260, 240, 15, 13);
    CheckBox1 = hp::Place(new QCheckBox(QStringLiteral("Sound remind?"), this), "CheckBox1", 328,
                          192, 145, 17);
    Button1 =
        hp::Place(new QPushButton(QStringLiteral("Terminate"), this), "Button1", 328, 216, 177, 25);
    Start = hp::Place(new QPushButton(QStringLiteral("Start"), this), "Start", 328, 248, 177, 25);
    hp::UseWindowTextOnFixedColor(CheckBox1);
    ListBox1->setAccessibleName(QStringLiteral("Hours"));
    ListBox2->setAccessibleName(QStringLiteral("Minutes"));
    ListBox3->setAccessibleName(QStringLiteral("Seconds"));
    hp::MakeDefaultButton(Start);
    setTabOrder(Start, Button1);
    setTabOrder(Button1, ListBox1);
    setTabOrder(ListBox1, ListBox2);
    setTabOrder(ListBox2, ListBox3);
    setTabOrder(ListBox3, CheckBox1);
    hp::ShowFocusRings(this);
    hp::ShowFocusFromLaunch(Start);
    for (QWidget* control :
         std::initializer_list<QWidget*>{Label4, ListBox1, Label1, ListBox2, Label2, ListBox3,
                                         Label3, CheckBox1, Button1, Start})
        controlTops_.emplace_back(control, control->y());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    Timer1->setTimerType(Qt::PreciseTimer);

    hp::ConnectHandler(Start, &QPushButton::clicked, this, &TForm1::StartClick);
    hp::ConnectHandler(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    hp::ConnectHandler(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    AwakeTimer = new QTimer(this);
    AwakeTimer->setSingleShot(true);
    AwakeTimer->setInterval(horae::kAwakeAfterStopMs);
    hp::ConnectHandler(AwakeTimer, &QTimer::timeout, this, &TForm1::AwakeTimerTimer);

    hp::Application::Guard(this, [this] { FormCreate(); });
    Timer1->start();
    hp::CenterOnPrimaryScreen(this);
}

void TForm1::UseDesktop(horae::Desktop& desktop, horae::Clock& wallClock) {
    desktop_ = &desktop;
    wallClock_ = &wallClock;
}

void TForm1::FormCreate() {
    run_.ShowZeroTime();
    SelectFirstItems();
    Button1->setEnabled(false);
    run_.Halt();
}

void TForm1::StartClick() {
    ShowColor(TColor::clAqua);
    run_.SetDuration(ListBox1->SelectedIndex(), ListBox2->SelectedIndex(),
                     ListBox3->SelectedIndex());
    SetListsEnabled(false);
    Button1->setEnabled(true);
    Start->setEnabled(false);
    run_.Begin();
    AwakeTimer->stop();
    if (desktop_) desktop_->KeepScreenAwake();
    if (silence_.Started(SoundOn())) NotifySilence();
    // Connects now, so that a sound server that does not answer is known at the Start.
    if (SoundOn()) beeper_.Prepare();
    hp::SetStayOnTop(this, false);
    hp::SetSkipTaskbar(this, true);
}

void TForm1::Button1Click() {
    SetListsEnabled(true);
    SelectFirstItems();
    Button1->setEnabled(false);
    Start->setEnabled(true);
    run_.Reset();
    silence_.Ended();
    if (desktop_) desktop_->LetScreenSleep();
}

void TForm1::Timer1Timer() { run_.Tick(); }

void TForm1::AwakeTimerTimer() {
    if (desktop_) desktop_->LetScreenSleep();
}

void TForm1::SoundServerAnswered(bool answers) {
    if (silence_.Answered(answers)) NotifySilence();
}

void TForm1::NotifySilence() {
    if (desktop_) desktop_->Notify(horae::kSilentSummary, horae::kSilentBody);
}

void TForm1::ShowText(const std::string& text) { Panel1->SetCaption(QString::fromStdString(text)); }

void TForm1::ShowColor(TColor color) { Panel1->SetColor(color); }

bool TForm1::SoundOn() { return CheckBox1->isChecked(); }

void TForm1::Announce(const std::string& cue) { Panel1->Announce(QString::fromStdString(cue)); }

void TForm1::Stopped() {
    // Back in the normal state (a minimised window returns), centred, above everything. The
    // stop screen is painted as soon as the window is asked to the centre: staying on top
    // waits for several window-manager replies, and the beep holds the thread. A full-screen
    // window stays full screen where it is.
    if (windowState() & Qt::WindowFullScreen) {
        setWindowState(Qt::WindowFullScreen);
    } else {
        showNormal();
        hp::CenterOnPrimaryScreen(this);
    }
    ShowColor(TColor::clRed);
    ShowText("STOP");
    Panel1->repaint();
    hp::SetStayOnTop(this, true);
    raise();
    // Seen on another workspace too.
    hp::SetUrgent(this);
    SetListsEnabled(true);
    SelectFirstItems();
    Start->setEnabled(true);
    Button1->setEnabled(false);
    // After the focus has left the disabled Terminate, whose speech would cut the cue off.
    Panel1->Announce(QStringLiteral("STOP"));
    silence_.Ended();
    if (desktop_)
        desktop_->Notify(horae::kStopSummary,
                         horae::StopNoticeBody(run_.Duration, wallClock_->Now(), settings_));
    AwakeTimer->start();
    if (CheckBox1->isChecked()) beeper_.Beep(horae::kBeepFrequencyHz, horae::kStopBeepMs);
    hp::SetSkipTaskbar(this, true);
}

void TForm1::ShowPaused(bool paused) {
    // Silver, which no rule shows, with black digits: still at a glance, from the back of a room.
    if (paused) {
        colorBeforePause_ = Panel1->Color();
        Panel1->SetColor(TColor::clSilver);
    } else {
        Panel1->SetColor(colorBeforePause_);
    }
}

void TForm1::ShowOvertime(const std::string& caption) {
    Panel1->SetCaption(QString::fromStdString(caption));
}

void TForm1::ApplyCommandLine(const horae::TimerOptions& options) {
    if (options.sound) CheckBox1->setChecked(*options.sound);
    run_.SetOvertime(options.overtime);
    if (!options.durationSeconds && !options.until) return;
    // A wait until a time of day is fixed now, to the millisecond; the lists show its seconds.
    const std::optional<double> exact =
        options.until ? std::optional<double>(std::max(0.0, horae::SecondsUntil(*options.until)))
                      : std::nullopt;
    const long seconds = exact ? static_cast<long>(*exact) : *options.durationSeconds;
    ListBox1->SelectIndex(static_cast<int>(seconds / 3600));
    ListBox2->SelectIndex(static_cast<int>(seconds / 60 % 60));
    ListBox3->SelectIndex(static_cast<int>(seconds % 60));
    hp::Application::Guard(this, [&] {
        StartClick();
        if (exact) run_.SetDuration(*exact / 86'400.0);
    });
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    using hp::RunKey;
    const std::optional<RunKey> key = hp::RunKeyOf(*event);
    const bool running = run_.Running == 1;
    const bool fullScreen = windowState() & Qt::WindowFullScreen;
    if (!key ||
        (!running && (key == RunKey::kPause || key == RunKey::kMore || key == RunKey::kLess)) ||
        (key == RunKey::kLeaveFullScreen && !fullScreen)) {
        QWidget::keyPressEvent(event);
        return;
    }
    hp::Application::Guard(this, [&] {
        switch (*key) {
            case RunKey::kPause:
                return run_.Paused() ? run_.Resume() : run_.Pause();
            case RunKey::kMore:
            case RunKey::kLess:
                return run_.AddTime((key == RunKey::kMore ? 60 : -60) / 86'400.0);
            case RunKey::kFullScreen:
            case RunKey::kLeaveFullScreen:
                // On the screen the window is on; the panel and its digits grow with it.
                return setWindowState(windowState() ^ Qt::WindowFullScreen);
        }
    });
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Panel1->resize(std::max(0, width() - (kDesignClientWidth - kDesignPanelWidth)),
                   std::max(0, height() - (kDesignClientHeight - kDesignPanelHeight)));
    // The controls keep their distance to the bottom edge, so the growing panel stays above them.
    const int shift = height() - kDesignClientHeight;
    for (const auto& [control, designTop] : controlTops_)
        control->move(control->x(), designTop + shift);
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // Without its taskbar button a minimised window could not be brought back.
        hp::Application::Guard(this, [this] { hp::SetSkipTaskbar(this, false); });
    }
}

// Closing the window ends the program, in any state.
void TForm1::closeEvent(QCloseEvent* event) {
    event->accept();
    hp::Application::End();
}

void TForm1::SetListsEnabled(bool enabled) {
    ListBox1->setEnabled(enabled);
    ListBox2->setEnabled(enabled);
    ListBox3->setEnabled(enabled);
}

void TForm1::SelectFirstItems() {
    ListBox1->SelectIndex(0);
    ListBox2->SelectIndex(0);
    ListBox3->SelectIndex(0);
}
