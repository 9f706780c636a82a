// SPDX-License-Identifier: MIT
// The full-window timer's form, driven offscreen with a fake clock and a recording beeper.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "apps/contact_address.h"
#include "apps/countdown/Unit1.h"
#include "countdown_run/notices.h"
#include "platform/display/display_panel.h"
#include "platform/forms/widgets.h"
#include "platform/shell/application.h"
#include "tests/support/accessible_events.h"
#include "tests/support/asked_state.h"
#include "tests/support/box_closer.h"
#include "tests/support/duration_choice.h"
#include "tests/support/fakes.h"
#include "tests/support/wait_for.h"
#include "time/regional_settings.h"
#include "time/time_value.h"

namespace {

using horae::TColor;
using horae::testing::AskedState;
using horae::testing::AskedStateOf;
using horae::testing::BoxCloser;
using horae::testing::FakeBeeper;
using horae::testing::FakeClock;
using horae::testing::RecordingDesktop;
using horae::testing::WaitFor;

// Drives the countdown form through whole runs without waiting for them. The fixture stops the
// form's real timer and replaces it with Tick, which moves the fake clock on and calls
// Timer1Timer, so a run of minutes takes as many calls as it has ticks. The form's effects are
// read from its widgets, from Run(), from the beeper's recorded calls and from the desktop's
// recorded events. A few tests need the real event loop, for focus, message boxes, resizing or a
// timer, and wait for it explicitly. A run is begun with StartRun so that ticks are counted from
// its start.
constexpr double kTickMs = 200;
const FakeBeeper::Call kReminder{840, 100};
// Differs from the reminder in its second value alone, which is how the tests tell the two beeps
// apart.
const FakeBeeper::Call kStopBeep{840, 500};

// A fresh form for each test, with its timer stopped. clock, beeper and settings are declared
// before form because its constructor takes them, and members are built in the order of
// declaration.
class CountdownForm : public ::testing::Test {
  protected:
    void SetUp() override {
        // Read before the timer is stopped below; ComponentsAsDesigned checks it later.
        timerActiveAtCreation_ = form.Timer1->isActive();
        // The tests tick by hand against the fake clock.
        form.Timer1->stop();
        // From here on the form's requests to keep the screen awake and its notifications land in
        // desktop.events, and the time of day comes from wallClock, which moves only when a test
        // sets it.
        form.UseDesktop(desktop, wallClock);
    }

    // Starts a run with Start's click; the timer's ticks count from there.
    void StartRun(int hours, int minutes, int seconds) {
        horae::testing::StartRun(form, hours, minutes, seconds);
        lastTickMs_ = clock.PassedMs();
    }

    // One timer tick 200 ms after the previous one (or at once, if a beep held the thread longer).
    void Tick() {
        // With the last tick at 1000 ms the next is due at 1200. If a beep has already brought the
        // clock to 1500, nothing is added and the tick comes at 1500.
        const double due = lastTickMs_ + kTickMs;
        if (clock.PassedMs() < due) clock.AdvanceMs(due - clock.PassedMs());
        // Noted before the tick runs, so that time a beep takes inside it counts towards the next
        // interval.
        lastTickMs_ = clock.PassedMs();
        form.Timer1Timer();
    }

    void Ticks(int count) {
        for (int i = 0; i < count; ++i) Tick();
    }

    // Ticks until the run ends; returns how many it took.
    int TickToStop() {
        // The limit of 100000 ticks, at least 20000 s of fake time, ends the loop if a run fails
        // to stop; the checks after it then fail instead of the test hanging.
        int ticks = 0;
        while (form.Run().Running == 1 && ticks < 100000) {
            Tick();
            ++ticks;
        }
        return ticks;
    }

    // Remaining() is a fraction of a day; 86400 turns it into seconds.
    double RemainingSeconds() { return form.Run().Remaining() * 86400.0; }

    int CountReminders() const {
        int count = 0;
        // Whole calls are compared, so a stop beep is not counted.
        for (const auto& call : beeper.calls) count += call == kReminder ? 1 : 0;
        return count;
    }

    std::string Caption() const { return form.Panel1->Caption().toStdString(); }

