// SPDX-License-Identifier: MIT
#pragma once
// The sound library's functions the beeper uses, resolved from the library loaded at run time:
// a program that never comes near a beep never maps it.

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>

#include <optional>
#include <string>

namespace horae::platform {

// Each function once: X(member, symbol). The list makes both the table and its lookup.
#define HORAE_PULSE_FUNCTIONS(X)                              \
    X(mainloopNew, pa_mainloop_new)                           \
    X(mainloopFree, pa_mainloop_free)                         \
    X(mainloopPrepare, pa_mainloop_prepare)                   \
    X(mainloopPoll, pa_mainloop_poll)                         \
    X(mainloopDispatch, pa_mainloop_dispatch)                 \
    X(mainloopWakeup, pa_mainloop_wakeup)                     \
    X(mainloopGetApi, pa_mainloop_get_api)                    \
    X(proplistNew, pa_proplist_new)                           \
    X(proplistSets, pa_proplist_sets)                         \
    X(proplistFree, pa_proplist_free)                         \
    X(contextNewWithProplist, pa_context_new_with_proplist)   \
    X(contextSetStateCallback, pa_context_set_state_callback) \
    X(contextConnect, pa_context_connect)                     \
    X(contextDisconnect, pa_context_disconnect)               \
    X(contextUnref, pa_context_unref)                         \
    X(contextGetState, pa_context_get_state)                  \
    X(contextErrno, pa_context_errno)                         \
    X(strerror, pa_strerror)                                  \
    X(streamNewWithProplist, pa_stream_new_with_proplist)     \
    X(streamSetStateCallback, pa_stream_set_state_callback)   \
    X(streamConnectPlayback, pa_stream_connect_playback)      \
    X(streamGetState, pa_stream_get_state)                    \
    X(streamWrite, pa_stream_write)                           \
    X(streamDrain, pa_stream_drain)                           \
    X(streamFlush, pa_stream_flush)                           \
    X(streamDisconnect, pa_stream_disconnect)                 \
    X(streamUnref, pa_stream_unref)                           \
    X(operationUnref, pa_operation_unref)

struct PulseApi {
#define HORAE_PULSE_MEMBER(member, symbol) decltype(&symbol) member = nullptr;
    HORAE_PULSE_FUNCTIONS(HORAE_PULSE_MEMBER)
#undef HORAE_PULSE_MEMBER
};

// Loads `library` and resolves every function, or says in `error` why not. The library stays
// loaded for the life of the process: a sound thread left behind may still be using it.
std::optional<PulseApi> LoadPulse(const char* library, std::string& error);

}  // namespace horae::platform
