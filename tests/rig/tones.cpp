// SPDX-License-Identifier: MIT
#include "tests/rig/tones.h"

#include <fstream>

namespace horae::rig {
namespace {

// Finds tones in two steps: ReadSamples decodes part of a recording, then TonesStarting splits
// those samples into loud runs and measures each. Indices inside the scan are relative to the
// vector, and base turns them into file positions for the window test and the results. Both limits
// here come to 240 samples.
constexpr std::size_t kMinGap = kRate * 5 / 1000;
constexpr std::size_t kMinLength = kRate * 5 / 1000;

// Widens to int before negating, so -32768 gives 32768, which a 16-bit value cannot hold.
int Magnitude(std::int16_t s) { return s < 0 ? -static_cast<int>(s) : s; }

double UpwardCrossingFrequency(const std::vector<std::int16_t>& x, std::size_t first,
                               std::size_t last) {
    double firstCrossing = 0;
    double lastCrossing = 0;
    long crossings = 0;
    for (std::size_t i = first + 1; i <= last; ++i) {
        if (x[i - 1] < 0 && x[i] >= 0) {
            const double a = x[i - 1];
            const double b = x[i];
            // Places the crossing between the two samples by a straight line: a = -300 and b = 100
            // put it 0.75 of a sample after i - 1.
            const double at = static_cast<double>(i - 1) + (-a / (b - a));
            if (crossings == 0) firstCrossing = at;
            lastCrossing = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    // N crossings span N - 1 periods: three, at 10, 110 and 210, give 2 * 48000 / 200 = 480 Hz.
    return static_cast<double>(crossings - 1) * kRate / (lastCrossing - firstCrossing);
}

}  // namespace

std::vector<Tone> TonesStarting(const std::vector<std::int16_t>& x, std::size_t base,
                                std::size_t from, std::size_t to, int threshold) {
    std::vector<Tone> tones;
    std::size_t i = 0;
    const std::size_t n = x.size();
    while (i < n) {
        while (i < n && Magnitude(x[i]) <= threshold) ++i;
        if (i == n) break;
        const std::size_t first = i;
        std::size_t last = i;
        for (; i < n; ++i) {
            if (Magnitude(x[i]) > threshold) {
                // 239 quiet samples still merge; the 240th ends the run, with last left on its
                // final loud sample.
                last = i;
            } else if (i - last >= kMinGap) {
                break;
            }
        }
        // A run starting within the first 240 samples may continue one before base, since a
        // shorter gap would have merged them.
        const bool cut = first < kMinGap && base > 0;
        if (!cut && last - first + 1 >= kMinLength && base + first >= from && base + first < to) {
            tones.push_back({base + first, base + last, UpwardCrossingFrequency(x, first, last)});
        }
    }
    return tones;
}

std::vector<std::int16_t> ReadSamples(const std::string& file, std::size_t first,
                                      std::size_t count) {
    std::ifstream in{file, std::ios::binary};
    std::vector<std::int16_t> x;
    if (!in) return x;
    in.seekg(static_cast<std::streamoff>(first * 2));
    std::vector<char> buffer(1 << 16);
    while (in && x.size() < count) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The final short read ends the loop but its bytes still count; an odd trailing byte is
        // dropped.
        const auto got = static_cast<std::size_t>(in.gcount()) / 2;
        for (std::size_t k = 0; k < got && x.size() < count; ++k) {
            const auto lo = static_cast<std::uint8_t>(buffer[2 * k]);
            const auto hi = static_cast<std::uint8_t>(buffer[2 * k + 1]);
            x.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8))));
        }
    }
    return x;
}

}  // namespace horae::rig
