// SPDX-License-Identifier: MIT
#pragma once
// The strip timer as its main builds it: the main form, then the strip shown on top along the
// work area, then the main form shown centred; the program's taskbar entry follows both.

#include "apps/countdown_strip/Unit1.h"
#include "apps/countdown_strip/Unit2.h"
#include "core/beeper.h"
#include "platform/shell/application_window.h"
#include "time/clock.h"
#include "time/regional_settings.h"

// The forms and the taskbar entry, wired and shown. Closing a window does not end the program
// (the last one to go may be the strip); closing the main form or the entry does. The run's
// texts are written with `settings`.
struct StripProgram {
    StripProgram(horae::Clock& clock, horae::Beeper& beeper,
                 const horae::RegionalSettings& settings);

    horae::platform::ApplicationWindow applicationWindow;
    TForm1 form1;
    TForm2 form2;
};
