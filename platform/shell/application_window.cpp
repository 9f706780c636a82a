// SPDX-License-Identifier: MIT
#include "platform/shell/application_window.h"

#include <QCloseEvent>
#include <QTimer>

#include "platform/shell/application.h"
#include "platform/shell/platform_choice.h"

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
    Update();
}

bool ApplicationWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) Update();
    return QWidget::eventFilter(watched, event);
}

void ApplicationWindow::Update() {
    // Wayland has no window that is only its taskbar entry: there the compositor restores an
    // iconic window at once, and minimising it again never ends.
    if (NativeWayland()) return;
    bool anyVisible = false;
    for (const auto& form : forms_) {
        // One read of the guarded pointer: GCC's optimiser cannot tell that two reads agree.
        const QWidget* shown = form.data();
        anyVisible = anyVisible || (shown && shown->isVisible());
    }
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
    if (event->type() != QEvent::WindowStateChange || restorePending_ || !isVisible() ||
        (windowState() & Qt::WindowMinimized))
        return;
    restorePending_ = true;
    QTimer::singleShot(0, this, [this] {
        restorePending_ = false;
        if (!isVisible() || (windowState() & Qt::WindowMinimized)) return;
        showMinimized();
        BringFormsBack();
    });
}

void ApplicationWindow::BringFormsBack() {
    QWidget* active = nullptr;
    for (const auto& guarded : forms_) {
        QWidget* form = guarded.data();
        if (!form || !form->isVisible()) continue;
        if (form->windowState() & Qt::WindowMinimized) form->showNormal();
        form->raise();
        if (!active) active = form;
    }
    if (active) active->activateWindow();
}

// Closing the program's entry ends the program.
void ApplicationWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    Application::End();
}

}  // namespace horae::platform
