// SPDX-License-Identifier: MIT
#include "platform/sound/beep.h"

#include <dlfcn.h>
#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace horae::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::uint32_t kRate = 48000;
constexpr double kEdgeSeconds = 0.004;  // raised-cosine rise and fall, so the tone does not click
constexpr double kAmplitude = 0.5 * 32767.0;
constexpr std::uint32_t kBytesPerMs = kRate * 2 / 1000;
// After a failed connect the server is asked again no sooner than this.
constexpr std::chrono::seconds kRetryInterval{5};
// The caller's waits, kept a little inside PulseBeeper::kLimitMs for its own wake-up.
constexpr std::chrono::milliseconds kStartWait{40};
constexpr std::chrono::milliseconds kEndSlack{45};
// How long the destructor waits for the sound thread before leaving it behind.
constexpr std::chrono::milliseconds kExitWait{500};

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

// The sound library's functions the beeper uses, resolved once from the library loaded at run
// time: a program that never comes near a beep never maps it.
struct PulseApi {
    decltype(&pa_mainloop_new) mainloopNew;
    decltype(&pa_mainloop_free) mainloopFree;
    decltype(&pa_mainloop_iterate) mainloopIterate;
    decltype(&pa_mainloop_wakeup) mainloopWakeup;
    decltype(&pa_mainloop_get_api) mainloopGetApi;
    decltype(&pa_context_new) contextNew;
    decltype(&pa_context_set_state_callback) contextSetStateCallback;
    decltype(&pa_context_connect) contextConnect;
    decltype(&pa_context_disconnect) contextDisconnect;
    decltype(&pa_context_unref) contextUnref;
    decltype(&pa_context_get_state) contextGetState;
    decltype(&pa_context_errno) contextErrno;
    decltype(&pa_strerror) strerror;
    decltype(&pa_stream_new) streamNew;
    decltype(&pa_stream_set_state_callback) streamSetStateCallback;
    decltype(&pa_stream_connect_playback) streamConnectPlayback;
    decltype(&pa_stream_get_state) streamGetState;
    decltype(&pa_stream_write) streamWrite;
    decltype(&pa_stream_drain) streamDrain;
    decltype(&pa_stream_flush) streamFlush;
    decltype(&pa_stream_disconnect) streamDisconnect;
    decltype(&pa_stream_unref) streamUnref;
    decltype(&pa_operation_unref) operationUnref;
};

// Loads `library` and resolves every function, or says in `error` why not. The library stays
// loaded for the life of the process: a sound thread left behind may still be using it.
std::optional<PulseApi> LoadPulse(const char* library, std::string& error) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = why ? why : library;
        return std::nullopt;
    }
    PulseApi api{};
    bool complete = true;
    const auto resolve = [&](auto& function, const char* name) {
        void* symbol = dlsym(handle, name);
        if (!symbol) {
            if (complete) error = std::string(library) + " has no " + name;
            complete = false;
            return;
        }
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(symbol);
    };
    resolve(api.mainloopNew, "pa_mainloop_new");
    resolve(api.mainloopFree, "pa_mainloop_free");
    resolve(api.mainloopIterate, "pa_mainloop_iterate");
    resolve(api.mainloopWakeup, "pa_mainloop_wakeup");
    resolve(api.mainloopGetApi, "pa_mainloop_get_api");
    resolve(api.contextNew, "pa_context_new");
    resolve(api.contextSetStateCallback, "pa_context_set_state_callback");
    resolve(api.contextConnect, "pa_context_connect");
    resolve(api.contextDisconnect, "pa_context_disconnect");
    resolve(api.contextUnref, "pa_context_unref");
    resolve(api.contextGetState, "pa_context_get_state");
    resolve(api.contextErrno, "pa_context_errno");
    resolve(api.strerror, "pa_strerror");
    resolve(api.streamNew, "pa_stream_new");
    resolve(api.streamSetStateCallback, "pa_stream_set_state_callback");
    resolve(api.streamConnectPlayback, "pa_stream_connect_playback");
    resolve(api.streamGetState, "pa_stream_get_state");
    resolve(api.streamWrite, "pa_stream_write");
    resolve(api.streamDrain, "pa_stream_drain");
    resolve(api.streamFlush, "pa_stream_flush");
    resolve(api.streamDisconnect, "pa_stream_disconnect");
    resolve(api.streamUnref, "pa_stream_unref");
    resolve(api.operationUnref, "pa_operation_unref");
    if (!complete) return std::nullopt;
    return api;
}

// Where the latest tone asked for stands.
enum class Phase {
    Queued,   // waiting for the sound thread to send it
    Playing,  // sent to a server that had answered the tone before
    Over,     // played to the end, cut off by a lost server, or silent for want of one
    Dropped,  // the caller stopped waiting for it to be sent
    Overdue,  // the caller stopped waiting for it to end
};

}  // namespace