    // Also expects the lists back at 0, as after start-up, a stop or Terminate. A failed Start
    // keeps its selections, so that test checks the controls one by one.
    void ExpectIdleControls() const {
        EXPECT_TRUE(form.Start->isEnabled());
        EXPECT_FALSE(form.Button1->isEnabled());
        for (auto* list : {form.ListBox1, form.ListBox2, form.ListBox3}) {
            EXPECT_TRUE(list->isEnabled()) << list->objectName().toStdString();
            EXPECT_EQ(list->SelectedIndex(), 0) << list->objectName().toStdString();
        }
    }

    // Button1 is Terminate. The selections are left unchecked here, since they keep the run's
    // length while it lasts.
    void ExpectRunningControls() const {
        EXPECT_FALSE(form.Start->isEnabled());
        EXPECT_TRUE(form.Button1->isEnabled());
        for (auto* list : {form.ListBox1, form.ListBox2, form.ListBox3})
            EXPECT_FALSE(list->isEnabled()) << list->objectName().toStdString();
    }

    FakeClock clock;
    FakeBeeper beeper{&clock};
    horae::RegionalSettings settings;
    TForm1 form{clock, beeper, settings};
    RecordingDesktop desktop;
    FakeClock wallClock;
    bool timerActiveAtCreation_ = false;
    double lastTickMs_ = 0;
};

// Walks a table of names, classes, places and captions, then checks what the table does not hold:
// the panel's font, the lists' items and the timer.
TEST_F(CountdownForm, ComponentsAsDesigned) {
    struct Component {
        const char* name;
        const char* className;
        QRect geometry;
        const char* caption;
    };
    const Component components[] = {
        {"Panel1", "horae::platform::DisplayPanel", {0, 0, 535, 182}, nullptr},
        {"Label4", "QLabel", {32, 192, 151, 13}, "Specified time duration:    "},
        {"ListBox1", "horae::platform::DigitList", {32, 216, 43, 57}, nullptr},
        {"Label1", "QLabel", {79, 240, 26, 13}, "hrs  "},
        {"ListBox2", "horae::platform::DigitList", {120, 216, 43, 57}, nullptr},
        {"Label2", "QLabel", {171, 240, 34, 13}, "mins  "},
        {"ListBox3", "horae::platform::DigitList", {208, 216, 43, 57}, nullptr},
        {"Label3", "QLabel", {260, 240, 15, 13}, "s  "},
        {"CheckBox1", "QCheckBox", {328, 192, 145, 17}, "Sound remind?"},
        {"Button1", "QPushButton", {328, 216, 177, 25}, "Terminate"},
        {"Start", "QPushButton", {328, 248, 177, 25}, "Start"},
    };
    for (const auto& c : components) {
        SCOPED_TRACE(c.name);
        // Found by object name, so a renamed component fails here as well as a missing one.
        auto* widget = form.findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), c.className);
        EXPECT_EQ(widget->geometry(), c.geometry);
        // The panel has a larger font of its own, checked after the loop.
        if (widget != form.Panel1) {
            EXPECT_TRUE(widget->font().bold());
            EXPECT_EQ(widget->font().pixelSize(), 11);
        }
        // The panel has no caption in the table, because what it shows changes.
        if (!c.caption) continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->text(), QString::fromUtf8(c.caption));
        } else {
            // The check box and the push buttons share this base class, so one branch reads the
            // text of both.
            auto* button = qobject_cast<QAbstractButton*>(widget);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        }
        // The substituted font must keep every caption inside its design box.
        EXPECT_LE(widget->sizeHint().width(), c.geometry.width());
        EXPECT_LE(widget->fontMetrics().height(), c.geometry.height());
    }

    EXPECT_EQ(form.Panel1->font().pixelSize(), 140);
    EXPECT_TRUE(form.Panel1->font().bold());
    EXPECT_EQ(form.Panel1->font().family(),
              horae::platform::DesignFont("Times New Roman", 140, true).family());
    EXPECT_EQ(form.Panel1->focusPolicy(), Qt::NoFocus);

    // The hours run from 0 to 24, hence 25 items. That makes 24 h 1 min selectable, which the
    // tests of a failed Start use.
    const std::pair<horae::platform::DigitList*, int> lists[] = {
        {form.ListBox1, 25}, {form.ListBox2, 60}, {form.ListBox3, 60}};
    for (const auto& [list, count] : lists) {
        SCOPED_TRACE(list->objectName().toStdString());
        ASSERT_EQ(list->count(), count);
        for (int i = 0; i < count; ++i) EXPECT_EQ(list->item(i)->text(), QString::number(i));
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 13);
    }
    EXPECT_FALSE(form.CheckBox1->isChecked());

    EXPECT_EQ(form.Timer1->interval(), 200);
    EXPECT_TRUE(timerActiveAtCreation_);
}

