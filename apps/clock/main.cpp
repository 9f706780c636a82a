// SPDX-License-Identifier: MIT
// The clock program: one window with the current local time in very large digits.
#include <string>
#include <vector>

#include "apps/clock/Unit1.h"
#include "platform/shell/application.h"
#include "platform/shell/command_line.h"
#include "time/clock.h"

int main(int argc, char** argv) {
    namespace hp = horae::platform;
    // Read before the application object, which needs a display. The clock has no options of
    // its own beside these two.
    const std::string program = hp::ProgramName(argc > 0 ? argv[0] : nullptr);
    const std::vector<std::string> arguments = hp::ProgramArguments(argc, argv);
    for (const std::string& argument : arguments) {
        if (argument == "-h" || argument == "--help")
            return hp::PrintAnswer(std::string("Usage: ").append(program).append(
                " [OPTION...]\n"
                "Show the local time in very large digits.\n"
                "\n"
                "Options:\n"
                "  -h, --help  print this help and exit\n"
                "  --version   print the version and exit\n"
                "Qt's own options (-platform, -display, -style, ...) are taken "
                "too.\n"));
    }
    for (const std::string& argument : arguments) {
        if (argument == "--version")
            return hp::PrintAnswer(hp::VersionText(program, HORAE_VERSION));
    }
    if (!arguments.empty()) {
        const std::string& first = arguments.front();
        const bool option = first.starts_with('-') && first.size() > 1;
        return hp::PrintRefusal(
            program, std::string(option ? "unknown option '" : "takes no arguments, not '")
                         .append(first)
                         .append("'"));
    }

    hp::Application app(argc, argv, {"org.horae.Clock", "clock"});
    horae::WallClock clock;
    TForm1 form(clock, hp::Application::Settings());
    form.show();
    return app.exec();
}
