// SPDX-License-Identifier: MIT
// tone_cut: cuts a raw recording (s16le, 48000 Hz, mono) into tones and prints one line per tone
// that starts in [FROM_S, TO_S): "start_s length_ms frequency_hz", start in seconds from the
// beginning of the file. Each tone is measured whole, also past TO_S.
//
//   tone_cut [--threshold AMPLITUDE] FILE [FROM_S [TO_S]]
//   tone_cut --self-test
//
// A tone is what tests/rig/tones.h finds: samples above the threshold (default 1 % of full
// scale), short gaps merged, short runs dropped; its frequency from the zero crossings.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "tests/rig/tones.h"

namespace {

using horae::rig::kDefaultThreshold;
using horae::rig::kRate;
using horae::rig::Tone;
using horae::rig::TonesStarting;

// How far before FROM_S the file is read, so that a tone starting just after it is seen whole
// from its true first sample rather than from wherever the reading began.
constexpr std::size_t kLookBack = kRate / 2;

void Print(const std::vector<Tone>& tones) {
    for (const Tone& t : tones) {
        std::printf("%.4f %.1f %.1f\n", t.Start(), t.LengthMs(), t.frequency);
    }
}

std::size_t Samples(double seconds) {
    return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * kRate));
}

// A synthetic signal with known tones (ramped edges, silence between) must come back as stated.
int SelfTest() {
    struct Expected {
        double start_s, length_ms, frequency;
    };
    const Expected played[] = {
        {0.1, 100, 840}, {0.3, 500, 840}, {0.9, 3, 1000}, {1.0, 50, 440}, {1.053, 20, 2000}};
    std::vector<std::int16_t> x(Samples(1.2), 0);
    for (const Expected& c : played) {
        const std::size_t start = Samples(c.start_s);
        const std::size_t count = Samples(c.length_ms / 1000);
        const double ramp = 0.003 * kRate;
        for (std::size_t k = 0; k < count; ++k) {
            const double t = static_cast<double>(k);
            const double edge = std::min({1.0, t / ramp, static_cast<double>(count - k) / ramp});
            x[start + k] = static_cast<std::int16_t>(std::lround(
                12000 * edge * std::sin(2 * std::numbers::pi * c.frequency * t / kRate)));
        }
    }
    // The 3 ms tone is too short to count; the 440 Hz and 2000 Hz ones are 3 ms apart and merge
    // (frequency 0: not checked). Windows take the tones that start in them, measured whole.
    struct Case {
        double from, to;
        std::size_t base;
        std::vector<Expected> want;
    };
    const Case cases[] = {
        {0, 10, 0, {{0.1, 100, 840}, {0.3, 500, 840}, {1.0, 73, 0}}},
        {0.299, 0.301, 0, {{0.3, 500, 840}}},
        {0.3002, 1.0, 0, {}},
        {0, 0.3, 0, {{0.1, 100, 840}}},
        {0.2, 10, Samples(0.2), {{0.3, 500, 840}, {1.0, 73, 0}}},
        {0.2, 10, Samples(0.35), {{1.0, 73, 0}}},
    };
    bool all = true;
    for (const Case& c : cases) {
        const std::vector<std::int16_t> part(x.begin() + static_cast<std::ptrdiff_t>(c.base),
                                             x.end());
        const std::vector<Tone> found =
            TonesStarting(part, c.base, Samples(c.from), Samples(c.to), kDefaultThreshold);
        bool ok = found.size() == c.want.size();
        for (std::size_t k = 0; ok && k < found.size(); ++k) {
            ok = std::abs(found[k].Start() - c.want[k].start_s) < 0.0005 &&
                 std::abs(found[k].LengthMs() - c.want[k].length_ms) < 1 &&
                 (c.want[k].frequency == 0 ||
                  std::abs(found[k].frequency - c.want[k].frequency) < 1);
        }
        if (!ok) {
            std::printf("window [%g, %g) read from %zu: wrong tones:\n", c.from, c.to, c.base);
            Print(found);
        }
        all = all && ok;
    }
    std::puts(all ? "self-test passed" : "self-test FAILED");
    return all ? 0 : 1;
}

int Usage() {
    std::cerr << "usage: tone_cut [--threshold AMPLITUDE] FILE [FROM_S [TO_S]] | --self-test\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--self-test") return SelfTest();
    int threshold = kDefaultThreshold;
    if (args.size() >= 2 && args[0] == "--threshold") {
        threshold = std::atoi(std::string(args[1]).c_str());
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty() || args.size() > 3 || threshold <= 0) return Usage();
    const std::size_t from =
        args.size() >= 2 ? Samples(std::atof(std::string(args[1]).c_str())) : 0;
    const std::size_t to =
        args.size() >= 3 ? Samples(std::atof(std::string(args[2]).c_str())) : SIZE_MAX;

    const std::string file(args[0]);
    if (!std::ifstream(file, std::ios::binary)) {
        std::cerr << "tone_cut: cannot open " << file << "\n";
        return 1;
    }
    const std::size_t base = from > kLookBack ? from - kLookBack : 0;
    const std::vector<std::int16_t> x = horae::rig::ReadSamples(file, base);
    Print(TonesStarting(x, base, from, to, threshold));
    return 0;
}
