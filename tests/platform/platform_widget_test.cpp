// SPDX-License-Identifier: MIT
// The platform layer without a desktop: title rule, fonts and colors, the display panel, the
// digit lists, the error box and the guard, regional settings on a locale change, the beep
// without a sound server, and the window-manager calls as far as Qt sees them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/display_panel.h"
#include "platform/display/text_fit.h"
#include "platform/forms/widgets.h"
#include "platform/shell/application.h"
#include "platform/sound/beep.h"
#include "platform/wm/window_manager.h"
#include "tests/support/accessible_events.h"
#include "tests/support/box_closer.h"
#include "tests/support/centred.h"
#include "tests/support/recreatable_window.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_locale.h"
#include "tests/support/wait_for.h"
#include "time/regional_settings.h"
#include "time/time_value.h"

namespace horae::platform {
namespace {

using horae::testing::BoxCloser;
using horae::testing::RecreatableWindow;
using horae::testing::ScopedEnv;
using horae::testing::SeenBox;
using horae::testing::WaitFor;

// --- Application title -----------------------------------------------------------------------

TEST(TitleFromPath, FileNameCutAtFirstDotRestLowered) {
    // Each row pins one part of the rule: the directory goes first, then everything from the first
    // dot of the file name, and of what remains only the letters after the first are lowered. The
    // first letter is kept as it is, not raised: "cOUNT.Down.exe" is cut to "cOUNT" and becomes
    // "count". In ".hidden" the first dot is the first character, so nothing is left.
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"countdown_strip", "countdown_strip"},
        {"/usr/local/bin/countdown", "countdown"},
        {"Clock.bin", "Clock"},
        {"COUNTDOWN", "Countdown"},
        {"cOUNT.Down.exe", "count"},
        {"./build.d/apps/CountDown", "Countdown"},  // a dot in a directory cuts nothing
        {"/opt/x/.hidden", ""},
        {"/usr/bin/", ""},  // no file name
        {"X", "X"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Application::TitleFromPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.title))
            << c.path;
}

TEST(Application, TitleIsTheTestProgramsName) {
    // The expected text is the name of this test's own executable, so renaming the test program
    // means changing it here. The name has no dot and no capitals and so passes through the title
    // rule unchanged.
    EXPECT_EQ(Application::Title(), QStringLiteral("platform_widget_test"));
    // Qt answers with the application name when no display name has been set, so equality here
    // shows that none was.
    EXPECT_TRUE(QGuiApplication::applicationDisplayName() == QGuiApplication::applicationName())
        << "a display name set would be appended to every window title";
    // The interval separates one typed search text from the next; DigitListTyping::Pause() reads
    // the same value.
    EXPECT_EQ(QApplication::keyboardInputInterval(), 500);
}

// --- Design fonts and colors ------------------------------------------------------------------

TEST(DesignFont, FamiliesResolveToTheirMetricStandIns) {
    // QFontInfo describes the font the system actually matched, not the one asked for. The rows
    // therefore hold only where the Liberation fonts are installed and the font matching maps
    // these two families to them.
    const struct {
        const char* family;
        int height;
        bool bold;
        const char* resolved;
    } cases[] = {
        {"Times New Roman", 140, true, "Liberation Serif"},
        {"Times New Roman", 21, true, "Liberation Serif"},
        {"MS Sans Serif", 11, false, "Liberation Sans"},
        {"MS Sans Serif", 11, true, "Liberation Sans"},
    };
    for (const auto& c : cases) {
        const QFontInfo info(DesignFont(QString::fromUtf8(c.family), c.height, c.bold));
        EXPECT_EQ(info.family(), QString::fromUtf8(c.resolved)) << c.family;
        // The height passed to DesignFont is a pixel size, not a point size, so it does not vary
        // with the screen's resolution.
        EXPECT_EQ(info.pixelSize(), c.height) << c.family;
        EXPECT_EQ(info.bold(), c.bold) << c.family;
    }
}

TEST(ToQColor, NamedAndSystemColors) {
    EXPECT_EQ(ToQColor(TColor::clAqua), QColor(0, 255, 255));
    EXPECT_EQ(ToQColor(TColor::clRed), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(TColor::clYellow), QColor(255, 255, 0));
    // Lime is the full green and clGreen the half-bright one (128), so the two must not be
    // swapped.
    EXPECT_EQ(ToQColor(TColor::clLime), QColor(0, 255, 0));
    EXPECT_EQ(ToQColor(TColor::clGreen), QColor(0, 128, 0));
    // Fixed, whatever the theme: black text on the forms' light colors, a white desktop.
    EXPECT_EQ(ToQColor(TColor::clWindowText), QColor(0, 0, 0));
    EXPECT_EQ(ToQColor(TColor::clBackground), QColor(255, 255, 255));
}

