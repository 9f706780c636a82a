// SPDX-License-Identifier: MIT
// The strip timer's two forms driven by a fake clock: start-up, a run in the strip, the stop
// sequence, and the strip's close requests.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apps/contact_address.h"
#include "apps/countdown_strip/Unit1.h"
#include "apps/countdown_strip/Unit2.h"
#include "apps/countdown_strip/program.h"
#include "countdown_run/notices.h"
#include "platform/forms/widgets.h"
#include "platform/shell/application.h"
#include "platform/shell/application_window.h"
#include "platform/wm/window_manager.h"
#include "tests/support/accessible_events.h"
#include "tests/support/asked_state.h"
#include "tests/support/box_closer.h"
#include "tests/support/centred.h"
#include "tests/support/duration_choice.h"
#include "tests/support/fakes.h"
#include "tests/support/wait_for.h"
#include "time/time_text.h"
#include "time/time_value.h"

// Readable failure messages for the Qt values compared below.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads have to be in the
// namespace of the Qt types, which the macro opens if Qt was built inside one. In the unnamed
// namespace below they would not be picked up.
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << p.x() << "," << p.y(); }
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
QT_END_NAMESPACE

namespace {

using horae::MakeTime;
using horae::TColor;
using horae::testing::AskedState;
using horae::testing::AskedStateOf;
using horae::testing::BoxCloser;
using horae::testing::Choose;
using horae::testing::FakeBeeper;
using horae::testing::FakeClock;
using horae::testing::StartRun;
using horae::testing::WaitFor;
namespace hp = horae::platform;

// The program as main builds it, with the clock and the beeper faked and the timer stopped, so
// that every tick is one the test makes.
struct Program {
    // The body runs after the forms are built, so it can note whether the form had started its
    // timer before stopping it. Without the stop, a test that lets the event loop run would get
    // extra ticks from real time.
    Program() {
        timerWasActive = form1.Timer1->isActive();
        form1.Timer1->stop();
    }

    // The clock moves before the tick, so the handler sees the new time. The handler is called
    // directly, as the stopped timer would have called it.
    void TickAfterMs(double ms) {
        clock.AdvanceMs(ms);
        form1.Timer1Timer();
    }
    // Ticks every 200 ms until the run has stopped; false if it never does.
    bool TickToStop(int maxTicks = 1000) {
        // The default limit covers 1000 x 200 ms = 200 s of ticks. A longer run needs its own
        // limit: 3:30 is 210 s, or 1050 ticks.
        for (int i = 0; i < maxTicks && form1.Run().Running == 1; ++i) TickAfterMs(200);
        // A run that had not started also gives true, without a single tick. Tests in which the
        // Start itself is in doubt check Running == 1 first.
        return form1.Run().Running == 0;
    }
    QString StripText() const { return form2.Panel1->Caption(); }
    TColor StripColor() const { return form2.Panel1->Color(); }

