// SPDX-License-Identifier: MIT
// The strip timer.
#include "apps/countdown_strip/program.h"
#include "platform/desktop/session_desktop.h"
#include "platform/shell/application.h"
#include "platform/sound/beep.h"
#include "time/clock.h"

int main(int argc, char** argv) {
    horae::platform::Application app(argc, argv, {"org.horae.CountdownStrip", "countdown_strip"});
    horae::RunClock clock;
    horae::platform::PulseBeeper beeper;
    horae::platform::SessionDesktop desktop(horae::platform::Application::Title(),
                                            app.desktopFileName());
    horae::WallClock wallClock;
    StripProgram program(clock, beeper, horae::platform::Application::Settings());
    program.form1.UseDesktop(desktop, wallClock);
    return app.exec();
}
