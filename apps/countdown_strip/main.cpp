// SPDX-License-Identifier: MIT
// The strip timer.
#include "apps/countdown_strip/program.h"
#include "platform/shell/application.h"
#include "platform/sound/beep.h"
#include "time/clock.h"

int main(int argc, char** argv) {
    constexpr const char* kDesktopId = "org.horae.CountdownStrip";
    horae::platform::Application app(argc, argv, {kDesktopId, "countdown_strip"});
    horae::RunClock clock;
    // The tone stream is listed in the sound settings under the program's name and icon.
    horae::platform::PulseBeeper beeper({horae::platform::Application::Title().toStdString(),
                                         kDesktopId, kDesktopId, "Timer tones"});
    StripProgram program(clock, beeper, horae::platform::Application::Settings());
    return app.exec();
}