    FakeClock clock{1000.0};
    FakeBeeper beeper{&clock};
    // The application's settings, which a test may change before the run.
    horae::RegionalSettings settings = hp::Application::Settings();
    // Declared after the clock, beeper and settings it is built from, since members are
    // initialised in declaration order and destroyed in reverse. The settings are shared, not
    // copied: a test that assigns p.settings after construction sees the new format in the strip.
    StripProgram program{clock, beeper, settings};
    hp::ApplicationWindow& applicationWindow = program.applicationWindow;
    TForm1& form1 = program.form1;
    TForm2& form2 = program.form2;
    // Set in the constructor, before the timer is stopped; later the timer itself can no longer
    // tell.
    bool timerWasActive = false;
};

// A remaining time as the program writes it, with the application's settings.
QString Text(horae::TimeValue value) {
    // This reads the application's settings, not Program::settings, which is a copy. A test that
    // changes p.settings therefore compares with literal texts instead of calling this.
    return QString::fromStdString(horae::DurationText(value, hp::Application::Settings()));
}

// Measured on the whole screen rather than the work area, and with the window's frame included.
QPoint CentredOnPrimaryScreen(const QWidget& window) {
    return horae::testing::CentredTopLeft(QGuiApplication::primaryScreen()->geometry(),
                                          window.frameGeometry().size());
}

// Object names for findChild. Panel1 is left out because it is not hidden by Start but grows to
// fill the form.
const char* const kChooserControls[] = {"ListBox1", "ListBox2", "ListBox3",  "Label1", "Label2",
                                        "Label3",   "Label4",   "CheckBox1", "Start"};

TEST(StripTimerForms, ComponentsAreThoseOfTheDesign) {
    Program p;
    EXPECT_EQ(p.form1.windowTitle(), QStringLiteral("Timer - Morvane"));
    EXPECT_FALSE(p.form1.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(p.form1.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(p.form1.palette().color(QPalette::Window), hp::ToQColor(TColor::clAqua));

    struct Control {
        const char* name;
        QRect geometry;
        const char* caption;  // nullptr: a list
        // The hour list has 25 entries, 0 to 24, so that a whole day can be chosen; minutes and
        // seconds have 60, 0 to 59. The text of the last entry must be the count less one.
        int items;
    };
    const Control controls[] = {
        {"Label4", {16, 24, 139, 13}, "Specified time duration: ", 0},
        {"ListBox1", {16, 48, 43, 57}, nullptr, 25},
        {"Label1", {63, 72, 22, 13}, "hrs ", 0},
        {"ListBox2", {104, 48, 43, 57}, nullptr, 60},
        {"Label2", {154, 72, 26, 13}, "mins", 0},
        {"ListBox3", {192, 48, 43, 57}, nullptr, 60},
        {"Label3", {242, 72, 11, 13}, "s ", 0},
        {"CheckBox1", {16, 120, 145, 17}, "Sound remind? ", 0},
        {"Start", {48, 152, 177, 25}, "Start", 0},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        auto* widget = p.form1.findChild<QWidget*>(QString::fromLatin1(c.name));
        // An ASSERT leaves the whole test here, since the lines below use the pointer.
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), c.geometry);
        EXPECT_EQ(widget->font().pixelSize(), 11);
        EXPECT_TRUE(widget->font().bold());
        // The class found decides what is compared: a label or button has its caption checked, a
        // list its entries. A null caption in the table is therefore not read as long as that name
        // really is a list.
        if (auto* label = qobject_cast<QLabel*>(widget))
            EXPECT_EQ(label->text(), QString::fromLatin1(c.caption));
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            EXPECT_EQ(button->text(), QString::fromLatin1(c.caption));
        else if (auto* list = qobject_cast<hp::DigitList*>(widget)) {
            ASSERT_EQ(list->count(), c.items);
            EXPECT_EQ(list->item(c.items - 1)->text(), QString::number(c.items - 1));
            EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 13);
        } else
            ADD_FAILURE() << "unexpected class " << widget->metaObject()->className();
    }
    EXPECT_FALSE(p.form1.CheckBox1->isChecked());

