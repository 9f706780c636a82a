// SPDX-License-Identifier: MIT
#pragma once
// A duration chosen in a timer form's three lists, and a run started with it, as a user does.

#include <QPushButton>

#include "platform/forms/widgets.h"

namespace horae::testing {

// Selects the items for hours, minutes and seconds in the form's ListBox1, ListBox2, ListBox3.
template <class Form>
void Choose(Form& form, int hours, int minutes, int seconds) {
    form.ListBox1->SelectIndex(hours);
    form.ListBox2->SelectIndex(minutes);
    form.ListBox3->SelectIndex(seconds);
}

// Chooses the duration and clicks Start: the handler runs through the guard, so a duration that
// makes no time brings up the error box.
template <class Form>
void StartRun(Form& form, int hours, int minutes, int seconds) {
    Choose(form, hours, minutes, seconds);
    form.Start->click();
}

}  // namespace horae::testing
