// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QAccessible>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <string>

#include "apps/clock/Unit1.h"
#include "apps/contact_address.h"
#include "platform/display/display_panel.h"
#include "platform/forms/widgets.h"
#include "platform/shell/application.h"
#include "tests/support/fakes.h"
#include "time/regional_settings.h"
#include "time/time_value.h"

namespace {

using namespace std::chrono_literals;
using horae::MakeTime;
using horae::RegionalSettings;
using horae::TColor;
using horae::TimeValue;
using horae::testing::FakeClock;

// Checks the clock's form against a fake clock: the caption it shows, when its timer ticks, its
// fixed window and panel, and whether the drawn time fits. Each test sets the clock first and then
// builds its own TForm1, because the caption is already made at construction. Later changes to
// clock or settings reach the caption through a tick, either called by hand as Timer1Timer or
// awaited from the real timer. kDay is a whole number, so the time of day that At adds is the only
// fraction.
constexpr TimeValue kDay = 45'900;

TimeValue At(std::uint16_t h, std::uint16_t m, std::uint16_t s, std::uint16_t ms = 0) {
    return kDay + MakeTime(h, m, s, ms);
}

// The marks are fixed to AM and PM; cases that need others build the struct themselves.
RegionalSettings Settings(std::string pattern, std::string separator = ":") {
    return {std::move(pattern), std::move(separator), "AM", "PM"};
}

// Each test starts from "h:mm:ss".
class ClockForm : public ::testing::Test {
  protected:
    FakeClock clock_{At(9, 5, 3)};
    // Forms built from this see later changes to it, which the test of the next tick relies on.
    RegionalSettings settings_ = Settings("h:mm:ss");
};

// The edges are in the table: half past midnight is 12:30 AM, half past noon 12:30 PM,
// 23:59:59.999 is cut to the second rather than rounded up, and an empty separator joins the
// digits.
TEST_F(ClockForm, ShowsTheTimeInTheRegionalPatternFromCreation) {
    struct Case {
        RegionalSettings settings;
        TimeValue now;
        const char* expected;
    };
    const Case cases[] = {
        {Settings("h:mm:ss"), At(9, 5, 3), "9:05:03"},
        {Settings("hh:mm:ss"), At(9, 5, 3), "09:05:03"},
        {Settings("h:mm:ss AMPM"), At(9, 5, 3), "9:05:03 AM"},
        {Settings("h:mm:ss AMPM"), At(0, 30, 0), "12:30:00 AM"},
        {Settings("h:mm:ss AMPM"), At(12, 30, 0), "12:30:00 PM"},
        {Settings("hh:mm:ss AMPM"), At(13, 5, 9), "01:05:09 PM"},
        {Settings("AMPM h:mm:ss"), At(9, 5, 3), "AM 9:05:03"},
        {Settings("AMPM hh:mm:ss"), At(23, 59, 59, 999), "PM 11:59:59"},
        {Settings("hh:mm:ss", "."), At(13, 7, 9), "13.07.09"},
        {Settings("h:mm:ss", ""), At(9, 5, 3), "90503"},
    };
    for (const Case& c : cases) {
        clock_.Set(c.now);
        TForm1 form(clock_, c.settings);
        EXPECT_EQ(form.Panel1->Caption().toStdString(), c.expected) << c.settings.longTimePattern;
    }
}

TEST_F(ClockForm, ClockAndSettingsChangesShowAtTheNextTickAndNotBefore) {
    clock_.Set(At(10, 0, 0, 500));
    TForm1 form(clock_, settings_);
    ASSERT_EQ(form.Panel1->Caption(), "10:00:00");

    clock_.Set(At(9, 0, 0, 700));  // the wall clock put back an hour
    settings_ = Settings("hh:mm:ss", ".");
    EXPECT_EQ(form.Panel1->Caption(), "10:00:00");

    // Called by hand, so no real time passes. At 700 ms past the second, 300 ms remain to the next
    // turn, which the interval checked below must show.
    form.Timer1Timer();
    EXPECT_EQ(form.Panel1->Caption(), "09.00.00");
    // Re-aligned on the clock as it now reads.
    EXPECT_EQ(form.Timer1->Interval(), 300ms + TForm1::kTickAfterTurn);
}

TEST_F(ClockForm, TicksJustAfterTheTurnOfEachSecond) {
    // At 990 ms, 10 ms are left to the turn.
    clock_.Set(At(9, 5, 2, 990));
    TForm1 form(clock_, settings_);
    EXPECT_EQ(form.Panel1->Caption(), "9:05:02");
    EXPECT_TRUE(form.Timer1->IsActive());
    EXPECT_EQ(form.Timer1->Interval(), 10ms + TForm1::kTickAfterTurn);

    // The tick comes by itself soon after the turn; a timer running free from creation at
    // 1000 ms would come a second later.
    clock_.Set(At(9, 5, 3, 1));
    // The wait runs in real time while the fake clock stands still at 9:05:03.001, so the next
    // interval is 1000 - 1 = 999 ms plus the margin.
    QSignalSpy ticks(form.Timer1, &horae::platform::PreciseTimer::timeout);
    QElapsedTimer waited;
    waited.start();
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_LT(waited.elapsed(), 900);
    EXPECT_EQ(form.Panel1->Caption(), "9:05:03");
    EXPECT_EQ(form.Timer1->Interval(), 999ms + TForm1::kTickAfterTurn);
    EXPECT_TRUE(form.Timer1->IsActive());
}

TEST_F(ClockForm, HasTheDesignedWindowAndPanel) {
    TForm1 form(clock_, settings_);
    EXPECT_TRUE(form.isWindow());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Clock (E-mail: " HORAE_CONTACT_ADDRESS ")"));
    EXPECT_EQ(form.windowIconText(), horae::platform::Application::Title());
    EXPECT_EQ(form.size(), QSize(672, 322));
    // A dialog border: fixed size, a close button, no minimise or maximise.
    EXPECT_EQ(form.minimumSize(), QSize(672, 322));
    // Equal minimum and maximum sizes are what fix the window's size.
    EXPECT_EQ(form.maximumSize(), QSize(672, 322));
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(form.autoFillBackground());
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0, 255, 255));

    const auto* panel = form.Panel1;
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 671, 319));
    EXPECT_EQ(panel->Color(), TColor::clAqua);
    EXPECT_EQ(panel->font().family(), "Times New Roman");
    EXPECT_EQ(panel->font().pixelSize(), 173);
    EXPECT_TRUE(panel->font().bold());
    EXPECT_EQ(panel->palette().color(QPalette::WindowText),
              horae::platform::ToQColor(TColor::clWindowText));

    // Size and geometry are compared again because showing a window can lay it out anew.
    form.show();
    EXPECT_EQ(form.size(), QSize(672, 322));
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 671, 319));
}

