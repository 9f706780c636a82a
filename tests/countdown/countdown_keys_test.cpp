// SPDX-License-Identifier: MIT
// The full-window timer's keys (pause, a minute more or less, full screen) and a run started
// from the command line, driven offscreen with a fake clock.
#include <gtest/gtest.h>
#include <time.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <ctime>
#include <string>

#include "apps/countdown/Unit1.h"
#include "countdown_run/command_line.h"
#include "platform/display/display_panel.h"
#include "platform/forms/widgets.h"
#include "tests/support/fakes.h"
#include "time/regional_settings.h"
#include "time/time_input.h"

namespace {

using horae::TColor;
using horae::testing::FakeBeeper;
using horae::testing::FakeClock;

class CountdownKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        form.Timer1->stop();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    void StartWith(int hours, int minutes, int seconds) {
        form.ListBox1->SelectIndex(hours);
        form.ListBox2->SelectIndex(minutes);
        form.ListBox3->SelectIndex(seconds);
        form.Start->click();
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            clock.AdvanceMs(200);
            form.Timer1Timer();
        }
    }
    // A key pressed and released where the keyboard focus is, as the user types it.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    }
    double RemainingSeconds() { return form.Run().Remaining() * 86'400.0; }
    std::string Caption() const { return form.Panel1->Caption().toStdString(); }

    FakeClock clock;
    FakeBeeper beeper{&clock};
    horae::RegionalSettings settings;
    TForm1 form{clock, beeper, settings};
};

TEST_F(CountdownKeys, PauseHoldsTheRunAndShowsItOnSilver) {
    StartWith(0, 1, 10);
    Ticks(5);
    ASSERT_EQ(form.Panel1->Color(), TColor::clAqua);
    ASSERT_EQ(QApplication::focusWidget(), form.Button1) << "Terminate, once Start is disabled";
    Key(Qt::Key_P);
    EXPECT_TRUE(form.Run().Paused());
    EXPECT_EQ(form.Panel1->Color(), TColor::clSilver);
    EXPECT_EQ(Caption(), "PAUSED");
    const double held = RemainingSeconds();
    Ticks(5);
    EXPECT_EQ(Caption(), "0:01:09");
    Ticks(20);
    EXPECT_EQ(RemainingSeconds(), held);
    EXPECT_EQ(form.Panel1->Color(), TColor::clSilver) << "no color step while paused";
    Key(Qt::Key_Pause);
    EXPECT_FALSE(form.Run().Paused());
    EXPECT_EQ(form.Panel1->Color(), TColor::clAqua);
    EXPECT_EQ(Caption(), "0:01:09");
    // A capital P pauses too.
    Key(Qt::Key_P, Qt::ShiftModifier);
    EXPECT_TRUE(form.Run().Paused());
    // Terminate while paused leaves the color of the run, as Terminate does.
    form.Button1->click();
    EXPECT_EQ(form.Run().Running, 0);
    EXPECT_EQ(form.Panel1->Color(), TColor::clAqua);
    EXPECT_EQ(Caption(), "0:00:00");
}

TEST_F(CountdownKeys, PlusAndMinusGiveOrTakeAMinute) {
    StartWith(0, 1, 10);
    Ticks(5);  // 1:09 left
    Key(Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(RemainingSeconds(), 129.0);
    EXPECT_EQ(Caption(), "0:02:09");
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_DOUBLE_EQ(RemainingSeconds(), 189.0);
    Key(Qt::Key_Minus);
    Key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_DOUBLE_EQ(RemainingSeconds(), 69.0);
    Key(Qt::Key_Minus);
    Key(Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(RemainingSeconds(), 0.0) << "never below zero";
    Ticks(1);
    EXPECT_EQ(Caption(), "STOP");
    EXPECT_EQ(form.Run().Running, 0);
}

// Outside a run, held with Ctrl or Alt, or repeating while held down, the keys do what they
// did before: the controls keep theirs.
TEST_F(CountdownKeys, OtherwiseTheKeysAreTheControls) {
    Key(Qt::Key_P);
    Key(Qt::Key_Plus, Qt::ShiftModifier);
    Key(Qt::Key_Minus);
    EXPECT_EQ(form.Run().Running, 0);
    EXPECT_EQ(Caption(), "0:00:00");
    EXPECT_EQ(form.Panel1->Color(), TColor::clAqua);
    QTest::keyClicks(form.ListBox3, "17");
    EXPECT_EQ(form.ListBox3->SelectedIndex(), 17);
    QTest::keyClick(form.CheckBox1, Qt::Key_Space);
    EXPECT_TRUE(form.CheckBox1->isChecked());
    QTest::keyClick(form.Start, Qt::Key_Space);
    ASSERT_EQ(form.Run().Running, 1);

    Key(Qt::Key_P, Qt::ControlModifier);
    Key(Qt::Key_Plus, Qt::AltModifier);
    EXPECT_FALSE(form.Run().Paused());
    EXPECT_DOUBLE_EQ(RemainingSeconds(), 17.0);
    // A held P repeats: only the press counts.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"));
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"), true);
    QApplication::sendEvent(QApplication::focusWidget(), &press);
    for (int i = 0; i < 3; ++i) QApplication::sendEvent(QApplication::focusWidget(), &repeat);
    EXPECT_TRUE(form.Run().Paused());
    // Space on Terminate still terminates.
    QTest::keyClick(form.Button1, Qt::Key_Space);
    EXPECT_EQ(form.Run().Running, 0);
}

TEST_F(CountdownKeys, F11TogglesFullScreenAndEscapeLeavesIt) {
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form.windowState() & Qt::WindowFullScreen);
    Key(Qt::Key_F11);
    EXPECT_TRUE(form.windowState() & Qt::WindowFullScreen);
    Key(Qt::Key_F11);
    EXPECT_FALSE(form.windowState() & Qt::WindowFullScreen);
    Key(Qt::Key_F11);
    StartWith(0, 0, 3);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form.windowState() & Qt::WindowFullScreen);
    Key(Qt::Key_F11);
    // The stop keeps a full-screen window full screen.
    Ticks(16);
    ASSERT_EQ(Caption(), "STOP");
    EXPECT_TRUE(form.windowState() & Qt::WindowFullScreen);
}

