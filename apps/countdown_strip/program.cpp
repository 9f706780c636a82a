#include "apps/countdown_strip/program.h"

#include <QApplication>

StripProgram::StripProgram(horae::Clock& clock, horae::Beeper& beeper,
                           const horae::RegionalSettings& settings)
    : form1(clock, beeper, settings) {
    QApplication::setQuitOnLastWindowClosed(false);
    applicationWindow.Follow(&form1);
    form1.SetStrip(&form2);
    applicationWindow.Follow(&form2);
    form1.show();
    // Not every window manager gives the keyboard to a window mapped after another of the
    // program (Openbox keeps it on the strip): the chooser asks for it.
    form1.activateWindow();
}
