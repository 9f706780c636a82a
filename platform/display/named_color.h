// SPDX-License-Identifier: MIT
#pragma once
// The named colors as Qt colors, the system ones resolved for the forms' fixed surfaces.

#include <QColor>

#include "core/colors.h"

namespace horae::platform {

// A named color; the system colors from the application's palette and desktop color.
QColor ToQColor(horae::TColor color);

}  // namespace horae::platform