TEST_F(CountdownForm, FormSettings) {
    EXPECT_EQ(form.objectName(), "Form1");
    EXPECT_EQ(form.windowTitle(),
              QStringLiteral("Timer - Morvane (E-mail: " HORAE_CONTACT_ADDRESS ")"));
    EXPECT_EQ(form.windowIconText(), horae::platform::Application::Title());
    EXPECT_EQ(form.size(), QSize(536, 293));
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0, 255, 255));
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_FALSE(form.font().bold());
}

// Focus is followed through both states of the form, since starting a run disables the very button
// that has the focus.
TEST_F(CountdownForm, TabCyclesThroughEnabledControlsFromStart) {
    form.show();
    form.activateWindow();
    // Asserted, not just expected: without an active window there is no focus widget, and the key
    // clicks below would be sent to null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Terminate is disabled after start-up, so the keyboard skips it.
    const std::vector<QWidget*> expected = {form.ListBox1, form.ListBox2, form.ListBox3,
                                            form.CheckBox1, form.Start};
    // The walk begins at Start, the last in the order, so the first Tab wraps round to ListBox1.
    ASSERT_EQ(QApplication::focusWidget(), form.Start);
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }

    form.ListBox3->SelectIndex(5);
    form.Start->click();
    ASSERT_EQ(form.Run().Running, 1);
    // Only Terminate is left to take the focus while running.
    EXPECT_EQ(QApplication::focusWidget(), form.Button1);
    // The sound box stays enabled during a run, so Tab goes back and forth between it and
    // Terminate.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.CheckBox1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.Button1);
}

TEST_F(CountdownForm, AfterStartUpShowsZeroTimeOnAqua) {
    EXPECT_EQ(Caption(), "0:00:00");
    EXPECT_EQ(form.Panel1->Color(), TColor::clAqua);
    EXPECT_EQ(form.Run().Running, 0);
    ExpectIdleControls();
    // Ticks without a run must leave the display alone.
    Ticks(5);
    EXPECT_EQ(Caption(), "0:00:00");
}

TEST_F(CountdownForm, RunningCountsDownAndLocksTheLists) {
    StartRun(0, 0, 17);
    // Start itself does not show the new duration; the first tick does.
    EXPECT_EQ(Caption(), "0:00:00");
    EXPECT_EQ(form.Run().Running, 1);
    ExpectRunningControls();
    EXPECT_EQ(form.ListBox3->SelectedIndex(), 17);

    // After 0.2 s, 16.8 s remain, and the fraction is dropped: 0:00:16.
    Tick();
    EXPECT_EQ(Caption(), "0:00:16");
    EXPECT_EQ(form.Panel1->Color(), TColor::clAqua);
    Ticks(5);  // 15.8 s left: the last stretch flashes, yellow on odd ticks, red on even ones
    EXPECT_EQ(Caption(), "0:00:15");
    // Six ticks have been made and the count reads 7, one ahead. The color goes by this count: 7
    // is odd, so yellow; the next is 8, so red.
    EXPECT_EQ(form.Run().TickCount, 7);
    EXPECT_EQ(form.Panel1->Color(), TColor::clYellow);
    Tick();
    EXPECT_EQ(form.Panel1->Color(), TColor::clRed);
    ExpectRunningControls();
}

TEST_F(CountdownForm, StoppedShowsStopOnRedAndOffersTheNextRun) {
    form.CheckBox1->setChecked(true);
    StartRun(0, 0, 17);
    TickToStop();
    // The first tick at or past the duration stops the run.
    EXPECT_GE(form.Run().Elapsed, form.Run().Duration);
    // Times are fractions of a day, so the difference is turned into milliseconds. It has to stay
    // below one tick: 17 s is noticed within 200 ms.
    EXPECT_LT((form.Run().Elapsed - form.Run().Duration) * horae::kMillisecondsPerDay, kTickMs);
    EXPECT_EQ(Caption(), "STOP");
    EXPECT_EQ(form.Panel1->Color(), TColor::clRed);
    EXPECT_EQ(form.Run().Running, 0);
    ExpectIdleControls();
    // Asserted because back() on an empty list is undefined.
    ASSERT_FALSE(beeper.calls.empty());
    EXPECT_EQ(beeper.calls.back(), kStopBeep);
    // Later ticks must not replace STOP.
    Ticks(3);
    EXPECT_EQ(Caption(), "STOP");
}

