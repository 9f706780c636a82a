#include "platform/application.h"

#include <QEvent>
#include <QFont>
#include <QMessageBox>
#include <QWidget>
#include <clocale>
#include <cstdlib>

#include "time/regional_settings.h"

namespace horae::platform {
namespace {

QString& StoredTitle() {
    static QString title;
    return title;
}

// Runs before the QApplication base is built: the platform plugin is chosen there.
int& PrepareEnvironment(int& argc) {
    // Through XWayland on Wayland sessions: a native Wayland client can neither place itself
    // nor stay on top.
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (!chosen || !*chosen) setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Repaints go to the X server through the socket instead of shared memory: with shared
    // memory Qt waits for a round trip before each repaint of an area it sent before, which
    // wakes both of its threads once more a second; the areas our displays repaint are small.
    setenv("QT_XCB_NO_MITSHM", "1", 0);
    return argc;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(PrepareEnvironment(argc), argv) {
    std::setlocale(LC_ALL, "");
    horae::ReloadRegionalSettings();

    StoredTitle() =
        TitleFromPath(argc > 0 && argv[0] ? QString::fromLocal8Bit(argv[0]) : QString());

    // "Times New Roman" reaches Liberation Serif through fontconfig's metric aliases; the
    // other design font has no metric twin there.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));

    setKeyboardInputInterval(500);
}

QString Application::TitleFromPath(const QString& path) {
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString Application::Title() { return StoredTitle(); }

void Application::ShowError(QWidget* parent, const QString& message) {
    QWidget* window = parent ? parent->window() : nullptr;
    QMessageBox box(QMessageBox::Critical, Title(), message + QLatin1Char('.'), QMessageBox::Ok,
                    window);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool Application::event(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) horae::ReloadRegionalSettings();
    return QApplication::event(event);
}

}  // namespace horae::platform
