// SPDX-License-Identifier: MIT
// The clock program: one window with the current local time in very large digits.
#include "apps/clock/Unit1.h"
#include "platform/shell/application.h"
#include "time/clock.h"

int main(int argc, char** argv) {
    horae::platform::Application app(argc, argv, {"org.horae.Clock", "clock"});
    horae::WallClock clock;
    TForm1 form(clock, horae::platform::Application::Settings());
    form.show();
    return app.exec();
}