// The screen is kept awake from Start until Terminate, or until the stop has been shown for a
// minute; the stop is notified with the run's length and the wall time it was shown at.
TEST_F(CountdownForm, ScreenKeptAwakeThroughARunAndAMinuteAfterTheStopWhichIsNotified) {
    using Events = std::vector<std::string>;
    // Takes the message box that the refused Start further down brings up; left open, a modal box
    // would hold that call.
    BoxCloser closer;
    StartRun(0, 5, 0);
    // One event for the whole run: the ticks that follow add none.
    EXPECT_EQ(desktop.events, Events{"awake"});
    Ticks(3);
    form.Button1Click();
    EXPECT_EQ(desktop.events, (Events{"awake", "sleep"}));
    EXPECT_FALSE(form.AwakeTimer->isActive());

    // Cleared between parts, so each comparison covers just the events since.
    desktop.events.clear();
    wallClock.Set(horae::DateTimeToValue(2026, 12, 21, 14, 35, 4, 0));
    StartRun(0, 0, 3);
    // The ticks move clock, not wallClock, so the time of the stop is set by hand. The notice must
    // show this later time, 14:35:07, and not the 14:35:04 of the Start.
    wallClock.Set(horae::DateTimeToValue(2026, 12, 21, 14, 35, 7, 0));
    TickToStop();
    EXPECT_EQ(desktop.events,
              (Events{"awake", "notify STOP: The 0:00:03 countdown ended at 14:35:07."}));
    EXPECT_TRUE(form.AwakeTimer->isActive());
    EXPECT_TRUE(form.AwakeTimer->isSingleShot());
    EXPECT_EQ(form.AwakeTimer->interval(), 60'000);

    // Within that minute a failed Start changes nothing; one that succeeds keeps the screen
    // awake for its run.
    desktop.events.clear();
    // 24 h 1 min cannot be encoded as a time, so this Start is refused.
    StartRun(24, 1, 0);
    ASSERT_EQ(closer.boxes.size(), 1u);
    EXPECT_TRUE(desktop.events.empty());
    EXPECT_TRUE(form.AwakeTimer->isActive());
    // The new run takes over from the minute after the stop: its timer has to be off, or it would
    // let the screen sleep in the middle of the run.
    StartRun(0, 0, 3);
    EXPECT_FALSE(form.AwakeTimer->isActive());
    EXPECT_EQ(desktop.events, Events{"awake"});

    // The minute's end (the timer run short here) lets the screen sleep.
    TickToStop();
    desktop.events.clear();
    // Restarts the same timer with 1 ms in place of a minute; the event has to come through the
    // real event loop, hence the wait.
    form.AwakeTimer->start(1);
    EXPECT_TRUE(WaitFor([&] { return !desktop.events.empty(); }));
    EXPECT_EQ(desktop.events, Events{"sleep"});
}

// A Start with the sound on has the beeper connect, and tells the desktop when no sound server
// answers, once a run; with the sound off the server is not asked about.
TEST_F(CountdownForm, AStartWithTheSoundOnTellsTheDesktopWhenNoSoundServerAnswers) {
    using Events = std::vector<std::string>;
    // Built from the notice's own constants, so a change of wording needs no change here.
    const std::string silent =
        std::string("notify ") + horae::kSilentSummary + ": " + horae::kSilentBody;
    form.CheckBox1->setChecked(true);
    StartRun(0, 5, 0);
    EXPECT_EQ(beeper.prepares, 1);
    EXPECT_EQ(desktop.events, Events{"awake"});
    // The answer arrives after the Start, as from a server that is slow to reply. The second one
    // shows that a run is told of it once.
    form.SoundServerAnswered(false);
    form.SoundServerAnswered(false);
    EXPECT_EQ(desktop.events, (Events{"awake", silent}));
    form.Button1Click();

    // Known not to answer: told at the Start.
    desktop.events.clear();
    // The last answer is kept from run to run, so the notice now comes with the Start itself,
    // without waiting for another.
    StartRun(0, 5, 0);
    EXPECT_EQ(desktop.events, (Events{"awake", silent}));
    form.Button1Click();

    // Answering again, or the sound off: nothing.
    form.SoundServerAnswered(true);
    for (bool sound : {true, false}) {
        form.CheckBox1->setChecked(sound);
        desktop.events.clear();
        // The count is taken before the Start: with the sound on it must rise by one, with it off
        // not at all.
        const int prepares = beeper.prepares;
        StartRun(0, 5, 0);
        EXPECT_EQ(beeper.prepares, prepares + (sound ? 1 : 0));
        EXPECT_EQ(desktop.events, Events{"awake"});
        form.Button1Click();
    }
}

// The first tick finds 0.2 s elapsed against a duration of 0 and stops the run. The sound is on,
// yet no reminder comes before the stop beep.
TEST_F(CountdownForm, ZeroDurationStopsAtTheFirstTick) {
    form.CheckBox1->setChecked(true);
    StartRun(0, 0, 0);
    Tick();
    EXPECT_EQ(Caption(), "STOP");
    EXPECT_EQ(form.Panel1->Color(), TColor::clRed);
    EXPECT_EQ(form.Run().Running, 0);
    EXPECT_EQ(beeper.calls, std::vector<FakeBeeper::Call>{kStopBeep});
    ExpectIdleControls();
}

TEST_F(CountdownForm, TerminateDuringAFlashKeepsItsColorUntilTheNextStart) {
    // One round for each flash color, as Terminate may fall on either.
    for (TColor flash : {TColor::clRed, TColor::clYellow}) {
        SCOPED_TRACE(flash == TColor::clRed ? "red" : "yellow");
        StartRun(0, 0, 17);
        while (form.Panel1->Color() != flash && RemainingSeconds() > 1) Tick();
        // The loop above also ends with a second or less remaining, so a color that does not
        // appear fails here.
        ASSERT_EQ(form.Panel1->Color(), flash);

        form.Button1Click();
        EXPECT_EQ(Caption(), "0:00:00");
        EXPECT_EQ(form.Panel1->Color(), flash);
        EXPECT_EQ(form.Run().Running, 0);
        ExpectIdleControls();
        // With the run over, ticks change neither color nor caption.
        Ticks(10);
        EXPECT_EQ(form.Panel1->Color(), flash);
        EXPECT_EQ(Caption(), "0:00:00");

        StartRun(0, 0, 17);
        EXPECT_EQ(form.Panel1->Color(), TColor::clAqua);
        // Ends the run so that the next round can press Start again.
        form.Button1Click();
    }
}

TEST_F(CountdownForm, SoundBoxIsReadWhenEachBeepIsDue) {
    form.CheckBox1->setChecked(true);
    // A run of 62 s passes the one-minute mark and the last 15 s, so the box can be changed
    // between two groups of reminders.
    StartRun(0, 1, 2);
    while (RemainingSeconds() > 59.5) Tick();
    // Taken at or just below 59.5 s left, when the reminders around one minute are over. The
    // number is checked as a range, because beeps can hold the clock and shift the ticks.
    const int atOneMinute = CountReminders();
    EXPECT_GE(atOneMinute, 4);
    EXPECT_LE(atOneMinute, 6);

    // Unchecked between the groups: the rest of the run, including its stop, has to be silent.
    form.CheckBox1->setChecked(false);
    TickToStop();
    EXPECT_EQ(CountReminders(), atOneMinute);
    EXPECT_EQ(beeper.calls.size(), static_cast<std::size_t>(atOneMinute));  // no stop beep

    // Checked again during a run: the following reminders and the stop beep sound.
    beeper.calls.clear();
    StartRun(0, 0, 17);
    // Two ticks leave 16.6 s, before the reminders of the last stretch, so checking the box now is
    // still in time for them.
    Ticks(2);
    EXPECT_TRUE(beeper.calls.empty());
    form.CheckBox1->setChecked(true);
    TickToStop();
    EXPECT_GE(CountReminders(), 4);
    EXPECT_LE(CountReminders(), 6);
    EXPECT_EQ(beeper.calls.back(), kStopBeep);
}

TEST_F(CountdownForm, FailedStartShowsTheErrorAndLeavesTheStoppedFormAsItWas) {
    // A zero run is the quickest way to a form showing STOP.
    StartRun(0, 0, 0);
    Tick();
    ASSERT_EQ(Caption(), "STOP");
    form.ListBox1->SelectIndex(24);
    form.ListBox2->SelectIndex(1);

    int ticksDuringBox = 0;
    // Counts the real timer's ticks, to show that they go on while the error box is open. With no
    // run going they change nothing on the form.
    QObject::connect(form.Timer1, &QTimer::timeout, [&] { ++ticksDuringBox; });
    form.Timer1->start();
    struct Seen {
        bool box = false;
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        // Starting values such as green and -1 differ from the expected ones, so a field that was
        // not filled in cannot pass.
        TColor color = TColor::clGreen;
        int ticks = 0;
        int running = -1;
    } seen;
    // Start's click returns once the box is closed, so the box is examined from a timer that fires
    // in the box's own event loop. After 700 ms the 200 ms timer has had time for three ticks; two
    // are enough below.
    QTimer::singleShot(700, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Without a box, seen.box stays false and the assertion after the click reports it.
        if (!box) return;
        seen = {true,
                box->text(),
                box->windowTitle(),
                box->icon(),
                box->standardButtons(),
                form.Panel1->Color(),
                ticksDuringBox,
                form.Run().Running};
        // Closes the box, which lets the click below return.
        box->button(QMessageBox::Ok)->click();
    });
    form.Start->click();
    form.Timer1->stop();

    ASSERT_TRUE(seen.box);
    EXPECT_EQ(seen.text, "Invalid argument to time encode.");
    EXPECT_EQ(seen.title, horae::platform::Application::Title());
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    // Start has already put the red panel back to aqua before the error shows. That is not undone:
    // afterwards STOP stands on aqua.
    EXPECT_EQ(seen.color, TColor::clAqua);
    EXPECT_GE(seen.ticks, 2);
    EXPECT_EQ(seen.running, 0);

    EXPECT_EQ(Caption(), "STOP");
    EXPECT_EQ(form.Panel1->Color(), TColor::clAqua);
    EXPECT_EQ(form.Run().Running, 0);
    EXPECT_TRUE(form.Start->isEnabled());
    EXPECT_FALSE(form.Button1->isEnabled());
    EXPECT_TRUE(form.ListBox1->isEnabled());
    // The refused selection stays, so the user can correct it rather than choose again.
    EXPECT_EQ(form.ListBox1->SelectedIndex(), 24);
    EXPECT_EQ(form.ListBox2->SelectedIndex(), 1);
}

