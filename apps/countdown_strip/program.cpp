// SPDX-License-Identifier: MIT
#include "apps/countdown_strip/program.h"

#include <QApplication>

#include "platform/wm/window_manager.h"

StripProgram::StripProgram(horae::Clock& clock, horae::Beeper& beeper,
                           const horae::RegionalSettings& settings)
    : form1(clock, beeper, settings) {
    QApplication::setQuitOnLastWindowClosed(false);
    form1.SetStrip(&form2);
    // A window manager without taskbar entries to tell apart would show the program's entry
    // as a blank window of its own: the program does without it there.
    if (horae::platform::KeepsTaskbarEntries()) {
        applicationWindow.Follow(&form1);
        applicationWindow.Follow(&form2);
    }
    form1.show();
    // Asked for, as a window manager may leave the focus on the strip, which was mapped first.
    form1.activateWindow();
}
