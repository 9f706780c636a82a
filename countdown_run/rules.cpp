// SPDX-License-Identifier: MIT
#include "countdown_run/rules.h"

#include <cstdint>

namespace horae {

namespace {

TimeValue MinSec(std::uint16_t minutes, std::uint16_t seconds) {
    return MakeTime(0, minutes, seconds, 0);
}

}  // namespace

// Flashes red/yellow around 5:00, 3:00 and 1:00 and through the last 16 s, the last stretch
// with the parity reversed.
const RuleTable FullWindowRules{
    .reminderMarks = {MinSec(5, 0), MinSec(3, 0), MinSec(1, 0), MinSec(0, 15)},
    .baseColor = TColor::clAqua,
    .colorRules =
        {
            {MinSec(4, 59), MinSec(5, 1), Parity::Odd, TColor::clRed},
            {MinSec(4, 59), MinSec(5, 1), Parity::Even, TColor::clYellow},
            {MinSec(2, 59), MinSec(3, 1), Parity::Odd, TColor::clRed},
            {MinSec(2, 59), MinSec(3, 1), Parity::Even, TColor::clYellow},
            {MinSec(0, 59), MinSec(1, 1), Parity::Odd, TColor::clRed},
            {MinSec(0, 59), MinSec(1, 1), Parity::Even, TColor::clYellow},
            {std::nullopt, MinSec(0, 16), Parity::Even, TColor::clRed},
            {std::nullopt, MinSec(0, 16), Parity::Odd, TColor::clYellow},
        },
};

// Lime from 3:00, yellow from 1:00, red/yellow in the last 15 s; no base colour, so a colour
// once set stays.
const RuleTable StripRules{
    .reminderMarks = {MinSec(3, 0), MinSec(1, 0), MinSec(0, 15)},
    .baseColor = std::nullopt,
    .colorRules =
        {
            {std::nullopt, MinSec(3, 0), Parity::Any, TColor::clLime},
            {std::nullopt, MinSec(1, 0), Parity::Any, TColor::clYellow},
            {std::nullopt, MinSec(0, 15), Parity::Even, TColor::clRed},
            {std::nullopt, MinSec(0, 15), Parity::Odd, TColor::clYellow},
        },
};

}  // namespace horae
