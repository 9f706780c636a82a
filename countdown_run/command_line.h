// SPDX-License-Identifier: MIT
#pragma once
// The timers' command line: a duration or a time of day to start counting at once, the sound
// switch and the count past the end.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horae {

// What a timer is asked to do when it starts.
struct TimerOptions {
    std::optional<long> durationSeconds;  // DURATION: start at once for so long
    std::optional<std::time_t> until;     // --until: start at once, until that moment
    std::optional<bool> sound;            // --sound, --no-sound: the reminder switch
    bool overtime = false;                // --overtime: count past the end
};

struct TimerCommand {
    enum class Action { kRun, kHelp, kVersion, kRefuse };
    Action action = Action::kRun;
    TimerOptions options;  // for kRun
    std::string problem;   // for kRefuse: one clause, without the program's name
};

enum class TimerKind { kFullWindow, kStrip };

// Reads the program's own arguments (Qt's are taken out first): at most one DURATION, then
// --until HH:MM[:SS] (or --until=...), --sound, --no-sound (the last of them counts),
// --overtime, -h or --help, --version; "--" ends the options. Help and version win over any
// problem. `now` is when --until is read: a time of day more than a day away (across a clock
// change) is refused.
TimerCommand ReadTimerCommand(const std::vector<std::string>& arguments, std::time_t now);

// What --help prints for the timer called program.
std::string TimerHelp(TimerKind kind, std::string_view program);

}  // namespace horae
