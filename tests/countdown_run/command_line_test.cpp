// SPDX-License-Identifier: MIT
#include "countdown_run/command_line.h"

#include <gtest/gtest.h>
#include <time.h>

#include <string>
#include <vector>

#include "tests/support/scoped_env.h"

namespace horae {
namespace {

using Action = TimerCommand::Action;

// 10:00:00 UTC on 1 June 2026.
constexpr std::time_t kTen = 1'780'308'000;

// Each row pairs an argument list with every option the command should carry, and the loop checks
// the action first and then the options one by one. An empty optional means the arguments did not
// set that option, which is different from a value of false or 0.
TEST(ReadTimerCommand, ReadsWhatARunIsStartedWith) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<long> duration;
        std::optional<long> untilIn;  // seconds from kTen
        // Empty when neither switch is given, so --no-sound (false) stays distinct from silence on
        // the matter; with both switches the last one wins.
        std::optional<bool> sound;
        bool overtime;
    };
    // A time of day already past means tomorrow's: 9:59 seen from 10:00 is 24 h less 60 s, so
    // 86,340. Two fields are minutes and seconds, so 20:00 is 1200 s, not an evening hour.
    const Case cases[] = {
        {{}, {}, {}, {}, false},
        {{"20m"}, 1200, {}, {}, false},
        {{"0:00:03"}, 3, {}, {}, false},
        {{"--sound", "1h30m"}, 5400, {}, true, false},
        {{"20:00", "--no-sound"}, 1200, {}, false, false},
        {{"--sound", "--no-sound"}, {}, {}, false, false},
        {{"--no-sound", "--sound"}, {}, {}, true, false},
        {{"--overtime", "90s"}, 90, {}, {}, true},
        {{"--until", "10:05"}, {}, 300, {}, false},
        {{"--until=10:05:30", "--overtime", "--sound"}, {}, 330, true, true},
        {{"--until", "9:59"}, {}, 86'340, {}, false},
        {{"--", "5m"}, 300, {}, {}, false},
        {{"  5m "}, 300, {}, {}, false},
    };
    // Times of day are read in the local zone, so it has to be UTC before the first parse for
    // 10:05 to fall 300 s after kTen.
    testing::ScopedEnv tz("TZ", "UTC0");
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.arguments) line += a + " ";
        const TimerCommand command = ReadTimerCommand(c.arguments, kTen);
        ASSERT_EQ(command.action, Action::kRun) << line << command.problem;
        EXPECT_EQ(command.options.durationSeconds, c.duration) << line;
        // The command holds an absolute time; the offset is taken only when one is set, because an
        // empty optional must not be dereferenced.
        EXPECT_EQ(command.options.until ? std::optional<long>(*command.options.until - kTen)
                                        : std::nullopt,
                  c.untilIn)
            << line;
        EXPECT_EQ(command.options.sound, c.sound) << line;
        EXPECT_EQ(command.options.overtime, c.overtime) << line;
    }
}

