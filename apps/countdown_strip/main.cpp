// SPDX-License-Identifier: MIT
// The strip timer.
#include <QPointer>
#include <ctime>

#include "apps/countdown_strip/program.h"
#include "countdown_run/command_line.h"
#include "platform/desktop/session_desktop.h"
#include "platform/shell/application.h"
#include "platform/shell/command_line.h"
#include "platform/sound/beep.h"
#include "time/clock.h"

namespace hp = horae::platform;

int main(int argc, char** argv) {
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

    constexpr const char* kDesktopId = "org.horae.CountdownStrip";
    hp::Application app(argc, argv, {kDesktopId, "countdown_strip", true});
    horae::RunClock clock;
    // The tone stream is listed in the sound settings under the program's name and icon.
    hp::PulseBeeper beeper(
        {hp::Application::Title().toStdString(), kDesktopId, kDesktopId, "Timer tones"});
    hp::SessionDesktop desktop(hp::Application::Title(), app.desktopFileName());
    horae::WallClock wallClock;
    StripProgram strip(clock, beeper, hp::Application::Settings());
    strip.form1.UseDesktop(desktop, wallClock);
    // The sound thread's findings reach the form on its own thread, while it exists.
    beeper.OnAnswer([form = QPointer<TForm1>(&strip.form1)](bool answers) {
        QMetaObject::invokeMethod(qApp, [form, answers] {
            if (form) hp::Application::Guard(form, [&] { form->SoundServerAnswered(answers); });
        });
    });
    strip.form1.ApplyCommandLine(command.options);
    return app.exec();
}