// What the caller and the sound thread share, under `mutex`. Either may outlive the other.
struct PulseBeeper::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t id = 0;  // of the latest tone asked for
    unsigned frequencyHz = 0, milliseconds = 0;
    Phase phase = Phase::Over;
    // The latest tones the caller gave up on, kept apart from `id` so that the sound thread
    // learns of them even when it runs only after later tones were asked for.
    std::uint64_t droppedId = 0, overdueId = 0;
    std::uint64_t preparedId = 0;  // counts the hints that a tone is near
    bool stop = false;             // the beeper is going away
    bool silent = false;           // the sound library could not be loaded
    bool finished = false;         // the sound thread has ended
    std::string library;
    std::function<void(bool answers)> onAnswer;  // called on the sound thread, outside `mutex`
    // The sound thread's, from when the library is loaded until the thread has seen `stop`.
    pa_mainloop* loop = nullptr;
    decltype(&pa_mainloop_wakeup) wakeup = nullptr;
    std::thread thread;  // started by the first Prepare or Beep

    // Has the sound thread look at the request again; called under `mutex`.
    void Wake() {
        if (loop) wakeup(loop);
    }
};

namespace {

// The sound thread: the one place that talks to the server, through libpulse's asynchronous
// API, so that nothing the server does (stopping, going away, coming back) can hold the
// caller. It keeps one connection and playback stream, plays the latest tone asked for when
// the stream is idle and reports each tone's phase back.
class SoundThread {
  public:
    explicit SoundThread(std::shared_ptr<PulseBeeper::Shared> shared)
        : shared_(std::move(shared)) {}

    void Run() {
        std::string error;
        std::optional<PulseApi> api = LoadPulse(shared_->library.c_str(), error);
        if (api && !(loop_ = api->mainloopNew())) error = "no main loop";
        if (!loop_) {
            std::fprintf(stderr, "beep: cannot load the sound library (%s); beeps are silent\n",
                         error.c_str());
            Tell(false);
            const std::lock_guard lock(shared_->mutex);
            shared_->silent = true;
            if (shared_->phase == Phase::Queued) shared_->phase = Phase::Over;
            shared_->finished = true;
            shared_->changed.notify_all();
            return;
        }
        pa_ = *api;
        {
            const std::lock_guard lock(shared_->mutex);
            shared_->loop = loop_;
            shared_->wakeup = pa_.mainloopWakeup;
        }
        for (;;) {
            Serve();
            {
                const std::lock_guard lock(shared_->mutex);
                if (shared_->stop) break;
            }
            if (pa_.mainloopIterate(loop_, 1, nullptr) < 0) break;
        }
        Disconnect();
        {
            const std::lock_guard lock(shared_->mutex);
            shared_->loop = nullptr;
        }
        pa_.mainloopFree(loop_);
        const std::lock_guard lock(shared_->mutex);
        shared_->finished = true;
        shared_->changed.notify_all();
    }

  private:
    struct Request {
        std::uint64_t id;
        unsigned frequencyHz, milliseconds;
        Phase phase;
        std::uint64_t droppedId, overdueId, preparedId;
    };

    Request Latest() {
        const std::lock_guard lock(shared_->mutex);
        return {shared_->id,        shared_->frequencyHz, shared_->milliseconds, shared_->phase,
                shared_->droppedId, shared_->overdueId,   shared_->preparedId};
    }

    // Moves tone `id` from phase `from` (any unfinished one when unset) to `to`.
    bool Move(std::uint64_t id, std::optional<Phase> from, Phase to) {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->id != id) return false;
        const Phase now = shared_->phase;
        if (from ? now != *from
                 : now != Phase::Queued && now != Phase::Playing && now != Phase::Overdue)
            return false;
        shared_->phase = to;
        shared_->changed.notify_all();
        return true;
    }

    // Says so when the caller gave up on a tone since the last look: one that never started,
    // or one the server has not played in time, which is cut so that it does not sound late
    // when the server wakes up. A tone that ended meanwhile, however late, is not a stall.
    void TakeStalls(const Request& request) {
        constexpr const char* kStalled =
            "the sound server does not answer; beeps are dropped until it does";
        if (request.droppedId != droppedSeen_) {
            droppedSeen_ = request.droppedId;
            Report(kStalled);
        }
        if (request.overdueId != overdueSeen_) {
            overdueSeen_ = request.overdueId;
            if (request.overdueId == playingId_ && draining_ && !flushed_) {
                Report(kStalled);
                Flush();
            }
        }
    }

