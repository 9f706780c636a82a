/*
 * Selects Qt's xcb platform, then adopts the environment's locale for every category.
 */
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QWidget>
#include <clocale>
#include <cstdlib>

void Start() {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    std::setlocale(LC_ALL, "");
}
