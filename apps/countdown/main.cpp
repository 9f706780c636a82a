// SPDX-License-Identifier: MIT
// The full-window timer.
#include "apps/countdown/Unit1.h"
#include "platform/shell/application.h"
#include "platform/sound/beep.h"

int main(int argc, char** argv) {
    constexpr const char* kDesktopId = "org.horae.Countdown";
    horae::platform::Application app(argc, argv, {kDesktopId, "countdown"});
    horae::RunClock clock;
    // The tone stream is listed in the sound settings under the program's name and icon.
    horae::platform::PulseBeeper beeper({horae::platform::Application::Title().toStdString(),
                                         kDesktopId, kDesktopId, "Timer tones"});
    TForm1 Form1(clock, beeper, horae::platform::Application::Settings());
    Form1.show();
    return app.exec();
}
