#pragma once
// Small pieces the forms are built from: design fonts, named colours, digit lists.

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QListWidget>
#include <QString>

#include "core/colors.h"

namespace horae::platform {

// A font of the given family and character height in pixels at 96 dpi.
QFont DesignFont(const QString& family, int characterHeight, bool bold);

// A named colour; the system colours from the application's palette and desktop colour.
QColor ToQColor(horae::TColor color);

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