    // Acts on the latest request after every wake-up of the loop. A hint that a tone is near
    // connects as a tone would, so that the tone finds the stream ready.
    void Serve() {
        const Request request = Latest();
        TakeStalls(request);
        const bool queued = request.phase == Phase::Queued;
        const bool prepare = request.preparedId != preparedSeen_;
        preparedSeen_ = request.preparedId;
        if (!queued && !prepare) return;
        if (!context_) {
            if (failedConnectAt_ && SteadyClock::now() - *failedConnectAt_ < kRetryInterval) {
                if (queued) Move(request.id, Phase::Queued, Phase::Over);
                return;
            }
            Connect();
            return;
        }
        if (!queued || !ready_ || draining_) return;  // the stream is coming, or busy with a tone
        playingId_ = request.id;
        flushed_ = false;
        const std::vector<std::int16_t> samples = Tone(request.frequencyHz, request.milliseconds);
        // The whole tone at once (libpulse copies it): the server then has all of it, however
        // long this thread is kept from running.
        if (pa_.streamWrite(stream_, samples.data(), samples.size() * sizeof(std::int16_t), nullptr,
                            0, PA_SEEK_RELATIVE) < 0) {
            Ended();
            return;
        }
        pa_operation* drain = pa_.streamDrain(stream_, &SoundThread::OnDrained, this);
        if (!drain) {
            Ended();
            return;
        }
        pa_.operationUnref(drain);
        draining_ = true;
        // Dropped by the caller meanwhile: cut.
        if (!Move(request.id, Phase::Queued, Phase::Playing)) Flush();
    }

    void Flush() {
        flushed_ = true;
        if (pa_operation* o = pa_.streamFlush(stream_, nullptr, nullptr)) pa_.operationUnref(o);
    }

    void Connect() {
        ready_ = false;
        wasReady_ = false;
        context_ = pa_.contextNew(pa_.mainloopGetApi(loop_), "horae");
        pa_.contextSetStateCallback(context_, &SoundThread::OnContextState, this);
        // No autospawn: starting a server is the desktop's business, and would block here.
        if (pa_.contextConnect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) Ended();
    }

    void Disconnect() {
        if (stream_) {
            pa_.streamSetStateCallback(stream_, nullptr, nullptr);
            pa_.streamDisconnect(stream_);
            pa_.streamUnref(stream_);
            stream_ = nullptr;
        }
        if (context_) {
            pa_.contextSetStateCallback(context_, nullptr, nullptr);
            pa_.contextDisconnect(context_);
            pa_.contextUnref(context_);
            context_ = nullptr;
        }
        ready_ = false;
        draining_ = false;
    }

    // The connection failed or was lost. A lost one is made again at once for a tone that has
    // not started yet (once for that tone); a failed connect is retried no sooner than
    // kRetryInterval, and tones asked for meanwhile are silent.
    void Ended() {
        if (!context_) return;
        const char* why = pa_.strerror(pa_.contextErrno(context_));
        const bool lost = wasReady_;
        Disconnect();
        const Request request = Latest();
        const bool unstarted = request.phase == Phase::Queued;
        // A tone the server was playing is over with it.
        if (request.id == playingId_) Move(request.id, Phase::Playing, Phase::Over);
        if (lost) {
            std::snprintf(message_, sizeof message_, "lost the sound server (%s); reconnecting",
                          why);
            Report(message_);
            if (unstarted && request.id != retriedId_) {
                retriedId_ = request.id;
                Move(request.id, std::nullopt, Phase::Queued);
                Connect();
                return;
            }
        } else {
            failedConnectAt_ = SteadyClock::now();
            std::snprintf(message_, sizeof message_,
                          "no sound server (%s); beeps are silent until one answers", why);
            Report(message_);
        }
        if (unstarted) Move(request.id, std::nullopt, Phase::Over);
    }

    // Tells the beeper's owner whether the server answers.
    void Tell(bool answers) {
        std::function<void(bool)> onAnswer;
        {
            const std::lock_guard lock(shared_->mutex);
            onAnswer = shared_->onAnswer;
        }
        if (onAnswer) onAnswer(answers);
    }

    // One line per outage: the first thing that went wrong.
    void Report(const char* what) {
        Tell(false);
        if (outage_) return;
        outage_ = true;
        std::fprintf(stderr, "beep: %s\n", what);
    }

    // The server answers again after an outage was reported.
    void Answered() {
        if (!outage_) return;
        outage_ = false;
        std::fprintf(stderr, "beep: sound server back\n");
    }

    static void OnContextState(pa_context* context, void* self) {
        auto* t = static_cast<SoundThread*>(self);
        switch (t->pa_.contextGetState(context)) {
            case PA_CONTEXT_READY:
                t->OpenStream();
                break;
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED:
                t->Ended();
                break;
            default:
                break;
        }
    }

