// SPDX-License-Identifier: MIT
#include "platform/sound/tone.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace horae::platform {

std::vector<std::int16_t> ToneSamples(unsigned frequencyHz, unsigned milliseconds) {
    const std::size_t count = std::size_t{kToneRate} * milliseconds / 1000;
    // Capped at half the tone so that the two fades never overlap: 10 samples leave at most 5 for
    // each.
    const std::size_t edge = std::min<std::size_t>(kToneEdgeSamples, count / 2);
    std::vector<std::int16_t> samples(count);
    const double step = 2.0 * std::numbers::pi * frequencyHz / kToneRate;
    for (std::size_t i = 0; i < count; ++i) {
        double gain = 1.0;
        const std::size_t fromEdge = std::min(i, count - 1 - i);
        // A raised cosine: fromEdge 0 gives a gain of 0, half of edge gives 0.5. With edge 0 the
        // branch is never taken, so nothing divides by zero.
        if (fromEdge < edge)
            gain = 0.5 * (1.0 - std::cos(std::numbers::pi * static_cast<double>(fromEdge) /
                                         static_cast<double>(edge)));
        samples[i] = static_cast<std::int16_t>(
            std::lround(kToneAmplitude * gain * std::sin(step * static_cast<double>(i))));
    }
    return samples;
}

}  // namespace horae::platform
