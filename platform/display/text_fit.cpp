// SPDX-License-Identifier: MIT
#include "platform/display/text_fit.h"

#include <algorithm>
#include <cmath>

namespace horae::platform {

int FittedPixelSize(double textWidth, int size, double panelWidth) {
    if (textWidth <= panelWidth) return size;
    // Rounding down keeps the scaled width within the panel: 200 wide at size 50 in a panel of 99
    // gives 24.75, so 24. A negative panel width counts as zero and ends at 1.
    const double fitted = std::floor(size * std::max(0.0, panelWidth) / textWidth);
    return std::clamp(static_cast<int>(fitted), 1, std::max(size, 1));
}

int GrownPixelSize(int designSize, int designHeight, int height) {
    if (designHeight <= 0) return designSize;
    // The cast comes first so the division keeps its fraction: 20 designed for 30, now 50 high,
    // gives 33.3, so 33.
    const double grown = std::round(static_cast<double>(designSize) * height / designHeight);
    return std::max(1, static_cast<int>(grown));
}

}  // namespace horae::platform
