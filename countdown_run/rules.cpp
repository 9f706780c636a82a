// SPDX-License-Identifier: MIT
#include "countdown_run/rules.h"

#include <array>
#include <cstdint>

namespace horae {

namespace {

constexpr TimeValue MinSec(std::uint16_t minutes, std::uint16_t seconds) {
    return MakeTime(0, minutes, seconds, 0);
}

// The whole milliseconds of a table's time, so that its bounds compare exactly.
constexpr std::int64_t Ms(TimeValue value) {
    return static_cast<std::int64_t>(value * kMillisecondsPerDay + 0.5);
}

// Marks in descending order, each a second's window of its own, no more than a run has bits for;
// rules with their bounds in order.
constexpr bool WellFormed(const RuleTable& table) {
    if (table.reminderMarks.size() > kMaxReminderMarks) return false;
    for (std::size_t i = 1; i < table.reminderMarks.size(); ++i) {
        if (Ms(table.reminderMarks[i - 1]) - Ms(table.reminderMarks[i]) < 1'000) return false;
    }
    for (const ColorRule& rule : table.colorRules) {
        if (rule.low && Ms(*rule.low) > Ms(rule.high)) return false;
    }
    return true;
}

constexpr std::array kFullWindowMarks{MinSec(5, 0), MinSec(3, 0), MinSec(1, 0), MinSec(0, 15)};
constexpr std::array kFullWindowColorRules{
    ColorRule{MinSec(4, 59), MinSec(5, 1), Parity::Odd, TColor::clRed},
    ColorRule{MinSec(4, 59), MinSec(5, 1), Parity::Even, TColor::clYellow},
    ColorRule{MinSec(2, 59), MinSec(3, 1), Parity::Odd, TColor::clRed},
    ColorRule{MinSec(2, 59), MinSec(3, 1), Parity::Even, TColor::clYellow},
    ColorRule{MinSec(0, 59), MinSec(1, 1), Parity::Odd, TColor::clRed},
    ColorRule{MinSec(0, 59), MinSec(1, 1), Parity::Even, TColor::clYellow},
    ColorRule{std::nullopt, MinSec(0, 16), Parity::Even, TColor::clRed},
    ColorRule{std::nullopt, MinSec(0, 16), Parity::Odd, TColor::clYellow},
};

constexpr std::array kStripMarks{MinSec(3, 0), MinSec(1, 0), MinSec(0, 15)};
constexpr std::array kStripColorRules{
    ColorRule{std::nullopt, MinSec(3, 0), Parity::Any, TColor::clLime},
    ColorRule{std::nullopt, MinSec(1, 0), Parity::Any, TColor::clYellow},
    ColorRule{std::nullopt, MinSec(0, 15), Parity::Even, TColor::clRed},
    ColorRule{std::nullopt, MinSec(0, 15), Parity::Odd, TColor::clYellow},
};

// Each flash of the full window reaches a second to either side of its mark, so it takes in the
// whole reminder window: rules 2i and 2i+1 (odd and even tick counts) flash around mark i.
constexpr bool FlashesAroundTheMarks() {
    for (std::size_t r = 0; r < 6; ++r) {
        const std::int64_t mark = Ms(kFullWindowMarks[r / 2]);
        const ColorRule& rule = kFullWindowColorRules[r];
        if (Ms(*rule.low) != mark - 1'000 || Ms(rule.high) != mark + 1'000) return false;
    }
    return true;
}
static_assert(FlashesAroundTheMarks());
// The full window's last stretch, 0:16 and below, takes in the whole window of its 0:15 reminder;
// the strip's begins at its 0:15 mark.
static_assert(Ms(kFullWindowColorRules[6].high) == Ms(kFullWindowMarks.back()) + 1'000);
static_assert(Ms(kStripColorRules[2].high) == Ms(kStripMarks.back()));

}  // namespace

// Flashes red/yellow around 5:00, 3:00 and 1:00 and through the last 16 s, the last stretch
// with the parity reversed.
constexpr RuleTable FullWindowRules{
    .reminderMarks = kFullWindowMarks,
    .baseColor = TColor::clAqua,
    .colorRules = kFullWindowColorRules,
};

// Lime from 3:00, yellow from 1:00, red/yellow in the last 15 s; no base color, so a color
// once set stays.
constexpr RuleTable StripRules{
    .reminderMarks = kStripMarks,
    .baseColor = std::nullopt,
    .colorRules = kStripColorRules,
};

static_assert(WellFormed(FullWindowRules));
static_assert(WellFormed(StripRules));

}  // namespace horae