    // Before a Start the panel is a 9 pixel sliver at the left edge; Start stretches it over the
    // whole form for the later STOP.
    EXPECT_EQ(p.form1.Panel1->geometry(), QRect(0, 0, 9, 198));
    EXPECT_EQ(p.form1.Panel1->Color(), TColor::clAqua);
    EXPECT_TRUE(p.form1.Panel1->Caption().isEmpty());
    EXPECT_EQ(p.form1.Panel1->font().family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(p.form1.Panel1->font().pixelSize(), 120);
    EXPECT_TRUE(p.form1.Panel1->font().bold());
    EXPECT_EQ(p.form1.Panel1->focusPolicy(), Qt::NoFocus);

    // The keyboard cycles Start, the three lists, the check box.
    std::vector<QString> order;
    // Qt's focus chain is a ring, so the walk from Start comes back to Start. The limit on
    // collected names ends it if the ring should miss its starting point.
    QWidget* w = p.form1.Start;
    do {
        // The chain also holds widgets that Tab skips, such as the panel with its NoFocus policy,
        // and the form itself; these are stepped over without being recorded.
        if ((w->focusPolicy() & Qt::TabFocus) && w->window() == &p.form1 && w != &p.form1)
            order.push_back(w->objectName());
        w = w->nextInFocusChain();
    } while (w != p.form1.Start && order.size() < 50);
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("Start"), QStringLiteral("ListBox1"),
                                           QStringLiteral("ListBox2"), QStringLiteral("ListBox3"),
                                           QStringLiteral("CheckBox1")}));

    EXPECT_TRUE(p.timerWasActive);
    EXPECT_EQ(p.form1.Timer1->interval(), 200);

    EXPECT_TRUE(p.form2.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(p.form2.windowTitle().isEmpty());
    EXPECT_EQ(p.form2.height(), 28);
    EXPECT_EQ(p.form2.Panel1->geometry(), p.form2.rect());
    EXPECT_EQ(p.form2.Panel1->font().family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(p.form2.Panel1->font().pixelSize(), 21);
    EXPECT_TRUE(p.form2.Panel1->font().bold());
    EXPECT_EQ(p.form2.Panel1->palette().color(QPalette::WindowText), hp::ToQColor(TColor::clGreen));
}

TEST(StripTimerForms, AfterStartUpTheChooserIsShownAndTheEmptyStripLiesAlongTheTop) {
    Program p;
    EXPECT_TRUE(p.form1.isVisible());
    for (auto* list : {p.form1.ListBox1, p.form1.ListBox2, p.form1.ListBox3})
        EXPECT_EQ(list->SelectedIndex(), 0);
    EXPECT_FALSE(p.form1.CheckBox1->isChecked());
    EXPECT_EQ(p.form1.Run().Running, 0);

    EXPECT_TRUE(p.form2.isVisible());
    // The strip lies in the work area, the part of the screen that panels and taskbars leave free,
    // and takes its full width at the top.
    const QRect area = hp::WorkArea();
    EXPECT_EQ(p.form2.geometry(), QRect(area.left(), area.top(), area.width(), 28));
    EXPECT_TRUE(p.StripText().isEmpty());
    EXPECT_EQ(p.StripColor(), TColor::clBackground);

    // Visible but minimised: the window is there for its taskbar entry, not to be looked at.
    EXPECT_TRUE(p.applicationWindow.isVisible());
    EXPECT_TRUE(p.applicationWindow.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(p.applicationWindow.windowTitle(), hp::Application::Title());
    // The strip may be the last window to close while a run goes on.
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

TEST(StripTimerForms, StartHidesTheChooserAndCountsDownInTheStrip) {
    Program p;
    StartRun(p.form1, 0, 2, 0);
    EXPECT_FALSE(p.form1.isVisible());
    for (const char* name : kChooserControls)
        EXPECT_TRUE(p.form1.findChild<QWidget*>(QString::fromLatin1(name))->isHidden()) << name;
    EXPECT_EQ(p.form1.Panel1->geometry(), p.form1.rect());
    EXPECT_TRUE(p.form2.isVisible());
    EXPECT_EQ(p.form2.geometry(), TForm2::LaidGeometry());
    // Start writes zero to the strip; the remaining time first appears with the next tick. A test
    // that reads the strip right after StartRun has to expect 0:00:00, whatever duration was
    // chosen.
    EXPECT_EQ(p.StripText(), Text(0));
    EXPECT_EQ(p.form1.Run().Running, 1);
    // The program keeps its taskbar entry while only the strip is visible.
    EXPECT_TRUE(p.applicationWindow.isVisible());

    p.TickAfterMs(1000);
    EXPECT_EQ(p.StripText(), Text(MakeTime(0, 1, 59, 0)));
    EXPECT_EQ(p.StripColor(), TColor::clLime);
}

TEST(StripTimerForms, TwelveHourSettingsShowTheRemainingTimeAsADuration) {
    Program p;
    // Assigned after the program is built and before Start, which is early enough because the
    // texts are formatted from the shared settings during the run.
    p.settings = {"h:mm:ss AMPM", ":", "AM", "PM"};
    StartRun(p.form1, 0, 2, 0);
    // As a time of day under these settings, zero would read 12:00:00 AM, and the 1:58 below would
    // read 12:01:58 AM. A duration must show neither the marker nor the 12.
    EXPECT_EQ(p.StripText(), QStringLiteral("0:00:00"));
    p.TickAfterMs(2000);
    EXPECT_EQ(p.StripText(), QStringLiteral("0:01:58"));
}

TEST(StripTimerForms, AccessibleNamesCuesAndTheDefaultButton) {
    Program p;
    const std::pair<QWidget*, const char*> names[] = {
        {p.form1.ListBox1, "Hours"},           {p.form1.ListBox2, "Minutes"},
        {p.form1.ListBox3, "Seconds"},         {p.form1.Start, "Start"},
        {p.form1.CheckBox1, "Sound remind? "}, {p.form2.Panel1, "Time remaining"}};
    for (const auto& [widget, name] : names) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(iface, nullptr) << name;
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), name);
    }
    EXPECT_TRUE(p.form1.Start->isDefault());
    EXPECT_EQ(p.form1.focusWidget(), p.form1.Start);

    // Created before the run, so that the counts below cover it from its first tick.
    horae::testing::AccessibleEvents events;
    Choose(p.form1, 0, 3, 30);
    // The key goes to a list, not to the button: Return there has to reach the form's default
    // button.
    QTest::keyClick(p.form1.ListBox2, Qt::Key_Return);
    ASSERT_EQ(p.form1.Run().Running, 1) << "Return starts";
    // The run is 210 s long, more than the default 1000 ticks cover.
    ASSERT_TRUE(p.TickToStop(2000));
    // The strip announces 3:00, 1:00 and 0:15; the stop screen announces STOP.
    EXPECT_EQ(events.Count(p.form2.Panel1, QAccessible::ValueChanged), 3);
    EXPECT_EQ(events.Count(p.form1.Panel1, QAccessible::ValueChanged), 1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(p.form1.Panel1)
                  ->text(QAccessible::Value)
                  .toStdString(),
              "STOP");
}

