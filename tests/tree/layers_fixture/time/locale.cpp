#include <clocale>
#include <cstdlib>

// Reads what setlocale(LC_TIME, "") chose.
void Read() { std::setlocale(LC_TIME, ""); }

// Leaves the D-Bus library without a session bus.
void NoBus() { setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1); }