// The taskbar button and the stay-on-top state the form asks of the window manager, step by
// step through runs, a minimise and failed Starts.
TEST_F(CountdownForm, TaskbarButtonAndStayOnTopFollowTheRun) {
    BoxCloser closer;
    struct Step {
        const char* what;
        std::function<void()> act;
        // The first value is true when the window is to have no taskbar button, the second when it
        // is to stay on top.
        AskedState asked;
    };
    // The order matters: each step acts on the form as the one before left it. The stop, for
    // instance, comes while the window is minimised, and the restored window keeps its button
    // until it is minimised again.
    const Step steps[] = {
        {"start-up", [] {}, {false, false}},
        {"a failed Start at start-up", [&] { StartRun(24, 5, 0); }, {false, false}},
        {"Start", [&] { StartRun(0, 0, 3); }, {true, false}},
        // Without a button a minimised window could not be brought back; it keeps the button
        // when restored.
        {"minimised during the run", [&] { form.showMinimized(); }, {false, false}},
        {"restored", [&] { form.showNormal(); }, {false, false}},
        {"minimised again", [&] { form.showMinimized(); }, {false, false}},
        {"the stop", [&] { TickToStop(); }, {true, true}},
        {"a failed Start at the stop", [&] { StartRun(24, 5, 0); }, {true, true}},
        {"a Start that succeeds", [&] { StartRun(0, 1, 0); }, {true, false}},
        {"Terminate", [&] { form.Button1->click(); }, {true, false}},
    };
    for (const Step& step : steps) {
        step.act();
        // The window system's answers (a minimise, a restore) arrive as the program's event
        // loop would take them, between one user action and the next.
        QCoreApplication::processEvents();
        EXPECT_EQ(AskedStateOf(form), step.asked) << step.what;
    }
    EXPECT_FALSE(form.isMinimized()) << "the stop brought the window back";
    // Two steps ask for 24 h 5 min, and each must bring up one box.
    ASSERT_EQ(closer.boxes.size(), 2u);
    for (const auto& box : closer.boxes)
        EXPECT_EQ(box.text, QStringLiteral("Invalid argument to time encode."));
}

