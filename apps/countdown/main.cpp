// SPDX-License-Identifier: MIT
// The full-window timer.
#include "apps/countdown/Unit1.h"
#include "platform/desktop/session_desktop.h"
#include "platform/shell/application.h"
#include "platform/sound/beep.h"

// Builds the clocks, beeper and desktop that the timer form borrows, then returns the event loop's
// result as the exit code.
int main(int argc, char** argv) {
    horae::platform::Application app(argc, argv, {"org.horae.Countdown", "countdown"});
    horae::RunClock clock;
    horae::platform::PulseBeeper beeper;
    horae::platform::SessionDesktop desktop(horae::platform::Application::Title(),
                                            app.desktopFileName());
    horae::WallClock wallClock;
    // Declared after the beeper, desktop and wall clock it keeps references or pointers to, so it
    // is destroyed before them.
    TForm1 Form1(clock, beeper, horae::platform::Application::Settings());
    Form1.UseDesktop(desktop, wallClock);
    Form1.show();
    return app.exec();
}