// --- Text size rules -------------------------------------------------------------------------

TEST(FittedPixelSize, KeepsTheSizeThatFitsAndShrinksTheRestInProportion) {
    // A text too wide is scaled by panelWidth / textWidth and the result is rounded down. 140 *
    // 535 / 536 is 139.7: rounding to the nearest would give 140 again, the size that was just
    // found too wide. The result is held at 1 or more, since 10 * 1 / 1000 would otherwise come to
    // 0, which is no usable font size.
    const struct {
        double textWidth;
        int size;
        double panelWidth;
        int expected;
    } cases[] = {
        {400, 140, 535, 140},                  // fits: never grows to fill the panel
        {535, 140, 535, 140},                  // exactly as wide
        {950, 173, 671, 122},                  // the 12-hour clock text: 173 * 671 / 950 = 122.2
        {536, 140, 535, 139},                  // a pixel too wide is a size smaller
        {1000, 10, 1, 1},                      // never below 1
        {100, 28, 0, 1},                       // a panel of no width
        {100, 28, -5, 1},     {0, 21, 0, 21},  // an empty caption keeps its size
    };
    for (const auto& c : cases)
        EXPECT_EQ(FittedPixelSize(c.textWidth, c.size, c.panelWidth), c.expected)
            << c.textWidth << " wide at " << c.size << " in " << c.panelWidth;
}

TEST(GrownPixelSize, GrowsInProportionToThePanelHeight) {
    // The size is designSize * height / designHeight, rounded to the nearest, unlike
    // FittedPixelSize, which rounds down: 140 * 200 / 182 = 153.8 gives 154. A height of 0 would
    // give size 0 and is raised to 1. A design height of 0 means that the font does not grow at
    // all, which also avoids dividing by it.
    const struct {
        int designSize, designHeight, height, expected;
    } cases[] = {
        {140, 182, 182, 140}, {140, 182, 364, 280},
        {140, 182, 91, 70},   {140, 182, 200, 154},  // 153.8 rounded
        {140, 182, 0, 1},     {140, 0, 364, 140},    // no design height: fixed
    };
    for (const auto& c : cases)
        EXPECT_EQ(GrownPixelSize(c.designSize, c.designHeight, c.height), c.expected)
            << c.designSize << " at " << c.designHeight << " -> " << c.height;
}

// --- Display panel ---------------------------------------------------------------------------

// The rectangle of pixels that differ from the fill color.
QRect InkBox(const QImage& image, QColor fill) {
    // Starts as a null rectangle, which leaves the other operand unchanged when united with it. An
    // image of nothing but the fill color therefore returns QRect(), and callers can compare with
    // that or ask isEmpty().
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != fill) box |= QRect(x, y, 1, 1);
    return box;
}

// Compares exactly. The smoothed edge of a letter is a blend of text and fill color and does not
// count, so the caption has to be large or bold enough to have some solid pixels.
bool HasPixel(const QImage& image, QColor color) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color) return true;
    return false;
}

