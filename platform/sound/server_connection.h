// SPDX-License-Identifier: MIT
#pragma once
// One connection to the sound server and one playback stream on it, driven by the sound
// thread's main loop. What becomes of them is told to its Events, on that thread.

#include <cstdint>
#include <vector>

#include "platform/sound/pulse_api.h"
#include "platform/sound/stream_identity.h"

namespace horae::platform {

class ServerConnection {
  public:
    class Events {
      public:
        virtual void StreamReady() = 0;
        // The connection failed before its stream was ready (`lost` false) or was lost after;
        // it is closed when this is told, and may be opened again from here.
        virtual void ConnectionEnded(bool lost, const char* why) = 0;
        // The tone last played has left the server.
        virtual void ToneDrained() = 0;

      protected:
        ~Events() = default;
    };

    ServerConnection(const PulseApi& pa, pa_mainloop* loop, const StreamIdentity& identity,
                     Events& events);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // Starts connecting; StreamReady or ConnectionEnded tells how it went.
    void Open();
    void Close();
    bool IsOpen() const { return context_ != nullptr; }
    bool IsReady() const { return ready_; }

    // Hands the whole tone to the server, to start where it is playing now, and asks to be told
    // when it has been played (ToneDrained). False when the server refuses it: the connection
    // has then ended (ConnectionEnded).
    bool Play(const std::vector<std::int16_t>& samples);
    // Drops what the server still holds of the tone.
    void Cut();

  private:
    static void OnContextState(pa_context* context, void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnDrained(pa_stream* stream, int success, void* self);
    void OpenStream();
    void Fail();

    const PulseApi& pa_;
    pa_mainloop* loop_;
    const StreamIdentity& identity_;
    Events& events_;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    bool ready_ = false;     // the stream takes tones
    bool wasReady_ = false;  // so its end is a loss, not a failed connect
};

}  // namespace horae::platform
