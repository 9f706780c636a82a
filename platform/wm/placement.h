// SPDX-License-Identifier: MIT
#pragma once
// Where a top-level window goes by its outer (frame) rectangle, and the placement to redo once
// the window manager has said what frame it gives the window. Inside the window-manager room
// only.

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <optional>

class QWidget;

namespace horae::platform {

class WindowHints;

// Lives on a top-level widget, beside its WindowHints, whose reports redo what was placed
// with a frame not known yet.
class Placement final : public QObject {
  public:
    static Placement* Of(QWidget* window);

    // Centres the window's outer rectangle on the whole primary screen; an iconic window or one
    // not shown yet is centred again as it maps.
    void Center();

    // Resizes the window to that outer size; with the frame not known yet, as if frameless,
    // and again when it is.
    void SetOuterSize(QSize outer);

    // Fixes the window's size (minimum and maximum) at its size now, and at each size placement
    // gives it; off, its minimum and maximum are what they were before.
    void KeepSize(bool on);

  private:
    explicit Placement(QWidget* window);
    // The window's hints, followed from when placement first needs them: every pending state is
    // set after that.
    WindowHints* Hints();
    // The window's frame in its own (device-independent) pixels; none while not known.
    std::optional<QMargins> Frame();
    // again: the window is mapped or its frame has been reported, and this is the centring
    // with its real frame.
    void Center(bool again);
    void CenterWhenMapped();
    // Asks for a mapped window's client area at client whatever Qt believes: Qt sends no move
    // to where it believes the window is, and its belief lags behind a window manager's moves.
    void SendMove(QPoint client);
    bool Pending() const { return outerPending_ || centerPending_; }
    // Does the pending placement with the frame as now known.
    void Redo(bool mapped);
    void Resize(QSize client);
    // The window manager shows the window as a tile (_NET_WM_STATE maximised both ways).
    bool Tiled();
    // Withdraws a shown window and maps it again centred (on a new native window where the
    // window manager has no above state), at a fixed size (SetStayOnTop's off frees it).
    void Remap();

    QWidget* window_;
    WindowHints* hints_ = nullptr;
    std::optional<QSize> outerPending_;
    bool centerPending_ = false;
    bool centerWhenMapped_ = false;
    bool redoQueued_ = false;
    bool sizeKept_ = false;
    QSize freeMinimum_, freeMaximum_;
    bool remapping_ = false;
    bool tiledBefore_ = false;  // tiled when its stay-on-top state last changed
};

}  // namespace horae::platform
