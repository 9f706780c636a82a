// SPDX-License-Identifier: MIT
#pragma once
// The display strip: a borderless, stay-on-top window of its own laid along the top of the
// primary screen's work area, showing the countdown.

#include <QRect>
#include <QWidget>

#include "platform/display/display_panel.h"

namespace horae::platform {
class GeometryKeeper;
class WorkAreaWatcher;
}  // namespace horae::platform

class TForm2 : public QWidget {
    Q_OBJECT
  public:
    // The design geometry, until the strip is laid along the work area at its height.
    static constexpr int kDesignLeft = 908;
    static constexpr int kDesignTop = 8;
    static constexpr int kDesignWidth = 108;
    static constexpr int kHeight = 28;

    // Shown at the end of its creation, like the form it stands for.
    explicit TForm2(QWidget* parent = nullptr);

    // Places a visible strip at the left and top of the work area, as wide as it, 28 px high.
    void Lay();
    // Where Lay puts the strip now.
    static QRect LaidGeometry();

    horae::platform::DisplayPanel* Panel1;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    horae::platform::WorkAreaWatcher* watcher_;
    horae::platform::GeometryKeeper* keeper_;
};
