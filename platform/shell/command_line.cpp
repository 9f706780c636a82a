// SPDX-License-Identifier: MIT
#include "platform/shell/command_line.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace horae::platform {
namespace {

// The options the application object of Qt 6.4 takes out of argv (QCoreApplication,
// QGuiApplication, QApplication and the xcb platform), without their leading dash.
constexpr std::array<std::string_view, 17> kWithValue{"platform",        "platformpluginpath",
                                                      "platformtheme",   "plugin",
                                                      "qwindowgeometry", "geometry",
                                                      "qwindowtitle",    "title",
                                                      "qwindowicon",     "icon",
                                                      "display",         "name",
                                                      "visual",          "style",
                                                      "stylesheet",      "session",
                                                      "qmljsdebugger"};
// Matched as prefixes, "=" included: "-style=fusion" is dropped alone, while a bare "-style" is
// found in kWithValue and takes the next argument with it.
constexpr std::array<std::string_view, 3> kJoinedValue{"style=", "stylesheet=", "qmljsdebugger="};
constexpr std::array<std::string_view, 6> kFlags{"reverse", "nograb",      "dograb",
                                                 "qdevel",  "widgetcount", "testability"};

// Compares whole names, so a program's own option that merely begins like one of the toolkit's is
// kept.
template <std::size_t N>
bool Among(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// One pass over argv from index 1. For {"prog", "-platform", "xcb", "--help"} the second entry is
// matched, the third skipped as its value, and {"--help"} is returned.
std::vector<std::string> ProgramArguments(int argc, const char* const* argv) {
    std::vector<std::string> own;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i] ? argv[i] : "";
        // A lone "-" is too short to be an option and is kept as an argument.
        if (argument.size() > 1 && argument[0] == '-') {
            // Either dash form yields the same name. For "--" alone the name is empty, matches no
            // list and is kept; the arguments after it are still filtered.
            std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
            if (Among(kFlags, name)) continue;
            if (Among(kWithValue, name)) {
                // The value is skipped unread, even when it begins with a dash. As the last
                // argument, the option simply ends the loop.
                ++i;  // its value, if there is one
                continue;
            }
            const bool joined =
                std::any_of(kJoinedValue.begin(), kJoinedValue.end(),
                            [&](std::string_view p) { return name.starts_with(p); });
            if (joined) continue;
        }
        own.emplace_back(argument);
    }
    return own;
}

std::string ProgramName(const char* path) {
    if (!path) return {};
    const char* slash = std::strrchr(path, '/');
    // "/usr/bin/tool" gives "tool"; a path without a slash is returned whole.
    return slash ? slash + 1 : path;
}

int PrintAnswer(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return 0;
}

int PrintRefusal(std::string_view program, std::string_view problem) {
    // A view need not end in a zero, which %s requires, hence the copy; problem is printed by its
    // length instead.
    const std::string p(program);
    std::fprintf(stderr, "%s: %.*s (see '%s --help')\n", p.c_str(),
                 static_cast<int>(problem.size()), problem.data(), p.c_str());
    return 2;
}

std::string VersionText(std::string_view program, std::string_view version) {
    return std::string(program) + " (horae) " + std::string(version) + "\n";
}

}  // namespace horae::platform