// Draws the panel into an image of its current size, without the panel having to be shown. The
// image is filled with magenta beforehand, a color the panels here do not use, so a pixel the
// painting misses can be found afterwards with HasPixel.
QImage Render(DisplayPanel& panel) {
    QImage image(panel.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    panel.render(&image);
    return image;
}

TEST(DisplayPanel, FillsWithItsColorAndCentresTheCaptionOnTheWBox) {
    DisplayPanel panel;
    panel.resize(300, 120);
    panel.setFont(DesignFont(QStringLiteral("Times New Roman"), 60, true));

    // Neither a color nor a caption has been set yet, so this also pins the defaults: an aqua fill
    // and no text.
    EXPECT_EQ(InkBox(Render(panel), ToQColor(TColor::clAqua)), QRect()) << "empty: all aqua";

    panel.SetColor(TColor::clRed);
    panel.SetCaption(QStringLiteral("W"));
    const QImage w = Render(panel);
    EXPECT_EQ(w.pixelColor(0, 0), QColor(255, 0, 0));
    // The last pixel of a 300 by 120 panel; with the one at (0, 0) it shows that the fill reaches
    // opposite corners.
    EXPECT_EQ(w.pixelColor(299, 119), QColor(255, 0, 0));
    const QRect ink = InkBox(w, QColor(255, 0, 0));
    ASSERT_FALSE(ink.isEmpty());
    // Ink rectangles are whole pixels: their centre may sit half a pixel off either way.
    EXPECT_NEAR(ink.left() + ink.width() / 2.0, 150.0, 2.0) << "across";
    // "W" stands on the baseline and has no part below it, so centring its box puts the middle of
    // its ink at half the panel height, 120 / 2 = 60. Centring the font's full line height, with
    // its room for descenders, would put the ink elsewhere.
    EXPECT_NEAR(ink.top() + ink.height() / 2.0, 60.0, 1.5) << "down";
    // SetFontColor has not been called, so the text takes the palette's window text color.
    EXPECT_TRUE(HasPixel(w, QApplication::palette().color(QPalette::WindowText)));

    // Digits stand on the same baseline as "W": their box is centred on the W box too.
    panel.SetCaption(QStringLiteral("0:04:59"));
    const QRect digits = InkBox(Render(panel), QColor(255, 0, 0));
    EXPECT_NEAR(digits.left() + digits.width() / 2.0, 150.0, 3.0);
    EXPECT_NEAR(digits.bottom(), ink.bottom(), 1.0);
}

TEST(DisplayPanel, CaptionWiderThanThePanelShrinksToFitWhole) {
    DisplayPanel panel;
    panel.resize(120, 80);
    panel.setFont(DesignFont(QStringLiteral("Times New Roman"), 60, true));
    // Five digits, each about half the font size wide, come to some 150 pixels at size 60 even
    // before the colons, so the caption cannot fit into 120.
    panel.SetCaption(QStringLiteral("0:00:00"));
    const QImage image = Render(panel);
    const QRect ink = InkBox(image, ToQColor(TColor::clAqua));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.left(), 0) << "not cut on the left";
    // QRect::right() is the last column inside the rectangle, and the panel's last column is 119.
    // Being strictly less leaves at least one column of fill at the edge, so no stroke runs up
    // against it.
    EXPECT_LT(ink.right(), 119) << "not cut on the right";
    EXPECT_GT(ink.width(), 100) << "as large as fits, not smaller";
    // DrawnFont() is the font after fitting, font() the one that was set. They have to stay apart:
    // if the reduced size were written back, widening the panel could not bring the caption back
    // to 60.
    EXPECT_LT(panel.DrawnFont().pixelSize(), 60);
    EXPECT_EQ(panel.font().pixelSize(), 60) << "the design font is left as it is";
    EXPECT_FALSE(HasPixel(image, Qt::magenta)) << "nothing left unpainted";

    // A caption that fits is drawn at the design size, however wide the panel.
    panel.resize(1000, 80);
    EXPECT_EQ(panel.DrawnFont().pixelSize(), 60);
    // A growing panel grows the font with its height, still within its width.
    panel.SetDesignHeight(80);
    panel.resize(1000, 160);
    EXPECT_EQ(panel.DrawnFont().pixelSize(), 120);
    // The height still asks for 120, but at that size the caption is far wider than 200 pixels.
    // The fit to the width has the last word.
    panel.resize(200, 160);
    EXPECT_LT(panel.DrawnFont().pixelSize(), 120);
    const QRect narrow = InkBox(Render(panel), ToQColor(TColor::clAqua));
    EXPECT_GT(narrow.left(), 0);
    EXPECT_LT(narrow.right(), 199);
}

TEST(DisplayPanel, AfterEachChangeItsLayoutIsThatOfAPanelMadeThatWay) {
    struct State {
        QSize size;
        int pixels;
        int designHeight;
        QString caption;
    };
    // Goes through every setter in a fixed order, the unchanged values included, so the used panel
    // and the new one receive the same calls and can differ only through what the used one kept
    // from earlier states.
    auto apply = [](DisplayPanel& panel, const State& s) {
        panel.resize(s.size);
        panel.setFont(DesignFont(QStringLiteral("Times New Roman"), s.pixels, true));
        panel.SetDesignHeight(s.designHeight);
        panel.SetCaption(s.caption);
    };
    // One panel taken through the states in turn, each compared with a new one.
    const State states[] = {
        {{300, 120}, 60, 0, QStringLiteral("0:04:59")},
        {{300, 120}, 60, 0, QStringLiteral("0:04:58")},
        {{120, 80}, 60, 0, QStringLiteral("0:04:58")},
        {{120, 80}, 60, 0, QStringLiteral("10:00:00")},
        {{120, 80}, 40, 0, QStringLiteral("10:00:00")},
        {{600, 160}, 40, 80, QStringLiteral("10:00:00")},
        {{600, 160}, 40, 80, QStringLiteral("W")},
        {{600, 160}, 40, 80, QString()},
    };
    DisplayPanel panel;
    for (const State& s : states) {
        SCOPED_TRACE((s.caption + QStringLiteral(" at %1 px").arg(s.pixels)).toStdString());
        apply(panel, s);
        DisplayPanel fresh;
        apply(fresh, s);
        EXPECT_EQ(panel.DrawnFont().pixelSize(), fresh.DrawnFont().pixelSize());
        // The size alone is not enough: two captions can be drawn at the same size and still have
        // to start at different places.
        EXPECT_EQ(panel.CaptionOrigin(), fresh.CaptionOrigin());
    }
}

