// SPDX-License-Identifier: MIT
#include "time/regional_settings.h"

#include <gtest/gtest.h>
#include <locale.h>

#include "tests/support/scoped_locale.h"

namespace horae {
namespace {

// Follows a locale's time format from the raw strings to finished settings. Tables of format
// strings go through FactsFromFormat, one parameterized test serving both the glibc formats and
// the single-directive cases. LongTimePatternFrom is then checked on facts alone, and
// ReadRegionalSettings on the locale in force, which covers the whole path. The last part changes
// process-wide state, so its fixture restores the locale.
struct FormatCase {
    const char* source;
    const char* tFmt;
    // Matters where tFmt is "%r". For en_GB this string has a marker, yet the expected clock is
    // the 24-hour one, because its tFmt is "%T".
    const char* tFmtAmPm;
    TimeFormatFacts expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in FormatCase's namespace.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.source; }

// The leading :: is needed: inside horae, a plain testing:: would find horae::testing from the
// support header instead of GoogleTest.
class FactsFromFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FactsFromFormatTest, Derives) {
    const FormatCase& c = GetParam();
    const TimeFormatFacts facts = FactsFromFormat(c.tFmt, c.tFmtAmPm);
    EXPECT_EQ(facts.leadingZero, c.expected.leadingZero);
    EXPECT_EQ(facts.twelveHour, c.expected.twelveHour);
    EXPECT_EQ(facts.markerFirst, c.expected.markerFirst);
    EXPECT_EQ(facts.separator, c.expected.separator);
}

// {leadingZero, twelveHour, markerFirst, separator}
// T_FMT and T_FMT_AMPM exactly as glibc 2.36 (Debian 12, locales-all) gives them.
INSTANTIATE_TEST_SUITE_P(
    GlibcLocales, FactsFromFormatTest,
    ::testing::Values(
        FormatCase{"C", "%H:%M:%S", "%I:%M:%S %p", {true, false, false, ":"}},
        FormatCase{"en_US", "%r", "%I:%M:%S %p", {true, true, false, ":"}},
        FormatCase{"en_GB", "%T", "%l:%M:%S %P %Z", {true, false, false, ":"}},
        FormatCase{"de_DE", "%T", "", {true, false, false, ":"}},
        FormatCase{"fi_FI", "%H.%M.%S", "", {true, false, false, "."}},
        FormatCase{"nb_NO", "kl. %H.%M %z", "", {true, false, false, "."}},
        FormatCase{"bg_BG", "%k:%M:%S", "", {false, false, false, ":"}},
        FormatCase{"so_SO", "%l:%M:%S %p", "%l:%M:%S %p", {false, true, false, ":"}},
        FormatCase{"ar_EG", "%Z %I:%M:%S %p", "%Z %I:%M:%S %p", {true, true, false, ":"}},
        FormatCase{"sq_AL", "%I:%M:%S.%p %Z", "%I:%M:%S.%p %Z", {true, true, false, ":"}},
        FormatCase{"zh_HK", "%p %I時%M分%S秒 %Z", "%p %I:%M:%S", {true, true, true, ":"}},
        FormatCase{"ko_KR", "%H시 %M분 %S초", "%p %I시 %M분 %S초", {true, false, false, ":"}},
        FormatCase{"ja_JP", "%H時%M分%S秒", "%p%I時%M分%S秒", {true, false, false, ":"}},
        // %r with no 12-hour format falls back to glibc's "%I:%M:%S %p"
        FormatCase{"gd_GB", "%r", "", {true, true, false, ":"}}));

// Each case isolates one rule. The separator is the text between hour and minute if that is a
// single byte, empty if the two directives touch, and ":" otherwise. A marker makes the clock
// twelve-hour even beside %H. %r in the first string is replaced by the second: "%P %l.%M.%S" has
// its marker before the hour, a space-padded hour and a dot, hence {false, true, true, "."}. A %r
// inside the second string is not expanded again.
INSTANTIATE_TEST_SUITE_P(
    Directives, FactsFromFormatTest,
    ::testing::Values(
        FormatCase{"no padding flag", "%-H:%M:%S", "", {false, false, false, ":"}},
        FormatCase{"space padding flag", "%_H:%M:%S", "", {false, false, false, ":"}},
        FormatCase{"zero padding flag on %k", "%0k:%M:%S", "", {true, false, false, ":"}},
        FormatCase{"no padding on %I", "%-I:%M %p", "", {false, true, false, ":"}},
        FormatCase{"last padding flag wins", "%0-H:%M", "", {false, false, false, ":"}},
        FormatCase{"case flags and width", "%^#3H:%M", "", {true, false, false, ":"}},
        FormatCase{"alternative digits", "%OH:%OM:%OS", "", {true, false, false, ":"}},
        FormatCase{"%R", "%R", "", {true, false, false, ":"}},
        FormatCase{"%r marker first", "%r", "%P %l.%M.%S", {false, true, true, "."}},
        FormatCase{"%P after", "%I:%M %P", "", {true, true, false, ":"}},
        FormatCase{"marker after a zone", "%Z %H:%M %p", "", {true, true, false, ":"}},
        FormatCase{"no separator", "%H%M%S", "", {true, false, false, ""}},
        FormatCase{"space separator", "%H %M", "", {true, false, false, " "}},
        FormatCase{"%% as separator", "%H%%%M", "", {true, false, false, "%"}},
        FormatCase{"longer separator", "%H h %M", "", {true, false, false, ":"}},
        // One character, but two bytes in UTF-8 (U+00B7 middle dot), and two ASCII characters.
        FormatCase{"two-byte separator", "%H\xC2\xB7%M", "", {true, false, false, ":"}},
        FormatCase{"two-character separator", "%H. %M", "", {true, false, false, ":"}},
        FormatCase{"directive between", "%H%Z%M", "", {true, false, false, ":"}},
        FormatCase{"no minutes", "%H h", "", {true, false, false, ":"}},
        FormatCase{"minutes first", "%M:%H", "", {true, false, false, ":"}},
        FormatCase{"no hour", "%M:%S", "", {false, false, false, ":"}},
        FormatCase{"empty", "", "", {false, false, false, ":"}},
        FormatCase{"unfinished directive", "%H:%M%", "", {true, false, false, ":"}},
        FormatCase{"%X within T_FMT", "%X", "", {false, false, false, ":"}},
        FormatCase{"%EX within T_FMT", "%EX", "", {false, false, false, ":"}},
        FormatCase{"%r within T_FMT_AMPM", "%r", "%r", {false, false, false, ":"}}));

// The leading zero picks hh over h, and markerFirst counts only with twelveHour. The pattern is
// written with ":" whatever the separator, which RegionalSettings carries in a field of its own.
TEST(LongTimePatternFrom, BuildsTheSixShapes) {
    struct Case {
        TimeFormatFacts facts;
        const char* expected;
    };
    const Case cases[] = {
        {{false, false, false, ":"}, "h:mm:ss"},     {{true, false, false, ":"}, "hh:mm:ss"},
        {{false, true, false, ":"}, "h:mm:ss AMPM"}, {{true, true, false, ":"}, "hh:mm:ss AMPM"},
        {{false, true, true, ":"}, "AMPM h:mm:ss"},  {{true, true, true, ":"}, "AMPM hh:mm:ss"},
        {{true, false, true, "."}, "hh:mm:ss"},  // no marker on a 24-hour clock; ":" stays
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LongTimePatternFrom(c.facts), c.expected) << c.expected;
    }
}

// Each test leaves the process's locale as it found it.
class LocaleTest : public ::testing::Test {
  private:
    // GoogleTest builds a new fixture for each test, so this is saved before the body runs and
    // restored after it, even when the body returns early.
    horae::testing::ScopedCLocale savedLocale_;
};

TEST_F(LocaleTest, ReadsTheSettingsOfTheLcTimeLocale) {
    struct Case {
        const char* locale;
        RegionalSettings expected;
    };
    const Case cases[] = {
        {"C", {"hh:mm:ss", ":", "AM", "PM"}},
        {"en_US.UTF-8", {"hh:mm:ss AMPM", ":", "AM", "PM"}},
        {"de_DE.UTF-8", {"hh:mm:ss", ":", "", ""}},
        {"fi_FI.UTF-8", {"hh:mm:ss", ".", "", ""}},
        {"so_SO.UTF-8", {"h:mm:ss AMPM", ":", "subaxnimo", "galabnimo"}},
        {"zh_HK.UTF-8", {"AMPM hh:mm:ss", ":", "上午", "下午"}},
    };
    int read = 0;
    for (const Case& c : cases) {
        // A failed setlocale leaves the previous locale in force, so going on would compare this
        // case's expectation with another locale's settings.
        if (setlocale(LC_TIME, c.locale) == nullptr) continue;
        ++read;
        // For so_SO the format "%l:%M:%S %p" gives no leading zero and a marker after the time,
        // hence "h:mm:ss AMPM".
        EXPECT_EQ(ReadRegionalSettings(), c.expected) << c.locale;
    }
    // "C" exists on every system, so a count below two means that no named locale could be loaded
    // and little was tested.
    if (read < 2) GTEST_SKIP() << "locales not installed";
}

}  // namespace
}  // namespace horae
