// SPDX-License-Identifier: MIT
#pragma once
// The application object: title, desktop identity, regional settings, the toolkit's
// translations, what start-up leaves until the first paint, the one guard every handler runs
// through, and the standard error box.

#include <QApplication>
#include <QIcon>
#include <QString>
#include <QTranslator>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "time/regional_settings.h"

class QLocale;
class QWidget;

namespace horae::platform {

// What a program is known by on the desktop; empty parts are left to the toolkit.
struct Identity {
    const char* desktopFileName = "";  // its desktop entry without ".desktop", and its icon's name
    const char* windowClass = "";      // the class in WM_CLASS, as StartupWMClass in the entry
    // It has a strip for the compositor's top layer: it runs natively on Wayland where the
    // compositor offers layer-shell and XWayland cannot keep a window above the others.
    bool stripOnTopLayer = false;
};

class Application : public QApplication {
    Q_OBJECT
  public:
    // Chooses the platform (ChoosePlatformForProcess: X11, through XWayland too, else native
    // Wayland, else ends the program with one line), keeps the toolkit from starting a session
    // bus of its own (AvoidAutolaunchedBus), reads the regional settings before any
    // window exists, maps the design fonts, sets the list search interval (500 ms), takes on
    // the identity and loads the toolkit's translations for the system locale.
    Application(int& argc, char** argv, const Identity& identity = {});

    // File name without directory, cut at its first ".", every character after the first lower.
    static QString TitleFromPath(const QString& path);
    static QString Title();

    // The process's regional settings, the ones every time text is written with. Read from the
    // user's locale when the application is built and again on each locale-change event; the
    // same object throughout, so a holder of the reference sees the settings now in force.
    static const horae::RegionalSettings& Settings();
    // Gives app the icon built into the program as name (or none) and returns the step that
    // gives it the icon theme's instead, where the theme has one: the theme's lookup loads the
    // icon engine plugins and reads the theme's index, 5-9 ms the first paint need not wait for.
    static std::function<void()> UseProgramIcon(QGuiApplication& app, const QString& name);
    // Runs steps once each, in order and through the guard, from the event loop once the first
    // window of app to be exposed has had its expose (and with it its paint) handled.
    static void RunAfterFirstPaint(QGuiApplication& app, std::vector<std::function<void()>> steps);

    // Loads the toolkit's own texts (standard buttons, dialogs) for locale into translator;
    // false when there are none for that language.
    static bool LoadToolkitTranslations(QTranslator& translator, const QLocale& locale);

    // Caption the title, text the message and a full stop, error icon, one OK, modal to parent.
    static void ShowError(QWidget* parent, const QString& message);

    // Ends the program: the event loop returns 0 once the running handler is done, whatever
    // the other windows do. A close that ends the program calls this rather than
    // QCoreApplication::quit(), which first asks every other window to close and gives up when
    // one refuses (as a window that only hides does), and whose automatic form at the last
    // window's close is cancelled by any window shown before it runs.
    static void End();

    // Runs a handler; an exception it raises ends it and is shown in the error box.
    template <class F>
    static void Guard(QWidget* parent, F&& handler) {
        try {
            std::forward<F>(handler)();
        } catch (const std::exception& e) {
            ShowError(parent, QString::fromUtf8(e.what()));
        } catch (...) {
            ShowError(parent, QStringLiteral("Unknown error"));
        }
    }

  protected:
    // A locale-change event re-reads the regional settings from the user's locale.
    bool event(QEvent* event) override;

  private:
    QTranslator toolkitTranslator_;
};

// Connects a signal to a parameterless member handler of a form, through the guard.
template <class Sender, class Signal, class Form>
void ConnectHandler(Sender* sender, Signal signal, Form* form, void (Form::*handler)()) {
    QObject::connect(sender, signal, form,
                     [form, handler] { Application::Guard(form, [&] { (form->*handler)(); }); });
}

}  // namespace horae::platform
