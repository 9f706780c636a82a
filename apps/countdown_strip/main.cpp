// The strip timer.
#include "apps/countdown_strip/program.h"
#include "platform/application.h"
#include "platform/beep.h"
#include "time/clock.h"

int main(int argc, char** argv) {
    horae::platform::Application app(argc, argv);
    horae::RunClock clock;
    horae::platform::PulseBeeper beeper;
    StripProgram program(clock, beeper);
    return app.exec();
}
