// SPDX-License-Identifier: MIT
// The full-window timer.
#include "apps/countdown/Unit1.h"
#include "platform/shell/application.h"
#include "platform/sound/beep.h"

int main(int argc, char** argv) {
    horae::platform::Application app(argc, argv, {"org.horae.Countdown", "countdown"});
    horae::RunClock clock;
    horae::platform::PulseBeeper beeper;
    TForm1 Form1(clock, beeper, horae::platform::Application::Settings());
    Form1.show();
    return app.exec();
}
