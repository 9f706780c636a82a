// SPDX-License-Identifier: MIT
#pragma once
// The strip timer's main form: the chooser of a duration, then (after the run) the "STOP" window.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "core/beeper.h"
#include "core/desktop.h"
#include "countdown_run/command_line.h"
#include "countdown_run/countdown_run.h"
#include "countdown_run/notices.h"
#include "platform/display/display_panel.h"
#include "platform/forms/widgets.h"
#include "time/clock.h"
#include "time/regional_settings.h"

class TForm2;

class TForm1 : public QWidget, public horae::CountdownView {
    Q_OBJECT
  public:
    // The chooser at design, by outer size, and its panel: a strip at the left edge in the
    // form's own color, until it fills the STOP window.
    static constexpr int kDesignLeft = 208;
    static constexpr int kDesignTop = 180;
    static constexpr int kDesignOuterWidth = 274;
    static constexpr int kDesignOuterHeight = 225;
    static constexpr int kDesignPanelWidth = 9;
    static constexpr int kDesignPanelHeight = 198;
    static constexpr int kListItemHeight = 13;
    static constexpr int kStopOuterWidth = 400;
    static constexpr int kStopOuterHeight = 250;

    // Created hidden; the strip is attached before the first tick or click can reach it. The
    // run's texts are written with `settings`.
    TForm1(horae::Clock& clock, horae::Beeper& beeper, const horae::RegionalSettings& settings,
           QWidget* parent = nullptr);
    // The desktop kept awake and notified through desktop, the notices' times read from
    // wallClock; without them the form asks nothing of the desktop.
    void UseDesktop(horae::Desktop& desktop, horae::Clock& wallClock);
    // The strip, whose keys (P, Pause, + and -) this form answers during a run.
    void SetStrip(TForm2* strip);

    void FormCreate();
    void StartClick();
    void Timer1Timer();
    void AwakeTimerTimer();
    // What the beeper found of the sound server, on this thread: a Start with the sound on tells
    // the desktop when none answers.
    void SoundServerAnswered(bool answers);
    // What the command line asked for: the sound switch, the count past the end, and a run
    // started at once (its duration selected in the lists, then Start as if clicked).
    void ApplyCommandLine(const horae::TimerOptions& options);

    // CountdownView: the display is the strip's panel, the sound switch CheckBox1.
    void ShowText(const std::string& text) override;
    void ShowColor(horae::TColor color) override;
    bool SoundOn() override;
    void Stopped() override;
    void Announce() override;
    // On the strip: silver with black text while paused, its colors before and after.
    void ShowPaused(bool paused) override;
    // On the STOP window's panel.
    void ShowOvertime(const std::string& caption) override;

    horae::CountdownRun& Run() { return run_; }

    horae::platform::DisplayPanel* Panel1;
    QLabel* Label4;
    horae::platform::DigitList* ListBox1;
    QLabel* Label1;
    horae::platform::DigitList* ListBox2;
    QLabel* Label2;
    horae::platform::DigitList* ListBox3;
    QLabel* Label3;
    QCheckBox* CheckBox1;
    QPushButton* Start;
    QTimer* Timer1;
    QTimer* AwakeTimer;  // from the stop until the screen may sleep
    TForm2* Form2 = nullptr;

  protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void NotifySilence();
    void StartFromCommandLine();
    void SelectFirstItems();
    void LayStrip();

    horae::Beeper& beeper_;
    const horae::RegionalSettings& settings_;
    horae::CountdownRun run_;
    bool panelFills_ = false;
    horae::Desktop* desktop_ = nullptr;
    horae::Clock* wallClock_ = nullptr;
    horae::SilenceNotice silence_;
    horae::TColor colorBeforePause_ = horae::TColor::clBackground;
    std::optional<horae::TimerOptions> pendingStart_;  // a run the command line asked for
};
