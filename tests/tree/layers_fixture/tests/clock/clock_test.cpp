/*
 * Pins LC_TIME to the C locale and leaves the other categories alone.
 */
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <clocale>

#include "apps/clock/Unit1.h"
#include "apps/countdown/Unit1.h"

void Fixture() { setlocale(LC_TIME, "C"); }
