// SPDX-License-Identifier: MIT
#include "apps/countdown_strip/Unit1.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "apps/contact_address.h"
#include "apps/countdown_strip/Unit2.h"
#include "countdown_run/notices.h"
#include "countdown_run/rules.h"
#include "platform/forms/forms.h"
#include "platform/forms/run_keys.h"
#include "platform/shell/application.h"
#include "platform/wm/window_manager.h"
#include "time/time_input.h"

using horae::TColor;
namespace hp = horae::platform;

namespace {

const QString kCaption = QStringLiteral("Timer - Morvane");
const QString kStopCaption = QStringLiteral("Timer - Morvane (" HORAE_CONTACT_ADDRESS ")");

}  // namespace

TForm1::TForm1(horae::Clock& clock, horae::Beeper& beeper, const horae::RegionalSettings& settings,
               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      beeper_(beeper),
      settings_(settings),
      run_(clock, beeper, *this, horae::StripRules, settings) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    setFont(hp::FormFont());
    hp::FillBackground(this, TColor::clAqua);
    move(kDesignLeft, kDesignTop);
    hp::SetOuterSize(this, {kDesignOuterWidth, kDesignOuterHeight});
    // The program's taskbar entry is the application window's, not this form's.
    hp::SetSkipTaskbar(this, true);

    Panel1 = new hp::DisplayPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, kDesignPanelWidth, kDesignPanelHeight);
    Panel1->SetColor(TColor::clAqua);
    Panel1->setFont(hp::DesignFont(hp::kSerifFamily, 120, true));
    Panel1->SetFontColor(TColor::clWindowText);
    Panel1->setAccessibleName(QStringLiteral("Time remaining"));

    // The controls in the design's order; the focus chain is set below.
    Label4 =
        hp::MakeLabel(this, "Label4", QStringLiteral("Specified time duration: "), 16, 24, 139, 13);
    ListBox1 = hp::Place(new hp::DigitList(24, kListItemHeight, this), "ListBox1", 16, 48, 43, 57);
    Label1 = hp::MakeLabel(this, "Label1", QStringLiteral("hrs "), 63, 72, 22, 13);
    ListBox2 = hp::Place(new hp::DigitList(59, kListItemHeight, this), "ListBox2", 104, 48, 43, 57);
    Label2 = hp::MakeLabel(this, "Label2", QStringLiteral("mins"), 154, 72, 26, 13);
    ListBox3 = hp::Place(new hp::DigitList(59, kListItemHeight, this), "ListBox3", 192, 48, 43, 57);
    Label3 = hp::MakeLabel(this, "Label3", QStringLiteral("s "), 242, 72, 11, 13);
    CheckBox1 = hp::Place(new QCheckBox(QStringLiteral("Sound remind? "), this), "CheckBox1", 16,
                          120, 145, 17);
    Start = hp::Place(new QPushButton(QStringLiteral("Start"), this), "Start", 48, 152, 177, 25);
    hp::UseWindowTextOnFixedColor(CheckBox1);
    ListBox1->setAccessibleName(QStringLiteral("Hours"));
    ListBox2->setAccessibleName(QStringLiteral("Minutes"));
    ListBox3->setAccessibleName(QStringLiteral("Seconds"));
    hp::MakeDefaultButton(Start);
    setTabOrder(Start, ListBox1);
    setTabOrder(ListBox1, ListBox2);
    setTabOrder(ListBox2, ListBox3);
    setTabOrder(ListBox3, CheckBox1);
    hp::ShowFocusRings(this);
    hp::ShowFocusFromLaunch(Start);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    // Qt's default timer type, where the full-window timer asks for a precise one: Qt may move
    // a tick by up to 5 % (10 ms) to share a wake-up with other timers, which no step of a run
    // depends on, as each tick reads the clock.

    hp::ConnectHandler(Start, &QPushButton::clicked, this, &TForm1::StartClick);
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

void TForm1::SetStrip(TForm2* strip) {
    Form2 = strip;
    Form2->installEventFilter(this);
}

void TForm1::FormCreate() {
    SelectFirstItems();
    run_.Halt();
}

