// SPDX-License-Identifier: MIT
#pragma once
// Small pieces the forms are built from: design fonts, named colors, digit lists.

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QListWidget>
#include <QPushButton>
#include <QString>

#include "core/colors.h"
#include "platform/display/named_color.h"

namespace horae::platform {

// A font of the given family and character height in pixels at 96 dpi.
QFont DesignFont(const QString& family, int characterHeight, bool bold);

// Gives a label or check box drawn straight on a form's fixed color clWindowText for its text,
// whatever the theme; the controls with surfaces of their own keep the theme's colors.
void UseWindowTextOnFixedColor(QWidget* widget);

// Makes button the default of its window: drawn as default, and Return or Enter pressed
// anywhere in the window that does not use the key itself clicks it while it is enabled.
void MakeDefaultButton(QPushButton* button);

// Gives `first` the keyboard focus and shows the focus frame from launch, not only after Tab.
void ShowFocusFromLaunch(QWidget* first);

// A single-selection list of the numbers 0..last, selected by typing digits.
class DigitList : public QListWidget {
    Q_OBJECT
  public:
    DigitList(int last, int itemHeight, QWidget* parent = nullptr);
    int SelectedIndex() const;  // -1 when nothing is selected
    void SelectIndex(int index);
    // Typing digits selects the first item that begins with the characters typed; typing
    // starts afresh after a pause of the application's keyboard input interval.
    void keyboardSearch(const QString& search) override;

  private:
    QString typed_;
    QElapsedTimer typingTimer_;
};

}  // namespace horae::platform
