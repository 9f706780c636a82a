// SPDX-License-Identifier: MIT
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
    // Asked for, as a window manager may leave the focus on the strip, which was mapped first.
    form1.activateWindow();
}