TEST(DisplayPanel, FontColorAndAccessibleName) {
    DisplayPanel panel;
    panel.resize(200, 60);
    panel.setFont(DesignFont(QStringLiteral("Times New Roman"), 40, true));
    panel.SetFontColor(TColor::clGreen);
    panel.SetCaption(QStringLiteral("8:88"));
    EXPECT_TRUE(HasPixel(Render(panel), QColor(0, 128, 0)));
    EXPECT_EQ(panel.Caption(), QStringLiteral("8:88"));
}

TEST(DisplayPanel, IsALabelWhoseValueIsItsCaptionAndAnnouncesOnlyWhenTold) {
    DisplayPanel panel;
    panel.resize(200, 60);
    panel.setAccessibleName(QStringLiteral("Time remaining"));
    // Created only after the accessible name is set, because setting a name sends an accessibility
    // event of its own, which would spoil the count of zero below.
    horae::testing::AccessibleEvents events;
    panel.SetCaption(QStringLiteral("0:04:59"));
    panel.SetCaption(QStringLiteral("0:04:58"));
    panel.SetColor(TColor::clRed);
    EXPECT_EQ(events.events.size(), 0u) << "ordinary ticks tell assistive technology nothing";

    // Qt keeps and owns the interface it returns, so the test does not delete it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&panel);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::StaticText);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Time remaining"));
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("0:04:58"));

    // The value is read from the current caption, so Announce() only has to say that it changed.
    // It must be called after SetCaption, or a screen reader would pick up the old text.
    panel.Announce();
    EXPECT_EQ(events.Count(&panel, QAccessible::ValueChanged), 1);
}

// Counts the paint events of the widget it is installed on. It returns false so that the event
// still reaches the widget and the painting goes on as usual.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST(DisplayPanel, SettingAnEqualCaptionOrColorRepaintsNothing) {
    DisplayPanel panel;
    panel.resize(200, 60);
    panel.SetCaption(QStringLiteral("0:00:00"));
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    PaintCounter counter;
    panel.installEventFilter(&counter);
    // Showing the window causes paints of its own, and some may still be under way once it is
    // exposed. They are let through before the counter is set to zero, so they are not blamed on
    // the setters.
    QTest::qWait(20);
    counter.paints = 0;

    panel.SetCaption(QStringLiteral("0:00:00"));
    // Aqua is the color the panel starts with, so this too is a change to the same value.
    panel.SetColor(TColor::clAqua);
    // A widget's update is only queued and painted later from the event loop. Without this wait
    // the count would be zero even if a repaint had been requested.
    QTest::qWait(50);
    EXPECT_EQ(counter.paints, 0);

    panel.SetCaption(QStringLiteral("0:00:01"));
    EXPECT_TRUE(WaitFor([&] { return counter.paints > 0; }, 2000)) << "caption changed";
    counter.paints = 0;
    panel.SetColor(TColor::clYellow);
    EXPECT_TRUE(WaitFor([&] { return counter.paints > 0; }, 2000)) << "color changed";
    EXPECT_EQ(panel.Color(), TColor::clYellow);
}

// --- Digit lists -----------------------------------------------------------------------------

