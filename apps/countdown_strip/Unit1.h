// SPDX-License-Identifier: MIT
#pragma once
// The strip timer's main form: the chooser of a duration, then (after the run) the "STOP" window.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "core/beeper.h"
#include "countdown_run/countdown_run.h"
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
    void SetStrip(TForm2* strip) { Form2 = strip; }

    void FormCreate();
    void StartClick();
    void Timer1Timer();

    // CountdownView: the display is the strip's panel, the sound switch CheckBox1.
    void ShowText(const std::string& text) override;
    void ShowColor(horae::TColor color) override;
    bool SoundOn() override;
    void Stopped() override;
    void Announce() override;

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
    TForm2* Form2 = nullptr;

  protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void SelectFirstItems();
    void LayStrip();

    horae::Beeper& beeper_;
    horae::CountdownRun run_;
    bool panelFills_ = false;
};
