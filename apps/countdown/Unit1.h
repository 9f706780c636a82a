// SPDX-License-Identifier: MIT
#pragma once
// The full-window timer's main form: a large countdown display above the controls that choose a
// duration, switch the reminder sound and start or terminate a run.

#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "core/beeper.h"
#include "core/desktop.h"
#include "countdown_run/command_line.h"
#include "countdown_run/countdown_run.h"
#include "countdown_run/countdown_view.h"
#include "countdown_run/notices.h"
#include "time/clock.h"
#include "time/regional_settings.h"

class QCheckBox;
class QCloseEvent;
class QEvent;
class QKeyEvent;
class QLabel;
class QPushButton;
class QResizeEvent;
class QTimer;

namespace horae::platform {
class DigitList;
class DisplayPanel;
}  // namespace horae::platform

class TForm1 : public QWidget, public horae::CountdownView {
    Q_OBJECT
  public:
    // The client area at design: the outer 544 x 320 less a classic frame (4 px sides and
    // bottom, 23 px caption); the window manager's own frame goes around it. The panel keeps
    // its distance to the right and bottom edges.
    static constexpr int kDesignClientWidth = 536;
    static constexpr int kDesignClientHeight = 293;
    static constexpr int kDesignPanelWidth = 535;
    static constexpr int kDesignPanelHeight = 182;
    static constexpr int kListItemHeight = 13;

    // The run measures against `clock`, sounds through `beeper` and writes its texts with
    // `settings`.
    TForm1(horae::Clock& clock, horae::Beeper& beeper, const horae::RegionalSettings& settings,
           QWidget* parent = nullptr);

    // The desktop kept awake and notified through desktop, the notices' times read from
    // wallClock; without them the form asks nothing of the desktop.
    void UseDesktop(horae::Desktop& desktop, horae::Clock& wallClock);

    void FormCreate();
    void StartClick();
    void Button1Click();
    void Timer1Timer();
    void AwakeTimerTimer();
    // What the beeper found of the sound server, on this thread: a Start with the sound on tells
    // the desktop when none answers.
    void SoundServerAnswered(bool answers);
    // What the command line asked for: the sound switch, the count past the end, and a run
    // started at once (its duration selected in the lists, then Start as if clicked).
    void ApplyCommandLine(const horae::TimerOptions& options);

    void ShowText(const std::string& text) override;
    void ShowColor(horae::TColor color) override;
    bool SoundOn() override;
    void Stopped() override;
    void Announce() override;
    void ShowPaused(bool paused) override;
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
    QPushButton* Button1;
    QPushButton* Start;
    QTimer* Timer1;
    QTimer* AwakeTimer;  // from the stop until the screen may sleep

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // P, Pause, + and - during a run; F11 and Escape for full screen. Only the keys the focused
    // control leaves unused come here.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void NotifySilence();
    void SetListsEnabled(bool enabled);
    void SelectFirstItems();

    std::vector<std::pair<QWidget*, int>> controlTops_;  // each control and its design top
    horae::TColor colorBeforePause_ = horae::TColor::clAqua;
    horae::Beeper& beeper_;
    const horae::RegionalSettings& settings_;
    horae::CountdownRun run_;
    horae::Desktop* desktop_ = nullptr;
    horae::Clock* wallClock_ = nullptr;
    horae::SilenceNotice silence_;
};