TEST(DigitList, ItemsSelectionAndItemHeight) {
    // The first argument is the highest number, not the count: 24 gives the items 0 to 24, 25 in
    // all. The second is the height of an item in pixels.
    DigitList list(24, 13);
    ASSERT_EQ(list.count(), 25);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("0"));
    EXPECT_EQ(list.item(24)->text(), QStringLiteral("24"));
    // A new list has nothing selected, and -1 stands for that; it must not be used as a row.
    EXPECT_EQ(list.SelectedIndex(), -1);
    list.SelectIndex(7);
    EXPECT_EQ(list.SelectedIndex(), 7);
    list.SelectIndex(0);
    EXPECT_EQ(list.SelectedIndex(), 0);
    // Selecting 0 after 7 moves the selection rather than adding to it.
    EXPECT_EQ(list.selectedItems().size(), 1);
    EXPECT_EQ(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    list.resize(43, 57);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // Checked after showing, when the list has been laid out. At a height of 57 only about four
    // items of 13 pixels fit, so row 24 also covers an item that is out of view.
    for (int row : {0, 5, 24}) EXPECT_EQ(list.visualItemRect(list.item(row)).height(), 13) << row;
}

// Types into a list of 0 to 59 that is never shown. The digits of one Type() call follow each
// other at once and so form one search text; Pause() ends it.
class DigitListTyping : public ::testing::Test {
  protected:
    void Type(const char* keys) {
        for (const char* k = keys; *k; ++k) QTest::keyClick(&list, *k);
    }
    // Waits 100 ms longer than the interval, 600 in all with the 500 set at start, so a timer that
    // runs a little late does not join the next key to the old text.
    void Pause() { QTest::qWait(QApplication::keyboardInputInterval() + 100); }
    DigitList list{59, 13};
};

TEST_F(DigitListTyping, SelectsTheFirstItemBeginningWithWhatWasTyped) {
    list.SelectIndex(0);
    Type("17");
    EXPECT_EQ(list.SelectedIndex(), 17);
    Pause();
    // The selection is at 17 here. A search going on from the current item would find 18 next; the
    // list has to begin again at the top and find 1.
    Type("1");
    EXPECT_EQ(list.SelectedIndex(), 1) << "afresh after a pause, from the first item";
    // The text is now "11", which selects 11. Were a repeated key taken as "next match", the
    // selection would go from 1 to 10 instead.
    Type("1");
    EXPECT_EQ(list.SelectedIndex(), 11) << "a repeated key is part of the text typed";
    Pause();
    Type("5");
    EXPECT_EQ(list.SelectedIndex(), 5);
    // Joined to the 5 before it, this makes "59", the last item.
    Type("9");
    EXPECT_EQ(list.SelectedIndex(), 59);
    Type("3");
    EXPECT_EQ(list.SelectedIndex(), 59) << "\"593\" begins no item: the selection stays";
    Pause();
    Type("7");
    EXPECT_EQ(list.SelectedIndex(), 7) << "the failed text is forgotten after a pause";
}

// --- Error box and guard ---------------------------------------------------------------------

TEST(ErrorBox, CaptionTitleTextWithFullStopErrorIconOneOk) {
    // Has to exist before the box opens: the box is modal, and nothing else in this test would
    // press its button.
    BoxCloser closer;
    QWidget form;
    form.show();
    Application::ShowError(&form, QStringLiteral("Invalid argument to time encode"));
    ASSERT_EQ(closer.boxes.size(), 1u);
    const SeenBox& box = closer.boxes[0];
    EXPECT_EQ(box.title, Application::Title());
    // The message is passed without a full stop, and the box adds it.
    EXPECT_EQ(box.text, QStringLiteral("Invalid argument to time encode."));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.standardButtons, QMessageBox::Ok);
    EXPECT_EQ(box.buttonCount, 1);
    EXPECT_TRUE(box.modal);
}

