// SPDX-License-Identifier: MIT
// The strip timer's keys during a run (pause, a minute more or less) and a run started from
// the command line, on the program as main builds it with a fake clock.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <QTimer>

#include "apps/countdown_strip/Unit1.h"
#include "apps/countdown_strip/Unit2.h"
#include "apps/countdown_strip/program.h"
#include "countdown_run/command_line.h"
#include "platform/display/named_color.h"
#include "platform/shell/application.h"
#include "tests/support/fakes.h"
#include "tests/support/wait_for.h"

namespace {

using horae::TColor;
using horae::testing::FakeBeeper;
using horae::testing::FakeClock;
using horae::testing::WaitFor;
namespace hp = horae::platform;

struct Program {
    Program() { form1.Timer1->stop(); }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            clock.AdvanceMs(200);
            form1.Timer1Timer();
        }
    }
    void StartRun(int minutes, int seconds) {
        form1.ListBox2->SelectIndex(minutes);
        form1.ListBox3->SelectIndex(seconds);
        form1.Start->click();
    }
    double RemainingSeconds() { return form1.Run().Remaining() * 86'400.0; }
    QColor TextColor() const { return form2.Panel1->palette().color(QPalette::WindowText); }

    FakeClock clock{1000.0};
    FakeBeeper beeper{&clock};
    horae::RegionalSettings settings;
    StripProgram program{clock, beeper, settings};
    TForm1& form1 = program.form1;
    TForm2& form2 = program.form2;
};

TEST(StripKeys, TheStripPausesAndGivesOrTakesAMinute) {
    Program p;
    p.StartRun(2, 0);
    p.Ticks(5);
    ASSERT_EQ(p.form2.Panel1->Color(), TColor::clLime);
    QTest::keyClick(&p.form2, Qt::Key_P);
    EXPECT_TRUE(p.form1.Run().Paused());
    EXPECT_EQ(p.form2.Panel1->Color(), TColor::clSilver);
    EXPECT_EQ(p.TextColor(), hp::ToQColor(TColor::clWindowText)) << "black reads on silver";
    EXPECT_EQ(p.form2.Panel1->Caption(), QStringLiteral("PAUSED"));
    const double held = p.RemainingSeconds();
    p.Ticks(10);
    EXPECT_EQ(p.RemainingSeconds(), held);
    QTest::keyClick(&p.form2, Qt::Key_Pause);
    EXPECT_FALSE(p.form1.Run().Paused());
    EXPECT_EQ(p.form2.Panel1->Color(), TColor::clLime);
    EXPECT_EQ(p.TextColor(), hp::ToQColor(TColor::clGreen));

    QTest::keyClick(&p.form2, Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(p.RemainingSeconds(), held + 60);
    QTest::keyClick(&p.form2, Qt::Key_Minus);
    QTest::keyClick(&p.form2, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(p.RemainingSeconds(), held - 60);
    // F11 is the full-window timer's alone.
    QTest::keyClick(&p.form2, Qt::Key_F11);
    EXPECT_FALSE(p.form2.windowState() & Qt::WindowFullScreen);

    // After the stop the strip's keys do nothing.
    QTest::keyClick(&p.form2, Qt::Key_Minus);
    p.Ticks(1);
    ASSERT_EQ(p.form1.Run().Running, 0);
    QTest::keyClick(&p.form2, Qt::Key_P);
    EXPECT_FALSE(p.form1.Run().Paused());
}

// Started from the command line, the run begins once the chooser has become active, as a click
// on Start would find it.
TEST(StripKeys, ACommandLineRunStartsOnceTheChooserIsActive) {
    Program p;
    horae::TimerOptions options;
    options.durationSeconds = 65;
    options.sound = true;
    options.overtime = true;
    p.form1.ApplyCommandLine(options);
    EXPECT_TRUE(p.form1.CheckBox1->isChecked());
    ASSERT_TRUE(WaitFor([&] { return p.form1.Run().Running == 1; }, 3000));
    EXPECT_EQ(p.form1.ListBox2->SelectedIndex(), 1);
    EXPECT_EQ(p.form1.ListBox3->SelectedIndex(), 5);
    EXPECT_TRUE(p.form2.isVisible());
    EXPECT_FALSE(p.form1.isVisible());

    // Counting past the end on the STOP window.
    QTest::keyClick(&p.form2, Qt::Key_Minus);
    p.Ticks(26);
    ASSERT_EQ(p.form1.Run().Running, 0);
    EXPECT_EQ(p.form1.Panel1->Caption(), QStringLiteral("STOP"));
    p.Ticks(5);
    EXPECT_EQ(p.form1.Panel1->Caption(), QStringLiteral("+0:00:01"));
    EXPECT_EQ(p.form1.Panel1->Color(), TColor::clRed);
}

}  // namespace
