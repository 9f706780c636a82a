// SPDX-License-Identifier: MIT
#include "countdown_run/command_line.h"

#include <cstdio>
#include <initializer_list>

#include "time/time_input.h"

namespace horae {
namespace {

// The parts one after the other. (Appended in order: GCC 12 warns of a false overlap where a
// string is built from a literal on the left, at -O3.)
std::string Join(std::initializer_list<std::string_view> parts) {
    // The parts are views, some of them into temporaries such as the result of Quoted. Those live
    // until the calling expression ends, and their characters are copied here, so the returned
    // text owns everything it holds.
    std::string text;
    for (const std::string_view part : parts) text.append(part);
    return text;
}

std::string Quoted(std::string_view text) { return Join({"'", text, "'"}); }

// h:mm:ss of a whole number of seconds.
std::string Clock(long seconds) {
    // Hours are not wrapped at 24, which the refusal of a wait longer than a day relies on: 90000
    // seconds give 25:00:00.
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

// Starts from a fresh command, so options read before the problem was found do not reach the
// caller.
TimerCommand Refuse(std::string problem) {
    TimerCommand command;
    command.action = TimerCommand::Action::kRefuse;
    command.problem = std::move(problem);
    return command;
}

}  // namespace

TimerCommand ReadTimerCommand(const std::vector<std::string>& arguments, std::time_t now) {
    TimerCommand command;
    std::optional<std::string> problem;  // the first one found
    // Noting a problem does not end the loop: a later --help or --version must still be found, so
    // "--bogus --help" gives help.
    const auto note = [&](std::string text) {
        if (!problem) problem = std::move(text);
    };
    std::optional<std::string> duration, until;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument and a lone "-" count as a DURATION, as does everything after "--",
        // even when it starts with a dash.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            if (duration)
                note(Join(
                    {"one duration only, not ", Quoted(*duration), " and ", Quoted(argument)}));
            else
                duration = argument;
            continue;
        }
        // Without "=", find gives npos and substr takes the whole argument. "--until=" attaches an
        // empty value, which differs from none: the next argument is then not taken as the time.
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const std::optional<std::string> attached =
            equals == std::string::npos ? std::nullopt
                                        : std::optional<std::string>(argument.substr(equals + 1));
        if (name == "--" && !attached) {
            optionsEnded = true;
        } else if (name == "-h" || name == "--help") {
            command.action = TimerCommand::Action::kHelp;
        } else if (name == "--version") {
            // Help wins over version in either order: the branch above overwrites kVersion, and
            // this test keeps kHelp.
            if (command.action != TimerCommand::Action::kHelp)
                command.action = TimerCommand::Action::kVersion;
        } else if (name == "--until") {
            // A repeated --until replaces the earlier one. In the separate form the next argument
            // is taken whatever it looks like, and ++i keeps the loop from reading it again as a
            // DURATION.
            if (attached)
                until = *attached;
            else if (i + 1 < arguments.size())
                until = arguments[++i];
            else
                note("--until needs a time of day (HH:MM or HH:MM:SS)");
            // Skips the check after the chain, which would note an attached time as a value not
            // allowed.
            continue;
        } else if (name == "--sound" || name == "--no-sound" || name == "--overtime") {
            if (attached) {
                note(name + " takes no value");
            } else if (name == "--overtime") {
                command.options.overtime = true;
            } else {
                // Stays unset when neither switch is given, so the caller can tell that from
                // --no-sound.
                command.options.sound = name == "--sound";
            }
            continue;
        } else {
            note(Join({"unknown option ", Quoted(name)}));
            continue;
        }
        if (attached) note(name + " takes no value");
    }
    // Tested before the problem, and before any duration or time is parsed, so "--help 5x" prints
    // help whatever ReadDuration would say of "5x".
    if (command.action != TimerCommand::Action::kRun) return command;
    if (problem) return Refuse(*problem);

    // Only the presence of both counts here; neither text has been parsed yet.
    if (duration && until) return Refuse("a duration and --until cannot go together");
    if (duration) {
        const DurationInput read = ReadDuration(*duration);
        if (!read.error.empty()) return Refuse(read.error);
        command.options.durationSeconds = read.seconds;
    }
    if (until) {
        const TimeOfDayInput read = ReadTimeOfDay(*until);
        if (!read.error.empty()) return Refuse(Join({"--until: ", read.error}));
        const std::time_t target = NextLocalTime(now, read.hours, read.minutes, read.seconds);
        // A wait of exactly the limit passes. The difference is in real seconds, so a clock change
        // in between is counted.
        if (target - now > kLongestDurationSeconds)
            return Refuse(Join({"--until ", *until, " is ", Clock(target - now),
                                " away across a clock change, longer than 24:00:00, the longest "
                                "run"}));
        // Kept as a moment, not a length, which would go stale while the program starts.
        command.options.until = target;
    }
    return command;
}

std::string TimerHelp(TimerKind kind, std::string_view program) {
    // The kind decides only the opening sentence and the closing line on F11 and Escape; the rest
    // is shared, so an option is described once for both timers.
    const bool full = kind == TimerKind::kFullWindow;
    std::string text = Join({"Usage: ", program, " [OPTION...] [DURATION]\n"});
    text += full ? "Count down a chosen time in very large digits, with reminder beeps and a\n"
                   "STOP at the end.\n"
                 : "Count down a chosen time in a strip along the top of the screen, with\n"
                   "reminder beeps and a STOP at the end.\n";
    text +=
        "Without DURATION or --until it waits for a duration to be picked and Start; with\n"
        "either, it shows that duration in the lists and starts at once.\n"
        "\n"
        "DURATION, at most 24:00:00 (a bare number is refused, its unit would be a guess):\n"
        "  20m, 90s, 1h30m, 2m30s   hours (h), minutes (m) and seconds (s), in that order\n"
        "  1:30:00                  hours, minutes and seconds\n"
        "  20:00                    minutes and seconds\n"
        "\n"
        "Options:\n"
        "  --until HH:MM[:SS]  count down to that time of day: today, or tomorrow if it has\n"
        "                      passed; the real time to it, across a clock change too\n"
        "  --sound             check \"Sound remind?\"\n"
        "  --no-sound          leave \"Sound remind?\" unchecked (as without either)\n"
        "  --overtime          after the stop, show by turns STOP and the time since the end\n"
        "  -h, --help          print this help and exit\n"
        "  --version           print the version and exit\n"
        "Qt's own options (-platform, -display, -style, ...) are taken too.\n"
        "\n"
        "Keys during a run: P or Pause pauses and resumes; + and - add or take away a minute.\n";
    if (full) text += "F11 puts the window full screen and back; Escape leaves full screen.\n";
    return text;
}

}  // namespace horae
