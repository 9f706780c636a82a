// SPDX-License-Identifier: MIT
// The beep's samples, without a sound server: as long as asked, at the frequency asked, and
// faded in and out, measured with the same detector that reads the rig's recording.
#include "platform/sound/tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/rig/tones.h"

namespace horae::platform {
namespace {

int PeakBetween(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int{s[i]}));
    return peak;
}

TEST(ToneSamples, AsLongAndAsHighAsAsked) {
    struct Case {
        unsigned hz, ms;
    };
    for (const Case c : {Case{840, 100}, Case{840, 500}, Case{440, 250}, Case{2000, 30}}) {
        SCOPED_TRACE(::testing::Message() << c.hz << " Hz, " << c.ms << " ms");
        const std::vector<std::int16_t> s = ToneSamples(c.hz, c.ms);
        ASSERT_EQ(s.size(), std::size_t{kToneRate} * c.ms / 1000);
        const auto tones = rig::TonesStarting(s, 0, 0, s.size());
        ASSERT_EQ(tones.size(), 1u) << "one tone, no gap inside";
        EXPECT_NEAR(tones[0].frequency, c.hz, 0.5);
        // Each fade spends about half a millisecond below the detector's threshold (1 % of
        // full scale): a whole 100 ms tone reads 98.96 ms, as the rig's recording shows it.
        EXPECT_LE(tones[0].LengthMs(), c.ms - 0.5);
        EXPECT_GE(tones[0].LengthMs(), c.ms - 1.25);
    }
}

TEST(ToneSamples, RisesAndFallsOverItsEdgesFromAndToSilence) {
    const std::vector<std::int16_t> s = ToneSamples(840, 100);
    const std::size_t n = s.size(), edge = kToneEdgeSamples;
    EXPECT_EQ(s.front(), 0);
    EXPECT_EQ(s.back(), 0);
    const int full = PeakBetween(s, edge, n - edge);
    EXPECT_NEAR(full, kToneAmplitude, 2.0);
    // Each quarter of an edge louder than the one nearer the end, never as loud as the middle.
    for (std::size_t q = 1; q < 4; ++q) {
        SCOPED_TRACE(::testing::Message() << "quarter " << q);
        EXPECT_GT(PeakBetween(s, q * edge / 4, (q + 1) * edge / 4),
                  PeakBetween(s, (q - 1) * edge / 4, q * edge / 4));
        EXPECT_GT(PeakBetween(s, n - (q + 1) * edge / 4, n - q * edge / 4),
                  PeakBetween(s, n - q * edge / 4, n - (q - 1) * edge / 4));
    }
    EXPECT_LT(PeakBetween(s, 0, edge / 2), full / 2);
    EXPECT_LT(PeakBetween(s, n - edge / 2, n), full / 2);
}

TEST(ToneSamples, ShorterThanTwoEdgesFadesOverHalfOfItAndNothingIsLeftForNone) {
    const std::vector<std::int16_t> s = ToneSamples(2000, 5);
    ASSERT_EQ(s.size(), 240u);
    EXPECT_EQ(s.front(), 0);
    EXPECT_EQ(s.back(), 0);
    // Loudest in the middle, where both fades meet.
    EXPECT_GT(PeakBetween(s, 100, 140), PeakBetween(s, 0, 40) * 4);
    EXPECT_GT(PeakBetween(s, 100, 140), PeakBetween(s, 200, 240) * 4);
    EXPECT_TRUE(ToneSamples(840, 0).empty());
}

}  // namespace
}  // namespace horae::platform