void TForm1::StartClick() {
    run_.SetDuration(ListBox1->SelectedIndex(), ListBox2->SelectedIndex(),
                     ListBox3->SelectedIndex());
    hp::SetStayOnTop(Form2, true);
    run_.Begin();
    if (desktop_) desktop_->KeepScreenAwake();
    if (silence_.Started(SoundOn())) NotifySilence();
    // Connects now, so that a sound server that does not answer is known at the Start.
    if (SoundOn()) beeper_.Prepare();
    Form2->show();
    hide();
    Form2->raise();
    Form2->activateWindow();
    for (QWidget* control : std::initializer_list<QWidget*>{
             ListBox1, ListBox2, ListBox3, Label1, Label2, Label3, Label4, CheckBox1, Start}) {
        control->hide();
        // A hidden control keeps the keyboard focus and its keys: Space would start another run
        // at the STOP window. Disabled, none of them takes a key or a click.
        control->setEnabled(false);
    }
    panelFills_ = true;
    Panel1->setGeometry(rect());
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

void TForm1::ShowText(const std::string& text) {
    Form2->Panel1->SetCaption(QString::fromStdString(text));
}

void TForm1::ShowColor(TColor color) { Form2->Panel1->SetColor(color); }

bool TForm1::SoundOn() { return CheckBox1->isChecked(); }

void TForm1::Announce(const std::string& cue) {
    Form2->Panel1->Announce(QString::fromStdString(cue));
}

void TForm1::Stopped() {
    setWindowTitle(kStopCaption);
    hp::SetStayOnTop(this, true);
    Panel1->SetColor(TColor::clRed);
    Panel1->SetCaption(QStringLiteral("STOP"));
    // Centred by its new outer size while still hidden, so that it never shows at its old place.
    hp::SetOuterSize(this, {kStopOuterWidth, kStopOuterHeight});
    hp::CenterOnPrimaryScreen(this);
    silence_.Ended();
    if (desktop_)
        desktop_->Notify(horae::kStopSummary,
                         horae::StopNoticeBody(run_.Duration, wallClock_->Now(), settings_));
    AwakeTimer->start();
    if (CheckBox1->isChecked()) beeper_.Beep(horae::kBeepFrequencyHz, horae::kStopBeepMs);
    show();
    raise();
    activateWindow();
    hp::SetUrgent(this);
    // Once the window is active: the speech of its activation would cut the cue off.
    Panel1->AnnounceOnceActive(QStringLiteral("STOP"));
    Form2->hide();
}

void TForm1::ShowPaused(bool paused) {
    hp::DisplayPanel* panel = Form2->Panel1;
    if (paused) {
        colorBeforePause_ = panel->Color();
        panel->SetColor(TColor::clSilver);
        panel->SetFontColor(TColor::clWindowText);
    } else {
        panel->SetColor(colorBeforePause_);
        panel->SetFontColor(TColor::clGreen);
    }
}

void TForm1::ShowOvertime(const std::string& caption) {
    Panel1->SetCaption(QString::fromStdString(caption));
}

void TForm1::ApplyCommandLine(const horae::TimerOptions& options) {
    if (options.sound) CheckBox1->setChecked(*options.sound);
    run_.SetOvertime(options.overtime);
    if (!options.durationSeconds && !options.until) return;
    // Started as a click on Start would be: once this form has become the active window. Until
    // then its own activation, still on its way, would take the focus back from the strip.
    // Started anyway after a second, for a desktop that does not activate it.
    pendingStart_ = options;
    if (isActiveWindow()) return hp::Application::Guard(this, [this] { StartFromCommandLine(); });
    QTimer::singleShot(
        1000, this, [this] { hp::Application::Guard(this, [this] { StartFromCommandLine(); }); });
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && pendingStart_) {
        // Left to the event loop: the activation is still being delivered.
        QTimer::singleShot(
            0, this, [this] { hp::Application::Guard(this, [this] { StartFromCommandLine(); }); });
    }
}

void TForm1::StartFromCommandLine() {
    // A Start clicked in the meantime has begun the run already.
    if (!pendingStart_ || run_.Running == 1) return pendingStart_.reset();
    const horae::TimerOptions options = *std::exchange(pendingStart_, std::nullopt);
    // A wait until a time of day is fixed now, to the millisecond; the lists show its seconds.
    const std::optional<double> exact =
        options.until ? std::optional<double>(std::max(0.0, horae::SecondsUntil(*options.until)))
                      : std::nullopt;
    const long seconds = exact ? static_cast<long>(*exact) : *options.durationSeconds;
    ListBox1->SelectIndex(static_cast<int>(seconds / 3600));
    ListBox2->SelectIndex(static_cast<int>(seconds / 60 % 60));
    ListBox3->SelectIndex(static_cast<int>(seconds % 60));
    StartClick();
    if (exact) run_.SetDuration(*exact / 86'400.0);
}

// The strip's keys during a run: P or Pause pauses and resumes, + and - add or take a minute.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Form2 || event->type() != QEvent::KeyPress || run_.Running != 1)
        return QWidget::eventFilter(watched, event);
    using hp::RunKey;
    const std::optional<RunKey> key = hp::RunKeyOf(*static_cast<QKeyEvent*>(event));
    if (key != RunKey::kPause && key != RunKey::kMore && key != RunKey::kLess) return false;
    hp::Application::Guard(this, [&] {
        if (key == RunKey::kPause)
            run_.Paused() ? run_.Resume() : run_.Pause();
        else
            run_.AddTime((key == RunKey::kMore ? 60 : -60) / 86'400.0);
    });
    return true;
}

void TForm1::SelectFirstItems() {
    ListBox1->SelectIndex(0);
    ListBox2->SelectIndex(0);
    ListBox3->SelectIndex(0);
}

void TForm1::LayStrip() {
    if (Form2) Form2->Lay();
}

// A move or resize of this window re-lays the strip, as the forms' alignment did.
void TForm1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    LayStrip();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (panelFills_) Panel1->setGeometry(rect());
    LayStrip();
}

// Closing the main form ends the program, whatever else is on screen.
void TForm1::closeEvent(QCloseEvent* event) {
    event->accept();
    hp::Application::End();
}