TEST_F(CountdownForm, PanelFollowsTheWindowSizeAndTheControlsKeepToTheBottom) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect startGeometry = form.Start->geometry();
    const QRect listGeometry = form.ListBox1->geometry();
    const QRect labelGeometry = form.Label4->geometry();
    // The panel is the window less 1 in width and 111 in height: 800 x 500 gives 799 x 389. The
    // last case returns to the design size, so errors that add up over resizes would show.
    const std::pair<QSize, QSize> cases[] = {
        {{800, 500}, {799, 389}}, {{300, 150}, {299, 39}}, {{536, 293}, {535, 182}}};
    for (const auto& [window, panel] : cases) {
        form.resize(window);
        // Waited for, as the new layout may follow the resize only after some events.
        EXPECT_TRUE(WaitFor([&] { return form.Panel1->size() == panel; }))
            << window.width() << "x" << window.height() << ": panel " << form.Panel1->width() << "x"
            << form.Panel1->height();
        EXPECT_EQ(form.Panel1->pos(), QPoint(0, 0));
        // The controls move by the change in height and keep their size: at 500 they go down by
        // 207, at 150 up by 143.
        const int shift = window.height() - 293;
        EXPECT_EQ(form.Start->geometry(), startGeometry.translated(0, shift));
        EXPECT_EQ(form.ListBox1->geometry(), listGeometry.translated(0, shift));
        EXPECT_EQ(form.Label4->geometry(), labelGeometry.translated(0, shift));
        EXPECT_LE(form.Panel1->geometry().bottom(), form.Label4->y()) << "panel above the controls";
    }
}

