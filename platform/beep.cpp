#include "platform/beep.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <optional>
#include <vector>

namespace horae::platform {
namespace {

constexpr std::uint32_t kRate = 48000;
constexpr double kEdgeSeconds = 0.004;  // raised-cosine rise and fall, so the tone does not click
constexpr double kAmplitude = 0.5 * 32767.0;
constexpr std::uint32_t kBytesPerMs = kRate * 2 / 1000;
// After a failure the server is asked again no sooner than this.
constexpr std::chrono::seconds kRetryInterval{5};

std::vector<std::int16_t> Tone(unsigned frequencyHz, unsigned milliseconds) {
    const std::size_t count = std::size_t{kRate} * milliseconds / 1000;
    const auto edge =
        std::min<std::size_t>(static_cast<std::size_t>(kEdgeSeconds * kRate), count / 2);
    std::vector<std::int16_t> samples(count);
    const double step = 2.0 * std::numbers::pi * frequencyHz / kRate;
    for (std::size_t i = 0; i < count; ++i) {
        double gain = 1.0;
        const std::size_t fromEdge = std::min(i, count - 1 - i);
        if (fromEdge < edge)
            gain = 0.5 * (1.0 - std::cos(std::numbers::pi * static_cast<double>(fromEdge) /
                                         static_cast<double>(edge)));
        samples[i] = static_cast<std::int16_t>(
            std::lround(kAmplitude * gain * std::sin(step * static_cast<double>(i))));
    }
    return samples;
}

}  // namespace

struct PulseBeeper::Impl {
    pa_simple* stream = nullptr;
    bool complained = false;
    std::optional<std::chrono::steady_clock::time_point> lastFailure;

    ~Impl() { Close(); }

    void Close() {
        if (stream) pa_simple_free(stream);
        stream = nullptr;
    }

    void Fail(const char* what, int error) {
        Close();
        lastFailure = std::chrono::steady_clock::now();
        if (complained) return;
        complained = true;
        std::fprintf(stderr, "beep: %s: %s; beeps are silent\n", what, pa_strerror(error));
    }

    bool Open() {
        if (stream) return true;
        if (lastFailure && std::chrono::steady_clock::now() - *lastFailure < kRetryInterval)
            return false;
        const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 1};
        // Playback starts as soon as a few milliseconds are in, so the tone starts with the
        // call; the server holds up to 100 ms ahead, so a busy machine that starves this
        // process for a while does not cut a gap into the tone.
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = 100 * kBytesPerMs;
        attr.prebuf = 5 * kBytesPerMs;
        attr.minreq = 5 * kBytesPerMs;
        attr.fragsize = static_cast<std::uint32_t>(-1);
        int error = 0;
        stream = pa_simple_new(nullptr, "horae", PA_STREAM_PLAYBACK, nullptr, "beep", &spec,
                               nullptr, &attr, &error);
        if (!stream) {
            Fail("no sound server", error);
            return false;
        }
        lastFailure.reset();
        return true;
    }
};

PulseBeeper::PulseBeeper() : impl_(std::make_unique<Impl>()) {}
PulseBeeper::~PulseBeeper() = default;

void PulseBeeper::Beep(unsigned frequencyHz, unsigned milliseconds) {
    if (milliseconds == 0 || !impl_->Open()) return;
    const std::vector<std::int16_t> samples = Tone(frequencyHz, milliseconds);
    int error = 0;
    if (pa_simple_write(impl_->stream, samples.data(), samples.size() * sizeof(std::int16_t),
                        &error) < 0) {
        impl_->Fail("sound server failed", error);
        return;
    }
    if (pa_simple_drain(impl_->stream, &error) < 0) impl_->Fail("sound server failed", error);
}

}  // namespace horae::platform