// Steps add up from Start. With 3:02, the ticks at 0.2 s and 1.8 s leave 181.8 s and 180.2 s,
// still the desktop color; the one at 2.2 s leaves 179.8 s and turns lime. With 1:05, 60.2 s left
// is lime and 59.8 s is yellow. The parity in the last stretch counts from Start, not from the
// 0:15 mark: with 0:17 the second tick, at 14.8 s left, is odd and stays yellow.
TEST(StripTimerForms, StripColorFollowsTheRemainingTime) {
    struct Step {
        double afterMs;  // since the previous tick (or Start)
        TColor color;
    };
    struct Case {
        int minutes, seconds;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // Desktop color until 3:00 is left, then lime for good.
        {3, 2, {{200, TColor::clBackground}, {1600, TColor::clBackground}, {400, TColor::clLime}}},
        {2, 0, {{200, TColor::clLime}}},
        {1, 5, {{200, TColor::clLime}, {4600, TColor::clLime}, {400, TColor::clYellow}}},
        // The last 15 s: red at even tick counts, yellow at odd ones.
        {0, 15, {{200, TColor::clRed}, {200, TColor::clYellow}, {200, TColor::clRed}}},
        {0, 17, {{200, TColor::clYellow}, {2000, TColor::clYellow}, {200, TColor::clRed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minutes << " min " << c.seconds << " s");
        // A new program for each case, because Start hides the chooser and the alternation of
        // colors depends on ticks counted from the Start.
        Program p;
        StartRun(p.form1, 0, c.minutes, c.seconds);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            p.TickAfterMs(c.steps[i].afterMs);
            // Compared as integers so that a failure prints the color's number.
            EXPECT_EQ(static_cast<int>(p.StripColor()), static_cast<int>(c.steps[i].color))
                << "step " << i + 1;
        }
    }
}

TEST(StripTimerForms, StopShowsStopCentredAfterTheBeepAndHidesTheStripLast) {
    Program p;
    p.form1.CheckBox1->setChecked(true);
    StartRun(p.form1, 0, 0, 2);

    struct AtBeep {
        bool form1Visible, form2Visible;
        QString caption, panelCaption;
        TColor panelColor;
        QSize outer;
    };
    std::vector<AtBeep> atBeep;
    // The probe looks at both forms in the middle of the beep, a state that is gone when the tick
    // returns. The call is already in the list by then, so back() is the beep being made, and its
    // length tells the stop beep from a reminder.
    p.beeper.probe = [&] {
        if (p.beeper.calls.back().milliseconds != horae::kStopBeepMs) return;
        atBeep.push_back({p.form1.isVisible(), p.form2.isVisible(), p.form1.windowTitle(),
                          p.form1.Panel1->Caption(), p.form1.Panel1->Color(),
                          p.form1.frameGeometry().size()});
    };
    struct AtShow {
        std::size_t beeps;
        bool form2Visible;
        QPoint position, centred;
    };
    std::vector<AtShow> atShow;
    struct ShowProbe : QObject {
        std::function<void()> onShow;
        // An event filter sees Show before the form handles it. Returning false passes every event
        // on, so watching does not change the stop sequence.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show) onShow();
            return false;
        }
    } showProbe;
    showProbe.onShow = [&] {
        atShow.push_back({p.beeper.calls.size(), p.form2.isVisible(),
                          p.form1.frameGeometry().topLeft(), CentredOnPrimaryScreen(p.form1)});
    };
    // Installed after Start has hidden the form, so the one Show expected is that of the stop.
    p.form1.installEventFilter(&showProbe);

    ASSERT_TRUE(p.TickToStop());
    p.form1.removeEventFilter(&showProbe);

    ASSERT_EQ(atBeep.size(), 1u);
    // During the beep the form is still hidden, yet its title, panel and size are already those of
    // the stop screen: it is prepared first, then the beep sounds, then it is shown.
    EXPECT_FALSE(atBeep[0].form1Visible);
    EXPECT_TRUE(atBeep[0].form2Visible);
    EXPECT_EQ(atBeep[0].caption, QStringLiteral("Timer - Morvane (" HORAE_CONTACT_ADDRESS ")"));
    EXPECT_EQ(atBeep[0].panelCaption, QStringLiteral("STOP"));
    EXPECT_EQ(atBeep[0].panelColor, TColor::clRed);
    EXPECT_EQ(atBeep[0].outer, QSize(400, 250));

    ASSERT_EQ(atShow.size(), 1u);
    // The count at the Show equals the final count, so the stop beep came before the window and
    // nothing sounded after it. The strip is still visible at that moment and gone at the end of
    // the tick, which makes it the last to change.
    EXPECT_EQ(atShow[0].beeps, p.beeper.calls.size());
    EXPECT_TRUE(atShow[0].form2Visible);
    EXPECT_EQ(atShow[0].position, atShow[0].centred);

    EXPECT_EQ(p.beeper.calls.back(), (FakeBeeper::Call{840, 500}));
    EXPECT_TRUE(p.form1.isVisible());
    EXPECT_FALSE(p.form2.isVisible());
    EXPECT_EQ(p.form1.Panel1->geometry(), p.form1.rect());
    EXPECT_TRUE(p.applicationWindow.isVisible());

    // Nothing leads to another run: no control is left, and ticks do nothing.
    for (auto* child : p.form1.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != p.form1.Panel1) {
            EXPECT_TRUE(child->isHidden()) << child->objectName().toStdString();
        }
    const std::size_t beeps = p.beeper.calls.size();
    p.TickAfterMs(200);
    EXPECT_EQ(p.beeper.calls.size(), beeps);
    EXPECT_EQ(p.form1.Panel1->Caption(), QStringLiteral("STOP"));

    // The panel keeps filling the window as it is resized.
    p.form1.resize(500, 300);
    EXPECT_EQ(p.form1.Panel1->geometry(), QRect(0, 0, 500, 300));
}

