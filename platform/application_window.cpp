/*
 * Gives a group of separately shown forms one shared taskbar entry: a 1 by 1 window kept minimized
 * while some followed form is visible and hidden otherwise. Show and Hide events caught by the
 * event filter lead to Update, which picks between those two states. A restore arrives in
 * changeEvent, which waits one turn of the event loop, minimizes the window again and has
 * BringFormsBack raise the forms. SetEmptyTitle stands apart and blanks the title of any widget's
 * window.
 */
#include "platform/application_window.h"

#include <xcb/xcb.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/application.h"

namespace horae::platform {

ApplicationWindow::ApplicationWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ApplicationWindow"));
    setWindowTitle(Application::Title());
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(1, 1);
}

void ApplicationWindow::Follow(QWidget* form) {
    forms_.append(form);
    form->installEventFilter(this);
    // The form may be visible already, and then no Show event would follow to trigger this.
    Update();
}

bool ApplicationWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) Update();
    return QWidget::eventFilter(watched, event);
}

void ApplicationWindow::Update() {
    bool anyVisible = false;
    // A null entry counts as not visible.
    for (const auto& form : forms_) anyVisible = anyVisible || (form && form->isVisible());
    if (anyVisible && !isVisible())
        // Mapped iconic, the window is only its taskbar entry.
        showMinimized();
    else if (!anyVisible && isVisible())
        hide();
}

// The window manager restores the window when its entry is used: the forms come back in its
// place and the window goes back to being only the entry.
void ApplicationWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Minimizing the window again also raises WindowStateChange; the minimized test stops that
    // from starting another round, and restorePending_ allows one timer at a time.
    if (event->type() != QEvent::WindowStateChange || restorePending_ || !isVisible() ||
        (windowState() & Qt::WindowMinimized))
        return;
    restorePending_ = true;
    QTimer::singleShot(0, this, [this] {
        restorePending_ = false;
        // Checked again because the window may have been hidden or minimized between the event and
        // the timer.
        if (!isVisible() || (windowState() & Qt::WindowMinimized)) return;
        showMinimized();
        BringFormsBack();
    });
}

void ApplicationWindow::BringFormsBack() {
    QWidget* active = nullptr;
    for (const auto& form : forms_) {
        if (!form || !form->isVisible()) continue;
        // Only minimized forms get showNormal, so a maximized one stays maximized.
        if (form->windowState() & Qt::WindowMinimized) form->showNormal();
        form->raise();
        if (!active) active = form;
    }
    // Forms are raised in the order they were followed, but the first visible one gets the focus.
    if (active) active->activateWindow();
}

// Closing the program's entry ends the program.
void ApplicationWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    QCoreApplication::quit();
}

void SetEmptyTitle(QWidget* window) {
    window = window->window();
    window->setWindowTitle(QString());
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    // winId creates the native window if there is none yet, so the properties have something to be
    // set on.
    const auto w = static_cast<xcb_window_t>(window->winId());
    auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return a;
    };
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    // Replacing with zero elements leaves each property present but empty, rather than deleted.
    for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(name), utf8, 8, 0, "");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, 8, 0,
                        "");
    xcb_flush(c);
}

}  // namespace horae::platform