    void OpenStream() {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 1};
        stream_ = pa_.streamNew(context_, "beep", &spec, nullptr);
        if (!stream_) {
            Ended();
            return;
        }
        pa_.streamSetStateCallback(stream_, &SoundThread::OnStreamState, this);
        // Playback starts as soon as a few milliseconds are in, so the tone starts with the
        // call; the server holds up to 100 ms ahead, so a busy machine that starves this
        // process for a while does not cut a gap into the tone.
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = 100 * kBytesPerMs;
        attr.prebuf = 5 * kBytesPerMs;
        attr.minreq = 5 * kBytesPerMs;
        attr.fragsize = static_cast<std::uint32_t>(-1);
        const auto flags = static_cast<pa_stream_flags_t>(
            PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE);
        if (pa_.streamConnectPlayback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0)
            Ended();
    }

    static void OnStreamState(pa_stream* stream, void* self) {
        auto* t = static_cast<SoundThread*>(self);
        switch (t->pa_.streamGetState(stream)) {
            case PA_STREAM_READY:
                t->ready_ = true;
                t->wasReady_ = true;
                t->failedConnectAt_.reset();
                t->Answered();
                t->Tell(true);
                break;
            case PA_STREAM_FAILED:
            case PA_STREAM_TERMINATED:
                t->Ended();
                break;
            default:
                break;
        }
    }

    static void OnDrained(pa_stream*, int success, void* self) {
        auto* t = static_cast<SoundThread*>(self);
        t->draining_ = false;
        if (!success) {
            t->Move(t->playingId_, std::nullopt, Phase::Over);
            t->Ended();
            return;
        }
        // In the order they happened, and before the caller hears of the end: a stall the
        // caller saw before this tone ended, then the server's return.
        t->TakeStalls(t->Latest());
        t->Answered();
        t->Move(t->playingId_, std::nullopt, Phase::Over);
    }

    std::shared_ptr<PulseBeeper::Shared> shared_;
    PulseApi pa_{};
    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    bool ready_ = false;     // the stream takes tones
    bool wasReady_ = false;  // this connection worked, so its end is a loss, not a failed connect
    bool draining_ = false;  // a tone is in the server
    bool flushed_ = false;   // and has been cut
    std::uint64_t playingId_ = 0, droppedSeen_ = 0, overdueSeen_ = 0, retriedId_ = 0;
    std::uint64_t preparedSeen_ = 0;
    std::optional<SteadyClock::time_point> failedConnectAt_;
    bool outage_ = false;  // a failure was reported and the server has not answered since
    char message_[200] = {};
};

// Starts the sound thread unless it runs or has ended; called under `s.mutex`.
void StartSoundThread(PulseBeeper::Shared& s, const std::shared_ptr<PulseBeeper::Shared>& shared) {
    if (s.thread.joinable()) return;
    s.thread = std::thread([shared] { SoundThread(shared).Run(); });
}

}  // namespace

PulseBeeper::PulseBeeper(const char* library) : shared_(std::make_shared<Shared>()) {
    shared_->library = library;
}

PulseBeeper::~PulseBeeper() {
    std::unique_lock lock(shared_->mutex);
    if (!shared_->thread.joinable()) return;
    shared_->stop = true;
    shared_->Wake();
    // The thread only waits in its loop, which the wake-up ends; should it be stuck all the
    // same, it is left to end by itself with its own share of the state.
    if (shared_->changed.wait_for(lock, kExitWait, [&] { return shared_->finished; })) {
        lock.unlock();
        shared_->thread.join();
    } else {
        shared_->thread.detach();
    }
}

void PulseBeeper::OnAnswer(std::function<void(bool answers)> onAnswer) {
    const std::lock_guard lock(shared_->mutex);
    shared_->onAnswer = std::move(onAnswer);
}

void PulseBeeper::Prepare() {
    Shared& s = *shared_;
    const std::lock_guard lock(s.mutex);
    if (s.silent) return;
    StartSoundThread(s, shared_);
    s.preparedId += 1;
    s.Wake();
}

void PulseBeeper::Beep(unsigned frequencyHz, unsigned milliseconds) {
    if (milliseconds == 0) return;
    const auto begin = SteadyClock::now();
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    if (s.silent) return;
    StartSoundThread(s, shared_);
    s.id += 1;
    s.frequencyHz = frequencyHz;
    s.milliseconds = milliseconds;
    s.phase = Phase::Queued;
    s.Wake();
    if (!s.changed.wait_until(lock, begin + kStartWait, [&] { return s.phase != Phase::Queued; })) {
        s.phase = Phase::Dropped;
        s.droppedId = s.id;
        s.Wake();
        return;
    }
    if (!s.changed.wait_until(lock, begin + std::chrono::milliseconds(milliseconds) + kEndSlack,
                              [&] { return s.phase != Phase::Playing; })) {
        s.phase = Phase::Overdue;
        s.overdueId = s.id;
        s.Wake();
    }
}

}  // namespace horae::platform
