#include <clocale>

// Reads what setlocale(LC_TIME, "") chose.
void Read() { std::setlocale(LC_TIME, ""); }
