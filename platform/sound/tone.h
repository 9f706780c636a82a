// SPDX-License-Identifier: MIT
#pragma once
// The beep's samples: a sine tone with raised-cosine edges, so that it does not click.

#include <cstdint>
#include <vector>

namespace horae::platform {

inline constexpr std::uint32_t kToneRate = 48000;  // samples per second, one channel
inline constexpr std::uint32_t kToneEdgeSamples = kToneRate / 250;  // 4 ms rise, 4 ms fall
inline constexpr double kToneAmplitude = 0.5 * 32767.0;             // half of full scale

// milliseconds of frequencyHz as signed 16-bit samples at kToneRate, starting at phase 0; each
// edge is kToneEdgeSamples long, or half the tone where it is shorter than two of them.
std::vector<std::int16_t> ToneSamples(unsigned frequencyHz, unsigned milliseconds);

}  // namespace horae::platform