// One run per start of the program: at the STOP window no key or click brings another.
// The screen is kept awake from Start until the stop has been shown for a minute; the stop is
// notified with the run's length and the wall time it was shown at.
TEST(StripTimerForms, ScreenKeptAwakeFromStartUntilAMinuteAfterTheStopWhichIsNotified) {
    using Events = std::vector<std::string>;
    Program p;
    p.settings = {"h:mm:ss", ":", "am", "pm"};
    horae::testing::RecordingDesktop desktop;
    // A second clock, apart from the one that drives the run. Ticks do not move it, so the test
    // sets the end time by hand before the stop; the notice takes its time of day from here and
    // its length from the chosen duration.
    FakeClock wallClock{horae::DateTimeToValue(2026, 12, 21, 9, 5, 0, 0)};
    // Connected before Start, or the "awake" request would go unrecorded.
    p.form1.UseDesktop(desktop, wallClock);
    StartRun(p.form1, 0, 0, 2);
    EXPECT_EQ(desktop.events, Events{"awake"});
    wallClock.Set(horae::DateTimeToValue(2026, 12, 21, 9, 5, 2, 0));
    ASSERT_TRUE(p.TickToStop());
    EXPECT_EQ(desktop.events,
              (Events{"awake", "notify STOP: The 0:00:02 countdown ended at 9:05:02."}));
    EXPECT_TRUE(p.form1.AwakeTimer->isActive());
    EXPECT_TRUE(p.form1.AwakeTimer->isSingleShot());
    EXPECT_EQ(p.form1.AwakeTimer->interval(), 60'000);

    // The minute's end (the timer run short here) lets the screen sleep.
    desktop.events.clear();
    // Restarting with 1 ms replaces the minute. This timer runs in real time, not on the fake
    // clock, so the wait below has to let the event loop run.
    p.form1.AwakeTimer->start(1);
    EXPECT_TRUE(WaitFor([&] { return !desktop.events.empty(); }));
    EXPECT_EQ(desktop.events, Events{"sleep"});
}

// A Start with the sound on has the beeper connect, and tells the desktop when no sound server
// answers.
TEST(StripTimerForms, AStartWithTheSoundOnTellsTheDesktopWhenNoSoundServerAnswers) {
    Program p;
    horae::testing::RecordingDesktop desktop;
    FakeClock wallClock;
    p.form1.UseDesktop(desktop, wallClock);
    p.form1.CheckBox1->setChecked(true);
    StartRun(p.form1, 0, 5, 0);
    EXPECT_EQ(p.beeper.prepares, 1);
    // Stands in for the beeper's report. It comes while the run is still going; SilenceNotice
    // shows nothing for a finding that arrives after the end.
    p.form1.SoundServerAnswered(false);
    EXPECT_EQ(desktop.events,
              (std::vector<std::string>{"awake", std::string("notify ") + horae::kSilentSummary +
                                                     ": " + horae::kSilentBody}));
}

TEST(StripTimerForms, NoKeyOrClickAtTheStopWindowStartsAnotherRun) {
    using Input = std::function<void(QWindow*, QPoint startButton)>;
    // Input goes to the native window rather than to a widget, so Qt itself chooses the focus
    // widget, shortcut or child under the pointer, as with real keys and clicks.
    const struct {
        const char* name;
        Input input;
    } cases[] = {
        {"Space", [](QWindow* w, QPoint) { QTest::keyClick(w, Qt::Key_Space); }},
        {"Return", [](QWindow* w, QPoint) { QTest::keyClick(w, Qt::Key_Return); }},
        {"Enter", [](QWindow* w, QPoint) { QTest::keyClick(w, Qt::Key_Enter); }},
        {"Alt+S", [](QWindow* w, QPoint) { QTest::keyClick(w, Qt::Key_S, Qt::AltModifier); }},
        {"click where Start was",
         [](QWindow* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, {}, at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        StartRun(p.form1, 0, 0, 1);
        ASSERT_TRUE(p.TickToStop());
        p.form1.activateWindow();
        // Without an active window the keys and the shortcut might reach nothing, and the test
        // would pass without having tried them.
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &p.form1; }));

        // The hidden button keeps its geometry, which is relative to the form and so can be used
        // as a position in the window.
        c.input(p.form1.windowHandle(), p.form1.Start->geometry().center());
        QApplication::processEvents();
        EXPECT_EQ(p.form1.Run().Running, 0);
        EXPECT_TRUE(p.form1.isVisible());
        EXPECT_FALSE(p.form2.isVisible());
        EXPECT_EQ(p.form1.Panel1->Caption(), QStringLiteral("STOP"));
    }
}

