// SPDX-License-Identifier: MIT
#pragma once
// The clock's main form: the current local time in very large digits, a new second shown just
// after each turn of the wall-clock second.

#include <QWidget>
#include <chrono>

#include "platform/display/display_panel.h"
#include "platform/shell/precise_timer.h"
#include "time/clock.h"
#include "time/regional_settings.h"

class QCloseEvent;

class TForm1 : public QWidget {
    Q_OBJECT
  public:
    // The client area at design, a fixed size; the panel keeps its distance to the right and
    // bottom edges.
    static constexpr int kDesignClientWidth = 672;
    static constexpr int kDesignClientHeight = 322;
    static constexpr int kDesignPanelWidth = 671;
    static constexpr int kDesignPanelHeight = 319;

    // Shows the time of `clock`, written with `settings` as they are at each tick.
    TForm1(horae::Clock& clock, const horae::RegionalSettings& settings, QWidget* parent = nullptr);

    void FormCreate();
    void Timer1Timer();

    horae::platform::DisplayPanel* Panel1;
    horae::platform::PreciseTimer* Timer1;

    // How long after the turn of a second the tick is due, so that the wall clock has surely
    // turned when it runs: the clock is read to the nearest millisecond, so the turn can be
    // up to half a millisecond nearer than it reads.
    static constexpr std::chrono::microseconds kTickAfterTurn{1000};

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // Shows the time of now and schedules the next tick for just after the next turn.
    void ShowTime();

    horae::Clock& clock_;
    const horae::RegionalSettings& settings_;
};