TEST_F(CountdownForm, DisplayFontGrowsWithThePanelAndFitsItsWidth) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.Panel1->DrawnFont().pixelSize(), 140) << "design size at the design panel";
    // Twice the panel (535 x 182 -> 1070 x 364): twice the size.
    form.resize(535 * 2 + 1, 182 * 2 + 111);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Panel1->height() == 364; }, 2000));
    EXPECT_EQ(form.Panel1->DrawnFont().pixelSize(), 280);
    // Taller but no wider: the width limits it, and the whole text stays inside.
    form.resize(536, 182 * 2 + 111);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Panel1->width() == 535; }, 2000));
    const int fitted = form.Panel1->DrawnFont().pixelSize();
    EXPECT_LT(fitted, 280);
    EXPECT_GE(fitted, 140);
    const QFontMetricsF metrics(form.Panel1->DrawnFont());
    // The tight bounds are relative to the start of the baseline; moved by CaptionOrigin they are
    // in the panel's coordinates and can be compared with its edges.
    const QRectF ink =
        metrics.tightBoundingRect(form.Panel1->Caption()).translated(form.Panel1->CaptionOrigin());
    EXPECT_GE(ink.left(), 0);
    EXPECT_LE(ink.right(), form.Panel1->width());
}

TEST_F(CountdownForm, TwelveHourSettingsShowTheRemainingTimeAsADuration) {
    settings = {"h:mm:ss AMPM", ":", "AM", "PM"};
    // The form was built with the fixture's settings, so creation is run again for the new
    // pattern.
    form.FormCreate();
    EXPECT_EQ(Caption(), "0:00:00");
    StartRun(0, 5, 0);
    Tick();
    // A time of day in this pattern would read 12:04:59 AM; a duration keeps its zero hours and
    // has no mark.
    EXPECT_EQ(Caption(), "0:04:59");
}

// The forms' surfaces are fixed light colors: their text stays black under a dark theme, while
// the lists and buttons keep the theme.
TEST_F(CountdownForm, DarkPaletteKeepsBlackTextOnAqua) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(25, 25, 25));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    // The palette belongs to the whole application, so the old one is kept and put back for the
    // tests that follow.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(dark);
    {
        // A second form is needed, as the fixture's was built before the palette changed. The
        // inner block destroys it before the old palette returns.
        FakeClock darkClock;
        FakeBeeper darkBeeper{&darkClock};
        TForm1 darkForm{darkClock, darkBeeper, settings};
        darkForm.resize(536, 293);
        QImage image(darkForm.size(), QImage::Format_RGB32);
        darkForm.render(&image);
        // Collects the distinct colors inside one widget, whose corner is mapped to the form's
        // coordinates because the whole form was rendered. bottom() and right() belong to the
        // rectangle, hence <=.
        const auto colors = [&](QWidget* w) {
            std::set<QRgb> seen;
            const QRect r(w->mapTo(&darkForm, QPoint(0, 0)), w->size());
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) seen.insert(image.pixel(x, y));
            return seen;
        };
        for (QWidget* w :
             std::initializer_list<QWidget*>{darkForm.Label4, darkForm.Label1, darkForm.Panel1}) {
            const std::set<QRgb> seen = colors(w);
            // Pure black shows that text was drawn dark, and the absence of pure white that the
            // theme's text color did not get in. Blended edge pixels are neither and do not
            // matter.
            EXPECT_TRUE(seen.count(qRgb(0, 0, 0))) << w->objectName().toStdString();
            EXPECT_FALSE(seen.count(qRgb(255, 255, 255))) << w->objectName().toStdString();
        }
        EXPECT_EQ(darkForm.CheckBox1->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        EXPECT_EQ(darkForm.ListBox1->palette().color(QPalette::Base), QColor(25, 25, 25))
            << "the lists keep the theme";
        EXPECT_EQ(darkForm.Start->palette().color(QPalette::ButtonText), QColor(Qt::white));
    }
    QApplication::setPalette(before);
}

