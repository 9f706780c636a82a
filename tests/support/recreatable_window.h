// SPDX-License-Identifier: MIT
#pragma once
// A top-level widget whose native window a test can take away, as some of Qt's own changes
// do: what the window manager was told must be told again to the window made at the next show.

#include <QWidget>

namespace horae::testing {

class RecreatableWindow : public QWidget {
  public:
    using QWidget::QWidget;
    // Hides the window and destroys its native window and QWindow; the widget and its children
    // stay, and the next show makes a new native window.
    void DropNativeWindow() {
        hide();
        destroy();
    }
};

}  // namespace horae::testing
