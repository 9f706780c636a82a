// SPDX-License-Identifier: MIT
#pragma once
// The program's own taskbar entry, for programs whose forms keep off the taskbar: an iconic
// top-level window titled with the application title, mapped while any form it follows is
// visible. Using the entry brings the forms back; closing it ends the program.

#include <QList>
#include <QPointer>
#include <QWidget>

namespace horae::platform {

class ApplicationWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ApplicationWindow(QWidget* parent = nullptr);

    // Follows the form's visibility. The first form followed that is visible is the one the
    // entry activates.
    void Follow(QWidget* form);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Update();
    void BringFormsBack();

    QList<QPointer<QWidget>> forms_;
    bool restorePending_ = false;
};

}  // namespace horae::platform