TEST_F(CountdownKeys, ACommandLineRunIsSelectedInTheListsAndStarted) {
    struct Case {
        long seconds;
        int h, m, s;
    };
    for (const Case& c :
         {Case{90, 0, 1, 30}, Case{3, 0, 0, 3}, Case{5400, 1, 30, 0}, Case{86'400, 24, 0, 0}}) {
        SCOPED_TRACE(c.seconds);
        horae::TimerOptions options;
        options.durationSeconds = c.seconds;
        form.ApplyCommandLine(options);
        EXPECT_EQ(form.Run().Running, 1);
        EXPECT_EQ(form.ListBox1->SelectedIndex(), c.h);
        EXPECT_EQ(form.ListBox2->SelectedIndex(), c.m);
        EXPECT_EQ(form.ListBox3->SelectedIndex(), c.s);
        EXPECT_DOUBLE_EQ(form.Run().Duration * 86'400.0, static_cast<double>(c.seconds));
        EXPECT_FALSE(form.Start->isEnabled());
        form.Button1->click();
    }
    // Sound and overtime alone start nothing.
    horae::TimerOptions options;
    options.sound = true;
    options.overtime = true;
    form.ApplyCommandLine(options);
    EXPECT_EQ(form.Run().Running, 0);
    EXPECT_TRUE(form.CheckBox1->isChecked());
}

TEST_F(CountdownKeys, UntilATimeOfDayRunsForTheRealTimeToIt) {
    // Started well inside a second, so that the wait is a whole second from a whole number.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_nsec > 700'000'000) QTest::qWait(1050 - static_cast<int>(now.tv_nsec / 1'000'000));
    horae::TimerOptions options;
    options.until = std::time(nullptr) + 100;
    form.ApplyCommandLine(options);
    const double left = horae::SecondsUntil(*options.until);
    ASSERT_EQ(form.Run().Running, 1);
    const double seconds = form.Run().Duration * 86'400.0;
    EXPECT_NEAR(seconds, left, 0.1) << "to the millisecond, not the whole seconds";
    // The lists show its whole seconds.
    EXPECT_EQ(form.ListBox2->SelectedIndex() * 60 + form.ListBox3->SelectedIndex(),
              static_cast<int>(seconds));
}

TEST_F(CountdownKeys, OvertimeAlternatesStopWithTheTimeSinceTheEnd) {
    horae::TimerOptions options;
    options.overtime = true;
    options.durationSeconds = 1;
    form.ApplyCommandLine(options);
    Ticks(5);  // the end at 1 s, the stop at the tick at 1 s
    ASSERT_EQ(Caption(), "STOP");
    EXPECT_EQ(form.Panel1->Color(), TColor::clRed);
    Ticks(5);
    EXPECT_EQ(Caption(), "+0:00:01");
    EXPECT_EQ(form.Panel1->Color(), TColor::clRed);
    Ticks(5);
    EXPECT_EQ(Caption(), "STOP");
    Ticks(5);
    EXPECT_EQ(Caption(), "+0:00:03");
    // The next run ends the count.
    StartWith(0, 0, 10);
    Ticks(5);
    EXPECT_EQ(Caption(), "0:00:09");
}

}  // namespace
