// SPDX-License-Identifier: MIT
// The application object on its own: run with LANG naming a language (see CMakeLists.txt), the
// toolkit's texts follow it from the start.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

namespace {

TEST(SystemLanguage, TheErrorBoxButtonReadsInIt) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("t"), QStringLiteral("m"),
                    QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("Aceptar"));
}

}  // namespace