TEST(StripTimerForms, StopBeepFollowsTheCheckBoxAsSetBeforeStart) {
    for (const bool sound : {false, true}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        Program p;
        p.form1.CheckBox1->setChecked(sound);
        // A run of no length ends at its first tick and passes no reminder mark, so the stop beep
        // is the one sound possible: one call with the box checked, none without.
        StartRun(p.form1, 0, 0, 0);
        p.TickAfterMs(200);
        EXPECT_EQ(p.form1.Run().Running, 0);
        EXPECT_EQ(p.beeper.calls.size(), sound ? 1u : 0u);
        EXPECT_EQ(p.form1.Panel1->Caption(), QStringLiteral("STOP"));
    }
}

TEST(StripTimerForms, ClosingTheStripBeforeStartHidesItUntilStart) {
    Program p;
    // close() returns false because the form refuses the close and hides itself instead, which
    // leaves it ready to be shown by Start.
    EXPECT_FALSE(p.form2.close());
    EXPECT_FALSE(p.form2.isVisible());
    EXPECT_TRUE(p.form1.isVisible());
    EXPECT_TRUE(p.applicationWindow.isVisible());

    StartRun(p.form1, 0, 1, 0);
    EXPECT_TRUE(p.form2.isVisible());
    EXPECT_EQ(p.form2.geometry(), TForm2::LaidGeometry());
    EXPECT_EQ(p.StripText(), Text(0));
}

