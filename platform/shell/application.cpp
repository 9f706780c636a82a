// SPDX-License-Identifier: MIT
#include "platform/shell/application.h"

#include <malloc.h>

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <clocale>
#include <cstdlib>

#include "platform/forms/forms.h"
#include "platform/shell/platform_choice.h"
#include "platform/shell/session_bus.h"

namespace horae::platform {
namespace {

QString& StoredTitle() {
    static QString title;
    return title;
}

horae::RegionalSettings& StoredSettings() {
    static horae::RegionalSettings settings;
    return settings;
}

// The only place the process's locale is set: LC_TIME (or all categories at start-up) from the
// user's environment, then the time settings read from it.
void ReloadSettings(int category) {
    std::setlocale(category, "");
    StoredSettings() = horae::ReadRegionalSettings();
}

// Runs before the QApplication base is built: the platform plugin is chosen there.
int& PrepareEnvironment(int& argc, char** argv, const Identity& identity) {
    ChoosePlatformForProcess(argc > 0 ? argv[0] : nullptr, identity.stripOnTopLayer);
    // Repaints go to the X server through the socket instead of shared memory: with shared
    // memory Qt waits for a round trip before each repaint of an area it sent before, which
    // wakes both of its threads once more a second; the areas our displays repaint are small.
    setenv("QT_XCB_NO_MITSHM", "1", 0);
    AvoidAutolaunchedBus();
    return argc;
}

// The icon built into the program as name, read as PNG and nothing else: a reader left to
// detect the format first loads every image format plugin (and the SVG and JPEG libraries) to
// ask it, about 0.4 MiB.
QIcon BuiltInIcon(const QString& name) {
    QIcon builtIn;
    const QDir sizes(QStringLiteral(":/horae/icons"));
    for (const QString& size : sizes.entryList(QDir::Dirs)) {
        const QString file =
            sizes.filePath(size + QLatin1Char('/') + name + QStringLiteral(".png"));
        QImageReader reader(file, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull()) builtIn.addPixmap(QPixmap::fromImage(image));
    }
    return builtIn;
}

// Waits for the first exposed window of the application, then runs the steps once that
// window's expose (and with it its paint) has been handled.
class AfterFirstPaint final : public QObject {
  public:
    AfterFirstPaint(QGuiApplication& app, std::vector<std::function<void()>> steps)
        : QObject(&app), app_(app), steps_(std::move(steps)) {
        app.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow*>(watched)->isExposed()) {
            app_.removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                for (const std::function<void()>& step : steps_) Application::Guard(nullptr, step);
                deleteLater();
            });
        }
        return false;
    }

  private:
    QGuiApplication& app_;
    const std::vector<std::function<void()>> steps_;
};

}  // namespace

Application::Application(int& argc, char** argv, const Identity& identity)
    : QApplication(PrepareEnvironment(argc, argv, identity), argv) {
    ReloadSettings(LC_ALL);

    StoredTitle() =
        TitleFromPath(argc > 0 && argv[0] ? QString::fromLocal8Bit(argv[0]) : QString());

    // The serif design family reaches Liberation Serif through fontconfig's metric aliases; the
    // sans serif one has no metric twin there.
    QFont::insertSubstitution(kSansSerifFamily, QStringLiteral("Liberation Sans"));

    setKeyboardInputInterval(500);

    // The xcb plugin writes the application name as the class of WM_CLASS, by which taskbars
    // match the windows to the desktop entry; the instance stays the file name.
    if (*identity.windowClass) setApplicationName(QString::fromUtf8(identity.windowClass));
    // What start-up leaves until the first window has been painted, in this order.
    std::vector<std::function<void()>> afterFirstPaint;
    if (*identity.desktopFileName) {
        const QString name = QString::fromUtf8(identity.desktopFileName);
        setDesktopFileName(name);
        afterFirstPaint.push_back(UseProgramIcon(*this, name));
    }
    // Start-up is over. What it freed lies below what it and the icon lookup still hold, out of
    // reach of free()'s own trimming at the top of the heap: about 0.7 MiB back to the system.
    afterFirstPaint.push_back([] { malloc_trim(0); });
    RunAfterFirstPaint(*this, std::move(afterFirstPaint));

    if (LoadToolkitTranslations(toolkitTranslator_, QLocale::system()))
        installTranslator(&toolkitTranslator_);
}

QString Application::TitleFromPath(const QString& path) {
    // The base name ends at the file name's first dot (the complete base name at its last).
    QString name = QFileInfo(path).baseName();
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString Application::Title() { return StoredTitle(); }

const horae::RegionalSettings& Application::Settings() { return StoredSettings(); }

std::function<void()> Application::UseProgramIcon(QGuiApplication& app, const QString& name) {
    const QIcon builtIn = BuiltInIcon(name);
    app.setWindowIcon(builtIn);
    return [&app, name, builtIn] {
        if (QIcon::hasThemeIcon(name)) app.setWindowIcon(QIcon::fromTheme(name, builtIn));
    };
}

void Application::RunAfterFirstPaint(QGuiApplication& app,
                                     std::vector<std::function<void()>> steps) {
    new AfterFirstPaint(app, std::move(steps));
}

bool Application::LoadToolkitTranslations(QTranslator& translator, const QLocale& locale) {
    return translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void Application::ShowError(QWidget* parent, const QString& message) {
    QWidget* window = parent ? parent->window() : nullptr;
    QMessageBox box(QMessageBox::Critical, Title(), message + QLatin1Char('.'), QMessageBox::Ok,
                    window);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void Application::End() { QCoreApplication::exit(0); }

bool Application::event(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) ReloadSettings(LC_TIME);
    return QApplication::event(event);
}

}  // namespace horae::platform
