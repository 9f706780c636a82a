// SPDX-License-Identifier: MIT
#include "platform/sound/pulse_api.h"

#include <dlfcn.h>

#include <type_traits>

namespace horae::platform {

// Looks up each entry of HORAE_PULSE_FUNCTIONS by name; the first one missing fills error and ends
// the load, so a returned table has no null member.
std::optional<PulseApi> LoadPulse(const char* library, std::string& error) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, which a std::string cannot be assigned from.
        const char* why = dlerror();
        error = why ? why : library;
        return std::nullopt;
    }
    PulseApi api;
    const auto resolve = [&](auto& function, const char* name) {
        void* symbol = dlsym(handle, name);
        if (!symbol) {
            error = std::string(library) + " has no " + name;
            return false;
        }
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(symbol);
        return true;
    };
// The return leaves LoadPulse itself, not the lambda.
#define HORAE_PULSE_RESOLVE(member, symbol) \
    if (!resolve(api.member, #symbol)) return std::nullopt;
    HORAE_PULSE_FUNCTIONS(HORAE_PULSE_RESOLVE)
#undef HORAE_PULSE_RESOLVE
    return api;
}

}  // namespace horae::platform
