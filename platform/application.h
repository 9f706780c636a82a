#pragma once
// The application object: title, regional settings, the one guard every handler runs through,
// and the standard error box.

#include <QApplication>
#include <QString>
#include <exception>
#include <utility>

class QWidget;

namespace horae::platform {

class Application : public QApplication {
    Q_OBJECT
  public:
    // Chooses the platform (ChoosePlatformForProcess: X11, through XWayland too, else native
    // Wayland, else ends the program with one line), reads the regional settings
    // before any window exists, maps the design fonts, sets the list search interval (500 ms).
    Application(int& argc, char** argv);

    // File name without directory, cut at its first ".", every character after the first lower.
    static QString TitleFromPath(const QString& path);
    static QString Title();

    // Caption the title, text the message and a full stop, error icon, one OK, modal to parent.
    static void ShowError(QWidget* parent, const QString& message);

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
    // A locale-change event re-reads the regional settings.
    bool event(QEvent* event) override;
};

// Connects a signal to a parameterless member handler of a form, through the guard.
template <class Sender, class Signal, class Form>
void ConnectHandler(Sender* sender, Signal signal, Form* form, void (Form::*handler)()) {
    QObject::connect(sender, signal, form,
                     [form, handler] { Application::Guard(form, [&] { (form->*handler)(); }); });
}

}  // namespace horae::platform