TEST(Guard, AnExceptionEndsTheHandlerShowsTheBoxAndTheProgramGoesOn) {
    BoxCloser closer;
    std::vector<int> steps;
    // The guard takes the handler as a callable and runs it at once. A null parent is allowed, for
    // errors that belong to no form.
    Application::Guard(nullptr, [&] {
        steps.push_back(1);
        // Hours end at 23, so this throws and step 2 is never reached. Step 3 shows that the
        // exception stopped at the guard and the caller went on.
        MakeTime(24, 0, 0, 0);
        steps.push_back(2);
    });
    steps.push_back(3);
    EXPECT_EQ(steps, (std::vector<int>{1, 3}));
    ASSERT_EQ(closer.boxes.size(), 1u);
    EXPECT_EQ(closer.boxes[0].text, QStringLiteral("Invalid argument to time encode."));

    // An int is not a std::exception and has no message to show, so the guard needs a catch for
    // everything else, with a fixed text.
    Application::Guard(nullptr, [] { throw 42; });
    ASSERT_EQ(closer.boxes.size(), 2u);
    EXPECT_EQ(closer.boxes[1].text, QStringLiteral("Unknown error."));

    Application::Guard(nullptr, [&] { steps.push_back(4); });
    EXPECT_EQ(steps, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(closer.boxes.size(), 2u) << "no box without an exception";
}

// A form whose first click throws and whose later clicks succeed. The button is a member with the
// form as its parent: members are destroyed before the QWidget base, so the button has left the
// list of children by the time the base deletes them.
class FailingForm : public QWidget {
  public:
    FailingForm() : button(this) {
        ConnectHandler(&button, &QPushButton::clicked, this, &FailingForm::Button1Click);
    }
    void Button1Click() {
        // Counted before the throw, so clicks tells how often the handler was entered and
        // completed how often it reached its end.
        ++clicks;
        if (clicks == 1) throw std::runtime_error("first click fails");
        ++completed;
    }
    QPushButton button;
    int clicks = 0, completed = 0;
};

TEST(ConnectHandler, HandlersRunThroughTheGuard) {
    BoxCloser closer;
    FailingForm form;
    form.show();
    // click() calls the handler directly, so the box of the first click has come and gone before
    // the second one. An exception must not travel through Qt's signal delivery, which is why the
    // guard sits between the signal and the handler.
    form.button.click();
    form.button.click();
    EXPECT_EQ(form.clicks, 2);
    EXPECT_EQ(form.completed, 1);
    ASSERT_EQ(closer.boxes.size(), 1u);
    EXPECT_EQ(closer.boxes[0].text, QStringLiteral("first click fails."));
}

// --- Regional settings -----------------------------------------------------------------------

TEST(Application, ReadsTheRegionalSettingsAtStartAndOnEachLocaleChange) {
    const RegionalSettings& settings = Application::Settings();
    // The application was built from the locale in force: its settings are that locale's.
    EXPECT_EQ(settings, ReadRegionalSettings());
    // A copy, not another reference: the object behind settings is changed by the locale events
    // below, and the last check needs the values from before.
    const RegionalSettings atStart = settings;

    horae::testing::ScopedCLocale savedLocale;
    {
        // LC_ALL overrides LC_TIME, so while it is set the changes made below would have no
        // effect.
        ScopedEnv all("LC_ALL", nullptr);
        // Read through the reference taken before: the one object is updated in place.
        const auto reread = [&settings](const char* locale) {
            ScopedEnv time("LC_TIME", locale);
            // The event queue takes ownership of the event, hence the plain new. sendPostedEvents
            // then delivers it before returning, while LC_TIME still holds the wanted locale; left
            // to the event loop, it would arrive after the variable had been put back.
            QCoreApplication::postEvent(qApp, new QEvent(QEvent::LocaleChange));
            QCoreApplication::sendPostedEvents(qApp, QEvent::LocaleChange);
            // Returned by value, so each result is a snapshot that the next reread leaves alone.
            return settings;
        };
        const RegionalSettings us = reread("en_US.UTF-8");
        // Needs the en_US and de_DE UTF-8 locales to be installed on the machine that runs the
        // test.
        EXPECT_EQ(us.longTimePattern, "hh:mm:ss AMPM");
        EXPECT_EQ(us.amString, "AM");
        const RegionalSettings german = reread("de_DE.UTF-8");
        EXPECT_EQ(german.longTimePattern, "hh:mm:ss");
        // Compares the whole structure, so nothing of the German settings may remain after the
        // change back.
        EXPECT_EQ(reread("en_US.UTF-8"), us);
    }
    // The environment back as it was, one more change leaves the settings as they started.
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::LocaleChange));
    QCoreApplication::sendPostedEvents(qApp, QEvent::LocaleChange);
    EXPECT_EQ(settings, atStart);
}

// --- Beep without a sound server -------------------------------------------------------------

// What a beeper tells of the server's answers, in order.
struct Answers {
    // The callback and Told() both take the mutex, so an answer may arrive on another thread while
    // the test is reading.
    void Watch(PulseBeeper& beeper) {
        beeper.OnAnswer([this](bool answers) {
            const std::lock_guard lock(mutex);
            told.push_back(answers);
        });
    }
    // Returns a copy made under the lock, so the caller can compare it without holding the mutex.
    std::vector<bool> Told() {
        const std::lock_guard lock(mutex);
        return told;
    }
    std::mutex mutex;
    std::vector<bool> told;
};

