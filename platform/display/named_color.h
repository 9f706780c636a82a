// SPDX-License-Identifier: MIT
#pragma once
// The named colours as Qt colours, the system ones resolved for the forms' fixed surfaces.

#include <QColor>

#include "core/colors.h"

namespace horae::platform {

// A named colour; the system colours from the application's palette and desktop colour.
QColor ToQColor(horae::TColor color);

}  // namespace horae::platform
