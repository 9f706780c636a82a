// SPDX-License-Identifier: MIT
// The strip timer.
#include <ctime>

#include "apps/countdown_strip/program.h"
#include "countdown_run/command_line.h"
#include "platform/shell/application.h"
#include "platform/shell/command_line.h"
#include "platform/sound/beep.h"
#include "time/clock.h"

int main(int argc, char** argv) {
    namespace hp = horae::platform;
    // Read before the application object, which needs a display.
    const std::string program = hp::ProgramName(argc > 0 ? argv[0] : nullptr);
    const horae::TimerCommand command =
        horae::ReadTimerCommand(hp::ProgramArguments(argc, argv), std::time(nullptr));
    switch (command.action) {
        case horae::TimerCommand::Action::kHelp:
            return hp::PrintAnswer(horae::TimerHelp(horae::TimerKind::kStrip, program));
        case horae::TimerCommand::Action::kVersion:
            return hp::PrintAnswer(hp::VersionText(program, HORAE_VERSION));
        case horae::TimerCommand::Action::kRefuse:
            return hp::PrintRefusal(program, command.problem);
        case horae::TimerCommand::Action::kRun:
            break;
    }

    hp::Application app(argc, argv, {"org.horae.CountdownStrip", "countdown_strip"});
    horae::RunClock clock;
    hp::PulseBeeper beeper;
    StripProgram strip(clock, beeper, hp::Application::Settings());
    strip.form1.ApplyCommandLine(command.options);
    return app.exec();
}
