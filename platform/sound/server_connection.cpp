// SPDX-License-Identifier: MIT
#include "platform/sound/server_connection.h"

#include <memory>

#include "platform/sound/tone.h"

namespace horae::platform {
namespace {

constexpr std::uint32_t kBytesPerMs = kToneRate * sizeof(std::int16_t) / 1000;

// The sound server's standard names for a program's and a stream's properties.
constexpr const char* kApplicationName = "application.name";
constexpr const char* kApplicationId = "application.id";
constexpr const char* kApplicationIcon = "application.icon_name";
constexpr const char* kMediaName = "media.name";
constexpr const char* kMediaRole = "media.role";
// Desktops list "event" streams under their system sounds, not under the program; an alarm is
// listed as the program's own, with a volume of its own.
constexpr const char* kRole = "alarm";

}  // namespace

ServerConnection::ServerConnection(const PulseApi& pa, pa_mainloop* loop,
                                   const StreamIdentity& identity, Events& events)
    : pa_(pa), loop_(loop), identity_(identity), events_(events) {}

ServerConnection::~ServerConnection() { Close(); }

void ServerConnection::Open() {
    ready_ = false;
    wasReady_ = false;
    const std::unique_ptr<pa_proplist, decltype(pa_.proplistFree)> props(pa_.proplistNew(),
                                                                         pa_.proplistFree);
    const auto set = [&](const char* key, const std::string& value) {
        if (!value.empty()) pa_.proplistSets(props.get(), key, value.c_str());
    };
    set(kApplicationName, identity_.applicationName);
    set(kApplicationId, identity_.applicationId);
    set(kApplicationIcon, identity_.iconName);
    const char* name =
        identity_.applicationName.empty() ? "horae" : identity_.applicationName.c_str();
    context_ = pa_.contextNewWithProplist(pa_.mainloopGetApi(loop_), name, props.get());
    if (!context_) {
        events_.ConnectionEnded(false, "no context");
        return;
    }
    pa_.contextSetStateCallback(context_, &ServerConnection::OnContextState, this);
    // No autospawn: starting a server is the desktop's business, and would block here.
    if (pa_.contextConnect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) Fail();
}

void ServerConnection::Close() {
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
}

bool ServerConnection::Play(const std::vector<std::int16_t>& samples) {
    // The whole tone at once (libpulse copies it): the server then has all of it, however long
    // this thread is kept from running. It goes where the server reads now, not after the last
    // tone: a PipeWire server moves its read point on by a whole period when it drains a tone,
    // past that tone's end, and a tone placed after the end would lose its first milliseconds.
    if (pa_.streamWrite(stream_, samples.data(), samples.size() * sizeof(std::int16_t), nullptr, 0,
                        PA_SEEK_RELATIVE_ON_READ) < 0) {
        Fail();
        return false;
    }
    pa_operation* drain = pa_.streamDrain(stream_, &ServerConnection::OnDrained, this);
    if (!drain) {
        Fail();
        return false;
    }
    pa_.operationUnref(drain);
    return true;
}

void ServerConnection::Cut() {
    if (pa_operation* o = pa_.streamFlush(stream_, nullptr, nullptr)) pa_.operationUnref(o);
}

// Closes the connection and says why it ended.
void ServerConnection::Fail() {
    const char* why = pa_.strerror(pa_.contextErrno(context_));
    const bool lost = wasReady_;
    Close();
    events_.ConnectionEnded(lost, why);
}

void ServerConnection::OnContextState(pa_context* context, void* self) {
    auto* c = static_cast<ServerConnection*>(self);
    switch (c->pa_.contextGetState(context)) {
        case PA_CONTEXT_READY:
            c->OpenStream();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            c->Fail();
            break;
        default:
            break;
    }
}

void ServerConnection::OpenStream() {
    const std::unique_ptr<pa_proplist, decltype(pa_.proplistFree)> props(pa_.proplistNew(),
                                                                         pa_.proplistFree);
    pa_.proplistSets(props.get(), kMediaRole, kRole);
    const std::string& name =
        identity_.mediaName.empty() ? identity_.applicationName : identity_.mediaName;
    if (!name.empty()) pa_.proplistSets(props.get(), kMediaName, name.c_str());
    const pa_sample_spec spec{PA_SAMPLE_S16LE, kToneRate, 1};
    stream_ = pa_.streamNewWithProplist(context_, name.empty() ? "beep" : name.c_str(), &spec,
                                        nullptr, props.get());
    if (!stream_) {
        Fail();
        return;
    }
    pa_.streamSetStateCallback(stream_, &ServerConnection::OnStreamState, this);
    // Playback starts as soon as a few milliseconds are in, so the tone starts with the call;
    // the server holds up to 100 ms ahead, so a busy machine that starves this process for a
    // while does not cut a gap into the tone.
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = 100 * kBytesPerMs;
    attr.prebuf = 5 * kBytesPerMs;
    attr.minreq = 5 * kBytesPerMs;
    attr.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_.streamConnectPlayback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) Fail();
}

void ServerConnection::OnStreamState(pa_stream* stream, void* self) {
    auto* c = static_cast<ServerConnection*>(self);
    switch (c->pa_.streamGetState(stream)) {
        case PA_STREAM_READY:
            c->ready_ = true;
            c->wasReady_ = true;
            c->events_.StreamReady();
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            c->Fail();
            break;
        default:
            break;
    }
}

void ServerConnection::OnDrained(pa_stream*, int success, void* self) {
    auto* c = static_cast<ServerConnection*>(self);
    if (success)
        c->events_.ToneDrained();
    else
        c->Fail();
}

}  // namespace horae::platform