TEST(PulseBeeper, WithoutASoundServerReturnsAtOnceAndSaysWhyOnce) {
    // Set before the beeper is made, and pointing at a socket that does not exist, so that no
    // server is found even on a machine where one is running.
    ScopedEnv server("PULSE_SERVER", "unix:/nonexistent/horae-test/native");
    PulseBeeper beeper;
    Answers answers;
    answers.Watch(beeper);
    ::testing::internal::CaptureStderr();
    for (unsigned ms : {100u, 500u, 100u}) {
        const auto start = std::chrono::steady_clock::now();
        beeper.Beep(840, ms);
        const auto took = std::chrono::steady_clock::now() - start;
        // The limit lies below the shortest beep of 100 ms, so a call that waited for its tone to
        // end would fail.
        EXPECT_LT(took, std::chrono::milliseconds(50)) << ms << " ms beep";
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Three beeps but one line break: the reason is reported for the first failure and not
    // repeated.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(answers.Told(), std::vector<bool>{false}) << "told once that no server answers";
}

TEST(PulseBeeper, WithoutTheSoundLibraryIsSilentAndSaysSoOnce) {
    // The name of the library is passed in, so its absence can be tested on a machine that has the
    // real one.
    PulseBeeper beeper({}, "libhorae-missing-sound.so.0");
    Answers answers;
    answers.Watch(beeper);
    ::testing::internal::CaptureStderr();
    beeper.Prepare();
    for (unsigned ms : {100u, 500u}) {
        const auto start = std::chrono::steady_clock::now();
        beeper.Beep(840, ms);
        const auto took = std::chrono::steady_clock::now() - start;
        // Silent at once, not after the wait for a tone to start (PulseBeeper::kLimitMs).
        EXPECT_LT(took, std::chrono::milliseconds(25)) << ms << " ms beep";
    }
    // Once loading has failed, a further Prepare() and Beep() neither report again nor give a
    // second answer, as the counts below show.
    beeper.Prepare();
    beeper.Beep(840, 100);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // The search text stops before the closing parenthesis, leaving room for more detail after the
    // library's name.
    EXPECT_NE(said.find("beep: cannot load the sound library (libhorae-missing-sound.so.0"),
              std::string::npos)
        << said;
    EXPECT_EQ(answers.Told(), std::vector<bool>{false});
}

// --- Window-manager calls as Qt sees them ----------------------------------------------------

TEST(WindowManager, StayOnTopChangesTheFlagWithoutRecreatingOrHiding) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Both the QWindow and its native id are remembered. Qt's own setWindowFlags hides a visible
    // window and may create a new native one, and comparing the two afterwards shows that neither
    // happened.
    QWindow* handle = window.windowHandle();
    const WId id = handle->winId();
    SetStayOnTop(&window, true);
    // The widget's own flags have to follow too, not only the state at the window manager;
    // otherwise code asking windowFlags() would get the old answer.
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowHandle(), handle);
    EXPECT_EQ(handle->winId(), id);
    SetStayOnTop(&window, false);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.isVisible());
}

TEST(WindowManager, SkipTaskbarIsKeptPerWindow) {
    RecreatableWindow a;
    QWidget b;
    EXPECT_FALSE(SkipsTaskbar(&a));
    // Set while the window has not been shown yet, so the wish has to be kept until there is a
    // window to apply it to.
    SetSkipTaskbar(&a, true);
    EXPECT_TRUE(SkipsTaskbar(&a));
    EXPECT_FALSE(SkipsTaskbar(&b));
    a.show();
    a.hide();
    a.show();
    EXPECT_TRUE(SkipsTaskbar(&a));
    a.DropNativeWindow();  // the hints stay with the widget
    a.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
    EXPECT_TRUE(SkipsTaskbar(&a));
    // Also has to work on a window that is already visible.
    SetSkipTaskbar(&a, false);
    EXPECT_FALSE(SkipsTaskbar(&a));
}

