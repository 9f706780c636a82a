// SPDX-License-Identifier: MIT
// The program's own arguments told apart from the options Qt's application object takes.
#include "platform/shell/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using horae::platform::ProgramArguments;

// Puts a program path in slot 0, as main receives it, so the cases list just what follows: {"5m"}
// becomes an argc of 2, and an empty list an argc of 1. Unlike main's argv, the array has no null
// pointer after its last entry, so the count alone marks the end.
std::vector<std::string> Own(const std::vector<const char*>& arguments) {
    std::vector<const char*> argv(arguments.size() + 1, "/usr/bin/countdown");
    // Starts at slot 1; the extra element made above leaves room for the whole list behind the
    // path.
    std::copy(arguments.begin(), arguments.end(), argv.begin() + 1);
    return ProgramArguments(static_cast<int>(argv.size()), argv.data());
}

TEST(ProgramArguments, LeavesOutQtsOptionsWithTheirValues) {
    struct Case {
        std::vector<const char*> argv;
        // Strings rather than pointers, so that EXPECT_EQ compares the text and not addresses.
        std::vector<std::string> own;
    };
    const Case cases[] = {
        {{}, {}},
        {{"20m", "--sound"}, {"20m", "--sound"}},
        {{"-platform", "offscreen", "20m"}, {"20m"}},
        {{"20m", "--platform", "xcb", "--until", "10:00"}, {"20m", "--until", "10:00"}},
        {{"-display", ":1", "-geometry", "+0+0", "-title", "t", "5m"}, {"5m"}},
        {{"-style", "fusion", "-style=fusion", "--stylesheet=a.qss", "-reverse", "-widgetcount"},
         {}},
        {{"-name",
          "n",
          "-visual",
          "33",
          "-icon",
          "i",
          "-qwindowicon",
          "i",
          "-qwindowtitle",
          "t",
          "-qwindowgeometry",
          "1x1",
          "-session",
          "s",
          "-platformtheme",
          "x",
          "-platformpluginpath",
          "/p",
          "-plugin",
          "p",
          "-qmljsdebugger",
          "port:1"},
         {}},
        {{"-nograb", "-dograb", "-qdevel", "-testability", "--reverse"}, {}},
        // Not Qt's: left to the program, which refuses them.
        {{"-sync", "-display=:1", "-platformx", "-", "--"},
         {"-sync", "-display=:1", "-platformx", "-", "--"}},
        // A value option at the end takes nothing with it.
        {{"5m", "-platform"}, {"5m"}},
    };
    for (const Case& c : cases) {
        // The joined arguments name the failing row, since all rows share one expectation.
        std::string line;
        for (const char* a : c.argv) line += std::string(a) + " ";
        EXPECT_EQ(Own(c.argv), c.own) << line;
    }
}

TEST(ProgramArguments, NamesTheProgramByItsFileName) {
    EXPECT_EQ(horae::platform::ProgramName("/usr/bin/countdown_strip"), "countdown_strip");
    EXPECT_EQ(horae::platform::ProgramName("clock"), "clock");
    // By the C++ standard argv[argc] is null, so argv[0] is null when a program is started with an
    // argc of 0.
    EXPECT_EQ(horae::platform::ProgramName(nullptr), "");
}

}  // namespace