TEST_F(CountdownForm, AccessibleNamesRoleAndCues) {
    // The display is named for what it shows, not for its current text, so its name can hold still
    // while the time runs.
    const std::pair<QWidget*, const char*> names[] = {
        {form.ListBox1, "Hours"},         {form.ListBox2, "Minutes"}, {form.ListBox3, "Seconds"},
        {form.Panel1, "Time remaining"},  {form.Start, "Start"},      {form.Button1, "Terminate"},
        {form.CheckBox1, "Sound remind?"}};
    for (const auto& [widget, name] : names) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(iface, nullptr) << name;
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), name);
    }
    QAccessibleInterface* display = QAccessible::queryAccessibleInterface(form.Panel1);
    EXPECT_EQ(display->role(), QAccessible::StaticText);

    // Recording begins before the run, so the count covers the Start as well as the ticks.
    horae::testing::AccessibleEvents events;
    StartRun(0, 6, 0);
    Tick();
    // The value is current at each tick when asked for, though this tick announces nothing: 5:59.8
    // left reads 0:05:59.
    EXPECT_EQ(display->text(QAccessible::Value).toStdString(), "0:05:59");
    TickToStop();
    // One cue each at 5:00, 3:00, 1:00 and 0:15, one at STOP; none on the other ticks.
    EXPECT_EQ(events.Count(form.Panel1, QAccessible::ValueChanged), 5);
    EXPECT_EQ(display->text(QAccessible::Value).toStdString(), "STOP");
    for (const auto& [object, type] : events.events)
        EXPECT_NE(type, QAccessible::NameChanged) << "no name changes on ticks";
}

TEST_F(CountdownForm, StartIsTheDefaultAndHasTheFocusFromLaunch) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(form.Start->isDefault());
    EXPECT_EQ(form.focusWidget(), form.Start);
    EXPECT_TRUE(form.testAttribute(Qt::WA_KeyboardFocusChange)) << "focus frame shown";

    // Return in a list starts the run with the selections made.
    form.ListBox2->SelectIndex(2);
    // The key goes to a list, not to Start: it has to reach the form's default button from there.
    QTest::keyClick(form.ListBox2, Qt::Key_Return);
    EXPECT_EQ(form.Run().Running, 1);
    EXPECT_EQ(form.Run().Minutes, 2);
    // While running, Start is disabled and Return does nothing.
    QTest::keyClick(form.Button1, Qt::Key_Return);
    EXPECT_EQ(form.Run().Running, 1);
}

// Digits typed in quick succession make one number, and a pause begins a new one.
TEST_F(CountdownForm, TypedDigitsSelectAnItem) {
    QTest::keyClicks(form.ListBox3, "17");
    EXPECT_EQ(form.ListBox3->SelectedIndex(), 17);
    // Longer than the pause that ends a number, so the 5 stands alone instead of continuing 17.
    QTest::qWait(600);
    QTest::keyClicks(form.ListBox3, "5");
    EXPECT_EQ(form.ListBox3->SelectedIndex(), 5);
    // No pause is needed here: another list does not take over the 5 just typed.
    QTest::keyClicks(form.ListBox1, "23");
    EXPECT_EQ(form.ListBox1->SelectedIndex(), 23);

    // Calls the handler directly, to show that typed selections reach the run just as chosen ones
    // do.
    form.StartClick();
    EXPECT_EQ(form.Run().Running, 1);
    EXPECT_EQ(form.Run().Hours, 23);
    EXPECT_EQ(form.Run().Seconds, 5);
}

}  // namespace