TEST(WindowManager, CentringRuleOnThePrimaryScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The odd size makes halving the free space leave a remainder. The next two are larger than
    // the screen in one direction, where the free space is negative, and the last one leaves none
    // at all.
    const QSize sizes[] = {{400, 250},
                           {401, 251},
                           {screen.width() + 100, 100},
                           {100, screen.height() + 50},
                           screen.size()};
    for (const QSize size : sizes) {
        QWidget window;
        window.resize(size);
        // Called before the window is shown, when the window manager has not yet added a frame.
        // The check comes after exposure and uses the outer size, frame included.
        CenterOnPrimaryScreen(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QRect outer = window.frameGeometry();
        EXPECT_EQ(outer.topLeft(), testing::CentredTopLeft(screen, outer.size()))
            << size.width() << "x" << size.height() << ": frame at " << outer.x() << ","
            << outer.y();
        EXPECT_EQ(window.size(), size) << "the window keeps its size";
    }
}

// A window manager stand-in: moves the window off its place whenever it is laid there, for as
// many times as it is told to.
class Mover : public QObject {
  public:
    Mover(QWidget* window, int times) : window_(window), times_(times) {
        window_->installEventFilter(this);
    }
    int moves = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Answers only a move that ends at the laid position, that is, a correction. Its own move
        // ends at (10 + 30, 20 + 40) = (40, 60) and the test's at (0, 0), so neither sets it off
        // again.
        if (event->type() == QEvent::Move && moves < times_ && window_->pos() == kLaid.topLeft()) {
            ++moves;
            // Put off to the event loop so that the window is not moved again while its move event
            // is still being handled. With window_ as context, the call is dropped if the window
            // goes first.
            QTimer::singleShot(0, window_,
                               [this] { window_->move(kLaid.topLeft() + QPoint(30, 40)); });
        }
        return false;
    }

  public:
    static constexpr QRect kLaid{10, 20, 300, 28};

  private:
    QWidget* window_;
    int times_;
};

TEST(WindowManager, GeometryKeeperUndoesMovesUpToItsLimit) {
    // Read from the class, so the cases on both sides of the limit move with it.
    constexpr int kMax = GeometryKeeper::kMaxCorrections;
    const struct {
        int moves;  // by the window manager in a row, each answering the last correction
        bool laidInTheEnd;
    } cases[] = {{2, true}, {kMax, true}, {kMax + 1, false}, {100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.moves << " moves");
        QWidget window(nullptr, Qt::FramelessWindowHint);
        auto* keeper = new GeometryKeeper(&window, [] { return Mover::kLaid; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.geometry(), Mover::kLaid) << "laid as it shows";
        EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "a fixed size";

        // Installed after the window has been laid, so that first placing is not answered. The
        // test makes the first move itself, which leaves c.moves - 1 for the mover.
        Mover mover(&window, c.moves - 1);
        window.move(0, 0);  // the first move
        // The mover can answer no more often than the keeper corrects. For 2 moves that is 1
        // answer; for kMax + 1 and for 100 it is kMax, because after the last allowed correction
        // nothing brings the window back to where the mover reacts.
        const int answered = std::min(c.moves - 1, kMax);
        EXPECT_TRUE(horae::testing::WaitFor([&] { return mover.moves == answered; }));
        if (c.laidInTheEnd) {
            EXPECT_TRUE(horae::testing::WaitFor([&] { return window.geometry() == Mover::kLaid; }));
        } else {
            // Given up after the limit: the window stays where it was last put.
            const QPoint away = Mover::kLaid.topLeft() + QPoint(30, 40);
            EXPECT_TRUE(horae::testing::WaitFor([&] { return window.pos() == away; }));
            // Gives a late correction time to arrive, so that the check shows the keeper has
            // stopped and is not merely slow.
            QTest::qWait(50);
            EXPECT_EQ(window.pos(), away);
            EXPECT_EQ(mover.moves, kMax);
            // Laid again by the form (the work area changed), it is corrected again.
            keeper->Lay();
            EXPECT_EQ(window.geometry(), Mover::kLaid);
            window.move(0, 0);
            EXPECT_TRUE(horae::testing::WaitFor([&] { return window.geometry() == Mover::kLaid; }));
        }
    }
}

TEST(WindowManager, AMinimisedWindowIsShownNormalAgain) {
    QWidget window;
    // Set up before the window is first shown, and it stays in force for later changes of state.
    UndoMinimise(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.showMinimized();
    // The change of state comes through events, so the window may be minimised for a moment before
    // it is restored.
    EXPECT_TRUE(horae::testing::WaitFor([&] { return !window.isMinimized(); }));
    EXPECT_TRUE(window.isVisible());
}

TEST(WindowManager, WorkAreaIsThePrimaryScreensAvailableGeometry) {
    EXPECT_EQ(WorkArea(), QGuiApplication::primaryScreen()->availableGeometry());
    // Without this, two empty rectangles would satisfy the comparison above.
    EXPECT_FALSE(WorkArea().isEmpty());
}

}  // namespace
}  // namespace horae::platform
