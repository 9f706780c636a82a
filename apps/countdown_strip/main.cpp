// SPDX-License-Identifier: MIT
// The strip timer.
#include <QPointer>

#include "apps/countdown_strip/program.h"
#include "platform/desktop/session_desktop.h"
#include "platform/shell/application.h"
#include "platform/sound/beep.h"
#include "time/clock.h"

namespace hp = horae::platform;

int main(int argc, char** argv) {
    constexpr const char* kDesktopId = "org.horae.CountdownStrip";
    hp::Application app(argc, argv, {kDesktopId, "countdown_strip"});
    horae::RunClock clock;
    // The tone stream is listed in the sound settings under the program's name and icon.
    hp::PulseBeeper beeper(
        {hp::Application::Title().toStdString(), kDesktopId, kDesktopId, "Timer tones"});
    hp::SessionDesktop desktop(hp::Application::Title(), app.desktopFileName());
    horae::WallClock wallClock;
    StripProgram program(clock, beeper, hp::Application::Settings());
    program.form1.UseDesktop(desktop, wallClock);
    // The sound thread's findings reach the form on its own thread, while it exists.
    beeper.OnAnswer([form = QPointer<TForm1>(&program.form1)](bool answers) {
        QMetaObject::invokeMethod(qApp, [form, answers] {
            if (form) hp::Application::Guard(form, [&] { form->SoundServerAnswered(answers); });
        });
    });
    return app.exec();
}
