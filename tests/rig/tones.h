// SPDX-License-Identifier: MIT
#pragma once
// Finding tones in a raw recording of the rig's sound (s16le, 48000 Hz, mono): one detector for
// the tone_cut tool and the tests that read the recording themselves.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace horae::rig {

inline constexpr int kRate = 48000;
// 1 % of full scale.
inline constexpr int kDefaultThreshold = 328;

// A run of samples whose magnitude exceeds the threshold, gaps shorter than 5 ms merged (so the
// zero crossings of a sine do not split it); runs shorter than 5 ms are not tones.
struct Tone {
    std::size_t first;  // index in the file of the first sample above the threshold
    std::size_t last;   // index in the file of the last sample above the threshold
    double frequency;   // from the upward zero crossings inside it, interpolated; 0 if under 2

    double Start() const { return static_cast<double>(first) / kRate; }
    double LengthMs() const { return static_cast<double>(last - first + 1) * 1000.0 / kRate; }
};

// The tones in samples (whose first has the index base in the file) that start at a sample index
// in [from, to), each measured whole. A run that touches the start of the data when base > 0 is
// left out: it may have begun before it.
std::vector<Tone> TonesStarting(const std::vector<std::int16_t>& samples, std::size_t base,
                                std::size_t from, std::size_t to,
                                int threshold = kDefaultThreshold);

// Up to count samples of the file from sample index first (fewer where the file ends); none if
// it cannot be read.
std::vector<std::int16_t> ReadSamples(const std::string& file, std::size_t first,
                                      std::size_t count = SIZE_MAX);

}  // namespace horae::rig
