// SPDX-License-Identifier: MIT
#pragma once
// The named colors the displays use. The system colors (window text, desktop) are resolved
// by the platform layer.

#include <cstdint>
#include <optional>

namespace horae {

enum class TColor {
    clAqua,
    clRed,
    clYellow,
    clLime,
    clGreen,
    clSilver,
    clWindowText,
    clBackground
};

struct Rgb {
    std::uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// The fixed value of a named color; none for the system colors.
constexpr std::optional<Rgb> FixedRgb(TColor color) {
    switch (color) {
        case TColor::clAqua:
            return Rgb{0, 255, 255};
        case TColor::clRed:
            return Rgb{255, 0, 0};
        case TColor::clYellow:
            return Rgb{255, 255, 0};
        case TColor::clLime:
            return Rgb{0, 255, 0};
        case TColor::clGreen:
            return Rgb{0, 128, 0};
        case TColor::clSilver:
            return Rgb{192, 192, 192};
        case TColor::clWindowText:
        case TColor::clBackground:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace horae
