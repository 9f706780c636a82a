// The strip timer: the main form, then the strip shown on top along the work area, then the
// main form shown centred; the program's taskbar entry follows both.
#include "apps/countdown_strip/Unit1.h"
#include "apps/countdown_strip/Unit2.h"
#include "platform/application.h"
#include "platform/application_window.h"
#include "platform/beep.h"
#include "time/clock.h"

int main(int argc, char** argv) {
    horae::platform::Application app(argc, argv, {"org.horae.CountdownStrip", "countdown_strip"});
    app.setQuitOnLastWindowClosed(false);
    horae::RunClock clock;
    horae::platform::PulseBeeper beeper;
    horae::platform::ApplicationWindow applicationWindow;
    TForm1 form1(clock, beeper);
    applicationWindow.Follow(&form1);
    TForm2 form2;
    form1.SetStrip(&form2);
    applicationWindow.Follow(&form2);
    form1.show();
    return app.exec();
}
