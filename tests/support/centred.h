// SPDX-License-Identifier: MIT
#pragma once
// The centring rule the tests hold windows to.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>

namespace horae::testing {

// Where an outer (frame) rectangle of the given size is centred on the screen: at
// max(0, (screen - outer) / 2) on each axis from the screen's corner.
inline QPoint CentredTopLeft(const QRect& screen, const QSize& outer) {
    return {screen.left() + std::max(0, (screen.width() - outer.width()) / 2),
            screen.top() + std::max(0, (screen.height() - outer.height()) / 2)};
}

}  // namespace horae::testing
