// SPDX-License-Identifier: MIT
#pragma once
// The size a display caption is drawn at: grown with its panel, shrunk to fit its width. Pure
// arithmetic, so the rules are tested without a font.

namespace horae::platform {

// The pixel size of a caption whose text is textWidth wide at pixel size `size`: `size` when the
// text fits panelWidth, else the largest size at which it would fit if widths scale with the
// size; never larger than `size`, never below 1.
int FittedPixelSize(double textWidth, int size, double panelWidth);

// designSize grown in proportion to the panel's height: designSize at designHeight, twice it at
// twice the height; never below 1.
int GrownPixelSize(int designSize, int designHeight, int height);

}  // namespace horae::platform