TEST(StripTimerForms, ClosingTheStripDuringARunLeavesNoEntryButStillEndsWithStop) {
    Program p;
    p.form1.CheckBox1->setChecked(true);
    // Two seconds above the 0:15 mark, so that a reminder is still to come after the strip is
    // closed; the first beep recorded shows that the run went on unseen.
    StartRun(p.form1, 0, 0, 17);
    p.TickAfterMs(200);
    p.form2.close();
    EXPECT_FALSE(p.form2.isVisible());
    // Before a Start the entry survives the closing of the strip; during a run it goes too,
    // leaving no window at all. The program lives on because it does not quit with its last
    // window, and the entry comes back with the stop.
    EXPECT_FALSE(p.applicationWindow.isVisible());
    EXPECT_EQ(p.form1.Run().Running, 1);

    ASSERT_TRUE(p.TickToStop());
    EXPECT_TRUE(p.form1.isVisible());
    EXPECT_EQ(p.form1.Panel1->Caption(), QStringLiteral("STOP"));
    EXPECT_FALSE(p.form2.isVisible());
    EXPECT_TRUE(p.applicationWindow.isVisible());
    ASSERT_FALSE(p.beeper.calls.empty());
    EXPECT_EQ(p.beeper.calls.front(), (FakeBeeper::Call{840, 100}));  // 0:15
    EXPECT_EQ(p.beeper.calls.back(), (FakeBeeper::Call{840, 500}));
}

TEST(StripTimerForms, TheStripGoesBackWhenMoved) {
    Program p;
    p.form2.move(p.form2.x() + 40, p.form2.y() + 60);
    // The move back may come with a later event, so the position is awaited rather than checked at
    // once.
    EXPECT_TRUE(WaitFor([&] { return p.form2.geometry() == TForm2::LaidGeometry(); }))
        << "at " << p.form2.x() << "," << p.form2.y();
}

TEST(StripTimerForms, AFailedStartChangesNothing) {
    Program p;
    // Must exist before the Start: the error box would otherwise wait for a user and hold up the
    // test.
    BoxCloser closer;
    // 24:01:00 is a minute more than the longest run, a whole day. The lists allow the choice, so
    // it is refused when the time is encoded.
    StartRun(p.form1, 24, 1, 0);

    ASSERT_EQ(closer.boxes.size(), 1u);
    EXPECT_EQ(closer.boxes[0].text, QStringLiteral("Invalid argument to time encode."));
    EXPECT_TRUE(p.form1.isVisible());
    for (const char* name : kChooserControls)
        EXPECT_FALSE(p.form1.findChild<QWidget*>(QString::fromLatin1(name))->isHidden()) << name;
    EXPECT_EQ(p.form1.Panel1->geometry(), QRect(0, 0, 9, 198));
    EXPECT_TRUE(p.StripText().isEmpty());
    EXPECT_EQ(p.form1.Run().Running, 0);
}

// The taskbar buttons and the stay-on-top states the forms ask of the window manager: the
// program's entry stands for the main form, the strip is on top from its creation, the stop
// comes on top.
TEST(StripTimerForms, TaskbarButtonsAndStayOnTopFollowTheRun) {
    Program p;
    BoxCloser closer;
    struct Step {
        const char* what;
        std::function<void()> act;
        // The second value is the stay-on-top request: true for the strip in every step, for the
        // main form from the stop on. The first is true for the main form throughout and false for
        // the application window, whose taskbar entry stands for it.
        AskedState form1, form2;
    };
    // The steps share one program and build on each other: the refused Start has to leave the
    // chooser usable for the Start after it.
    const Step steps[] = {
        {"start-up", [] {}, {true, false}, {false, true}},
        {"a failed Start", [&] { StartRun(p.form1, 24, 5, 0); }, {true, false}, {false, true}},
        {"Start", [&] { StartRun(p.form1, 0, 0, 3); }, {true, false}, {false, true}},
        {"the stop", [&] { ASSERT_TRUE(p.TickToStop()); }, {true, true}, {false, true}},
    };
    for (const Step& step : steps) {
        // An ASSERT inside a step returns from its lambda only, so the states are still compared
        // after a run that did not stop.
        step.act();
        EXPECT_EQ(AskedStateOf(p.form1), step.form1) << step.what;
        EXPECT_EQ(AskedStateOf(p.form2), step.form2) << step.what;
        EXPECT_EQ(AskedStateOf(p.applicationWindow), (AskedState{false, false})) << step.what;
    }
    // The one box is that of the refused Start; the other steps must raise none.
    EXPECT_EQ(closer.boxes.size(), 1u);
}

}  // namespace