// The ink of the rendered panel against its aqua fill.
QRect InkBox(horae::platform::DisplayPanel& panel) {
    // RGB32 pixels read back as opaque, so they compare directly with qRgb. Softened glyph edges
    // differ from aqua and count as ink; with no ink the box stays empty.
    QImage image(panel.size(), QImage::Format_RGB32);
    panel.render(&image);
    QRect box;
    const QRgb aqua = qRgb(0, 255, 255);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != aqua) box |= QRect(x, y, 1, 1);
    return box;
}

// The whole text is drawn inside the panel: in 12-hour locales the design size is too wide and
// the largest size that fits is taken; a text that fits keeps the design size.
TEST_F(ClockForm, TimeTextFitsItsPanelWhole) {
    struct Case {
        RegionalSettings settings;
        bool shrinks;
    };
    const Case cases[] = {
        {Settings("h:mm:ss"), false},
        {Settings("h:mm:ss AMPM"), true},
        {{"hh:mm:ss AMPM", ":", "ص", "م"}, true},
        {{"AMPM h:mm:ss", ":", "vormittags", "nachmittags"}, true},
    };
    // A two-digit hour makes even the "h" patterns show six digits.
    clock_.Set(At(10, 37, 55));
    for (const Case& c : cases) {
        TForm1 form(clock_, c.settings);
        auto* panel = form.Panel1;
        const QRect ink = InkBox(*panel);
        const std::string what = panel->Caption().toStdString();
        ASSERT_FALSE(ink.isEmpty()) << what;
        // At least one pixel of fill must stay free on each side, as ink touching the edge could
        // have been cut off. QRect's right() is the last column itself: 670 in a panel 671 wide.
        EXPECT_GT(ink.left(), 0) << what;
        EXPECT_LT(ink.right(), panel->width() - 1) << what;
        EXPECT_GT(ink.top(), 0) << what;
        EXPECT_LT(ink.bottom(), panel->height() - 1) << what;
        if (c.shrinks) {
            EXPECT_LT(panel->DrawnFont().pixelSize(), 173) << what;
            // Guards against shrinking too far: the ink must be wider than 671 * 8 / 10 = 536
            // pixels.
            EXPECT_GT(ink.width(), panel->width() * 8 / 10) << what << ": as large as fits";
        } else {
            EXPECT_EQ(panel->DrawnFont().pixelSize(), 173) << what;
        }
    }
}

// The name stays "Time" for assistive technology, while the changing digits are read as the value.
TEST_F(ClockForm, DisplayIsNamedTime) {
    TForm1 form(clock_, settings_);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(form.Panel1);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Time"));
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("9:05:03"));
}

}  // namespace
