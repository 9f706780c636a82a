// SPDX-License-Identifier: MIT
// The strip timer.
#include "apps/countdown_strip/program.h"
#include "platform/shell/application.h"
#include "platform/sound/beep.h"
#include "time/clock.h"

int main(int argc, char** argv) {
    horae::platform::Application app(argc, argv,
                                     {"org.horae.CountdownStrip", "countdown_strip", true});
    horae::RunClock clock;
    horae::platform::PulseBeeper beeper;
    StripProgram program(clock, beeper, horae::platform::Application::Settings());
    return app.exec();
}
