// SPDX-License-Identifier: MIT
#pragma once
// Whose the tone stream is, as the sound server and the desktop's sound settings show it.

#include <string>

namespace horae::platform {

struct StreamIdentity {
    std::string applicationName;  // the program's display name
    std::string applicationId;    // its desktop id (org.horae.Countdown)
    std::string iconName;         // its icon in the icon theme
    std::string mediaName;        // what the stream plays, shown under the program's name
};

}  // namespace horae::platform
