// SPDX-License-Identifier: MIT
#pragma once
// The part of a command line that is the program's own, and how a program answers one, before
// the application object exists: no display is needed to print help or refuse an argument.

#include <string>
#include <string_view>
#include <vector>

namespace horae::platform {

// argv without the program's path and without the options Qt's application object takes
// (-platform NAME, -display NAME, -style NAME, -reverse, ..., with one dash or two), wherever
// they stand; the rest in order.
std::vector<std::string> ProgramArguments(int argc, const char* const* argv);

// argv[0] without its directory.
std::string ProgramName(const char* path);

// Prints text on standard output; returns 0, the status of a program that answered.
int PrintAnswer(std::string_view text);

// Prints "program: problem (see 'program --help')" on standard error, one line; returns 2, the
// status of a program whose command line was refused.
int PrintRefusal(std::string_view program, std::string_view problem);

// What --version prints: "program (horae) version".
std::string VersionText(std::string_view program, std::string_view version);

}  // namespace horae::platform
