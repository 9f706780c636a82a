// SPDX-License-Identifier: MIT
// What the programs show of themselves to the desktop: their icon from the icon theme or built
// in, set once the first window has been painted, and the toolkit's own texts in the user's
// language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/shell/application.h"

namespace horae::platform {
namespace {

const char* const kDesktopIds[] = {"org.horae.Countdown", "org.horae.CountdownStrip",
                                   "org.horae.Clock"};

// An icon theme folder of its own for the test, with one icon in it, as the theme the xcb
// platform names on a bare desktop; the theme and its search path are restored afterwards.
class ProgramIconTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(themes_.isValid());
        savedPaths_ = QIcon::themeSearchPaths();
        savedTheme_ = QIcon::themeName();
        QDir root(themes_.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("hicolor/48x48/apps")));
        QFile index(root.filePath(QStringLiteral("hicolor/index.theme")));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write(
            "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
            "[48x48/apps]\nSize=48\nType=Fixed\n");
        index.close();
        QImage red(48, 48, QImage::Format_ARGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(
            red.save(root.filePath(QStringLiteral("hicolor/48x48/apps/org.horae.Clock.png"))));
        QIcon::setThemeSearchPaths({themes_.path()});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    void TearDown() override {
        QIcon::setThemeName(savedTheme_);
        QIcon::setThemeSearchPaths(savedPaths_);
    }

  private:
    QTemporaryDir themes_;
    QStringList savedPaths_;
    QString savedTheme_;
};

// The built-in icon at once; the step left for after the first paint puts the theme's in its
// place where the theme has one.
TEST_F(ProgramIconTest, BuiltInAtOnceThenTheThemesWhereItHasOne) {
    for (const char* id : kDesktopIds) {
        const QString name = QString::fromLatin1(id);
        const std::function<void()> themeIcon = Application::UseProgramIcon(*qApp, name);
        const QIcon builtIn = qApp->windowIcon();
        EXPECT_TRUE(builtIn.name().isEmpty()) << id;
        EXPECT_EQ(builtIn.availableSizes(),
                  (QList<QSize>{{128, 128}, {16, 16}, {32, 32}, {48, 48}, {64, 64}}))
            << id;
        const QImage drawn = builtIn.pixmap(16).toImage();
        EXPECT_NE(drawn.pixelColor(8, 8), drawn.pixelColor(0, 0)) << id << " draws something";

        themeIcon();
        if (name == QLatin1String("org.horae.Clock")) {
            EXPECT_EQ(qApp->windowIcon().name(), name);
            EXPECT_EQ(qApp->windowIcon().pixmap(48).toImage().pixelColor(24, 24), QColor(Qt::red));
        } else {
            EXPECT_TRUE(qApp->windowIcon().name().isEmpty()) << id << " is not in the theme";
            EXPECT_EQ(qApp->windowIcon().availableSizes().size(), 5) << id;
        }
    }

    const std::function<void()> none = Application::UseProgramIcon(*qApp, "org.horae.Nothing");
    EXPECT_TRUE(qApp->windowIcon().isNull());
    none();
    EXPECT_TRUE(qApp->windowIcon().isNull());
    qApp->setWindowIcon(QIcon());
}

// The first paint does not wait for the theme: the built-in icon until the first window has
// been exposed, then the theme's where it has one.
TEST_F(ProgramIconTest, TheThemesIconTakesOverOnceAWindowIsShown) {
    for (const bool themed : {true, false}) {
        const QString name =
            QString::fromLatin1(themed ? "org.horae.Clock" : "org.horae.Countdown");
        Application::RunAfterFirstPaint(*qApp, {Application::UseProgramIcon(*qApp, name)});
        EXPECT_TRUE(qApp->windowIcon().name().isEmpty()) << name.toStdString();
        EXPECT_EQ(qApp->windowIcon().availableSizes().size(), 5) << name.toStdString();
        QCoreApplication::processEvents();
        EXPECT_TRUE(qApp->windowIcon().name().isEmpty()) << "before any window is shown";

        QWidget window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (themed) {
            EXPECT_TRUE(QTest::qWaitFor([] { return !qApp->windowIcon().name().isEmpty(); }));
            EXPECT_EQ(qApp->windowIcon().pixmap(48).toImage().pixelColor(24, 24), QColor(Qt::red));
        } else {
            QTest::qWait(50);
            EXPECT_TRUE(qApp->windowIcon().name().isEmpty());
            EXPECT_EQ(qApp->windowIcon().availableSizes().size(), 5);
        }
        qApp->setWindowIcon(QIcon());
    }
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

TEST(AfterFirstPaint, StepsRunInTheirOrderOnceTheFirstWindowIsPaintedAndOnlyThen) {
    QWidget window;
    const PaintCounter counter(&window);
    std::vector<std::string> ran;  // each step, with whether the window had been painted
    const auto step = [&](const char* name) {
        return [&ran, &counter, name] {
            ran.push_back(std::string(name) + (counter.paints > 0 ? " after" : " before"));
        };
    };
    Application::RunAfterFirstPaint(*qApp, {step("icon"), step("trim")});
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.empty()) << "no window shown yet";

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ran.empty(); }));
    EXPECT_EQ(ran, (std::vector<std::string>{"icon after", "trim after"}));

    QWidget second;
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    QTest::qWait(50);
    EXPECT_EQ(ran.size(), 2u) << "once only";
}

// Shows the error box and gives the text of its OK button, which it clicks.
QString ErrorBoxButtonText() {
    QString text;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        text = ok->text();
        ok->click();
    });
    closer.start(10);
    QWidget form;
    form.show();
    Application::ShowError(&form, QStringLiteral("Invalid argument to time encode"));
    return text;
}

TEST(ToolkitTranslations, TheErrorBoxButtonReadsInTheLocalesLanguage) {
    const struct {
        const char* locale;
        bool found;
        const char* ok;
    } cases[] = {
        {"es_ES", true, "Aceptar"},
        {"tr_TR", true, "Tamam"},
        {"zh_CN", true, "确定"},
        {"C", false, "OK"},
    };
    for (const auto& c : cases) {
        QTranslator translator;
        EXPECT_EQ(Application::LoadToolkitTranslations(translator,
                                                       QLocale(QString::fromLatin1(c.locale))),
                  c.found)
            << c.locale;
        QApplication::installTranslator(&translator);
        EXPECT_EQ(ErrorBoxButtonText(), QString::fromUtf8(c.ok)) << c.locale;
        QApplication::removeTranslator(&translator);
    }
}

}  // namespace
}  // namespace horae::platform
