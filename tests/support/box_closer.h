// SPDX-License-Identifier: MIT
#pragma once
// Closing the modal message boxes a test brings up, and remembering what they showed.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <vector>

namespace horae::testing {

struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons standardButtons;
    qsizetype buttonCount = 0;
    bool modal = false;
};

// While it lives, closes every visible modal message box with its OK button (from inside the
// box's own event loop) and records it.
class BoxCloser {
  public:
    BoxCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                             box->buttons().size(), box->isModal()});
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
        });
        timer_.start(10);
    }
    std::vector<SeenBox> boxes;

  private:
    QTimer timer_;
};

}  // namespace horae::testing
