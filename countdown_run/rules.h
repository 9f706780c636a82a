// SPDX-License-Identifier: MIT
#pragma once
// Rule tables: when reminders sound and which color the display takes, as data.

#include <cstddef>
#include <optional>
#include <span>

#include "core/colors.h"
#include "time/time_value.h"

namespace horae {

enum class Parity { Any, Odd, Even };

// Applies `color` when low <= Remaining <= high (a missing low: no lower bound) and the tick
// count has the given parity.
struct ColorRule {
    std::optional<TimeValue> low;
    TimeValue high;
    Parity parity;
    TColor color;
};

// A run keeps one bit per reminder mark, and one more for the stop, in 32 bits.
inline constexpr std::size_t kMaxReminderMarks = 31;

// Views of constant tables that live as long as the program.
struct RuleTable {
    std::span<const TimeValue> reminderMarks;  // due when mark <= Remaining < mark + 1 s
    std::optional<TColor> baseColor;           // set at every running tick, or none
    std::span<const ColorRule> colorRules;     // all that hold are applied in order
};

extern const RuleTable FullWindowRules;
extern const RuleTable StripRules;

}  // namespace horae
