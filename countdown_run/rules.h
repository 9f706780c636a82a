// SPDX-License-Identifier: MIT
#pragma once
// Rule tables: when reminders sound and which colour the display takes, as data.

#include <optional>
#include <vector>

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

struct RuleTable {
    std::vector<TimeValue> reminderMarks;  // due when mark <= Remaining < mark + 1 s
    std::optional<TColor> baseColor;       // set at every running tick, or none
    std::vector<ColorRule> colorRules;     // all that hold are applied in order
};

extern const RuleTable FullWindowRules;
extern const RuleTable StripRules;

}  // namespace horae
