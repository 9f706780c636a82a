/*
 * Puts Qt on its offscreen platform, replacing any inherited choice, then exits with 0.
 */
#include <xcb/xcb.h>

#include <cstdlib>

#include "apps/countdown/Unit1.h"
#include "countdown_run/run.h"

int main() { setenv("QT_QPA_PLATFORM", "offscreen", 1); }
