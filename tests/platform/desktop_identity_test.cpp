// SPDX-License-Identifier: MIT
// What the programs show of themselves to the desktop: their icon from the icon theme or built
// in, and the toolkit's own texts in the user's language.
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

TEST_F(ProgramIconTest, TheThemesIconElseTheBuiltInOne) {
    const QIcon themed = Application::ProgramIcon(QStringLiteral("org.horae.Clock"));
    EXPECT_EQ(themed.name(), QStringLiteral("org.horae.Clock"));
    EXPECT_EQ(themed.pixmap(48).toImage().pixelColor(24, 24), QColor(Qt::red));

    for (const char* id : kDesktopIds) {
        if (QLatin1String(id) == QLatin1String("org.horae.Clock")) continue;
        const QIcon builtIn = Application::ProgramIcon(QString::fromLatin1(id));
        EXPECT_TRUE(builtIn.name().isEmpty()) << id << " is not in the theme";
        EXPECT_EQ(builtIn.availableSizes(),
                  (QList<QSize>{{128, 128}, {16, 16}, {32, 32}, {48, 48}, {64, 64}}))
            << id;
        const QImage drawn = builtIn.pixmap(16).toImage();
        EXPECT_NE(drawn.pixelColor(8, 8), drawn.pixelColor(0, 0)) << id << " draws something";
    }

    EXPECT_TRUE(Application::ProgramIcon(QStringLiteral("org.horae.Nothing")).isNull());
}

// The first paint does not wait for the theme: the built-in icon until the first window has
// been exposed, then the theme's where it has one.
TEST_F(ProgramIconTest, TheThemesIconTakesOverOnceAWindowIsShown) {
    for (const bool themed : {true, false}) {
        const QString name =
            QString::fromLatin1(themed ? "org.horae.Clock" : "org.horae.Countdown");
        Application::UseProgramIcon(*qApp, name);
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
