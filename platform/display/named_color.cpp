// SPDX-License-Identifier: MIT
#include "platform/display/named_color.h"

namespace horae::platform {

QColor ToQColor(horae::TColor color) {
    if (const auto rgb = horae::FixedRgb(color)) return QColor(rgb->red, rgb->green, rgb->blue);
    // Text on the forms' fixed light colors (aqua, red, yellow, lime) keeps the light scheme's
    // black even when the theme is dark, where its window text would be white on aqua.
    if (color == horae::TColor::clWindowText) return QColor(0, 0, 0);
    // X11 keeps no desktop color setting. The light scheme's window color, white, stands in:
    // the strip's green text reads on it (5.1:1), where the classic teal gave 1.1:1.
    return QColor(255, 255, 255);
}

}  // namespace horae::platform