TEST(ReadTimerCommand, RefusesWithOneClauseNamingTheProblem) {
    struct Case {
        std::vector<std::string> arguments;
        const char* problem;
    };
    // Rows with two faults also fix which one is reported: --bogus=1 before a bare 20 names the
    // option, without its value. A leading dash makes -5m an option, not a negative duration.
    const Case cases[] = {
        {{"20"},
         "'20' has no unit: write 20m for minutes, 20s for seconds or 20:00 for minutes "
         "and seconds"},
        {{"20x"}, "'20x' is not a duration (write it as 20m, 90s, 1h30m, 1:30:00 or 20:00)"},
        {{"25h"}, "'25h' is longer than 24:00:00, the longest run"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-5m"}, "unknown option '-5m'"},
        {{"--bogus=1", "20"}, "unknown option '--bogus'"},
        {{"5m", "10m"}, "one duration only, not '5m' and '10m'"},
        {{"--until"}, "--until needs a time of day (HH:MM or HH:MM:SS)"},
        {{"--until", "25:00"},
         "--until: '25:00' is not a time of day (write it as HH:MM or "
         "HH:MM:SS, 0:00 to 23:59:59)"},
        {{"--until", "10:05", "5m"}, "a duration and --until cannot go together"},
        {{"--sound=yes"}, "--sound takes no value"},
        {{"--overtime=1"}, "--overtime takes no value"},
    };
    testing::ScopedEnv tz("TZ", "UTC0");
    for (const Case& c : cases) {
        const TimerCommand command = ReadTimerCommand(c.arguments, kTen);
        EXPECT_EQ(command.action, Action::kRefuse) << c.problem;
        EXPECT_EQ(command.problem, c.problem);
        // Still checked when the text above differs, since EXPECT does not end the test.
        EXPECT_EQ(command.problem.find('\n'), std::string::npos);
    }
}

TEST(ReadTimerCommand, HelpAndVersionWinOverAnyProblem) {
    struct Case {
        std::vector<std::string> arguments;
        Action action;
    };
    // Help beats version in either order, and both count even with a value attached, where
    // --sound=yes is refused. After -- nothing is an option any more.
    const Case cases[] = {
        {{"--help"}, Action::kHelp},
        {{"-h"}, Action::kHelp},
        {{"20", "--bogus", "--help"}, Action::kHelp},
        {{"--version"}, Action::kVersion},
        {{"--until", "99:99", "--version"}, Action::kVersion},
        {{"--version", "-h"}, Action::kHelp},
        {{"--help=x", "--version=y", "20"}, Action::kHelp},
        {{"--", "--help"}, Action::kRefuse},  // a duration called --help
    };
    // No zone is set because only the action is compared, and 99:99 is no time of day in any zone.
    for (const Case& c : cases) EXPECT_EQ(ReadTimerCommand(c.arguments, kTen).action, c.action);
}

TEST(ReadTimerCommand, RefusesATimeOfDayMoreThanADayAway) {
    // 00:30 CEST on the night the clock goes back: the next 00:20 is 24 h 50 min away.
    testing::ScopedEnv tz("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    const std::time_t now = 1'792'881'000;  // 24 October 2026, 22:30 UTC
    // The clock shows 23 h 50 min between the two times, and the repeated hour adds 60 minutes.
    EXPECT_EQ(ReadTimerCommand({"--until", "00:20"}, now).problem,
              "--until 00:20 is 24:50:00 away across a clock change, longer than 24:00:00, the "
              "longest run");
    // 00:40 is still ahead on the same night, before the change at 3:00, so the wait is a plain
    // 600 s.
    const TimerCommand next = ReadTimerCommand({"--until", "00:40"}, now);
    ASSERT_EQ(next.action, Action::kRun);
    EXPECT_EQ(*next.options.until - now, 600);
}

TEST(TimerHelp, NamesTheProgramTheFormsAndTheKeys) {
    const std::string full = TimerHelp(TimerKind::kFullWindow, "countdown");
    const std::string strip = TimerHelp(TimerKind::kStrip, "countdown_strip");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(full.rfind("Usage: countdown [OPTION...] [DURATION]\n", 0), 0u);
    EXPECT_EQ(strip.rfind("Usage: countdown_strip [OPTION...] [DURATION]\n", 0), 0u);
    for (const std::string* text : {&full, &strip}) {
        for (const char* part :
             {"20m", "1:30:00", "20:00", "--until HH:MM[:SS]", "--sound", "--no-sound",
              "--overtime", "--help", "--version", "-platform", "P or Pause", "+ and -"})
            EXPECT_NE(text->find(part), std::string::npos) << part;
    }
    EXPECT_NE(full.find("F11"), std::string::npos);
    EXPECT_EQ(strip.find("F11"), std::string::npos);
}

}  // namespace
}  // namespace horae
