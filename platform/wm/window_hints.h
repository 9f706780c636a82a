// SPDX-License-Identifier: MIT
#pragma once
// What each top-level window keeps for the window manager across hide and show: the states it
// asks for, the frame the window manager last reported for it, and a placement to redo once
// that frame is known. Inside the platform layer only.

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <optional>

#include "platform/wm/x11.h"

class QWidget;
class QWindow;

namespace horae::platform {

// How a state change reaches the window manager: a withdrawn window's state is its own
// property, a mapped one's is asked for with a client message.
enum class Via { kAuto, kProperty, kMessage };

// Sets or clears a _NET_WM_STATE atom (and an optional companion) of a top-level window.
void ChangeNetWmState(QWidget* window, const char* state, const char* companion, bool on, Via via);

// The window is iconic (minimised by Qt's or by the window manager's account).
bool Iconic(QWidget* window);

// Lives on a top-level widget. The window manager drops _NET_WM_STATE when a window is
// withdrawn and Qt writes its own when mapping, so the wanted states are written again
// before every map and asked for again once the window is mapped.
class WindowHints final : public QObject {
  public:
    static WindowHints* Of(QWidget* window);
    static const WindowHints* Find(const QWidget* window);

    std::optional<bool> above;
    std::optional<bool> skipTaskbar;

    void Apply(Via via);

    // The frame in device pixels: none without a running window manager; else what it
    // reports now for a managed window; for a withdrawn one what it reported while it last
    // managed it (some drop or zero the property of a withdrawn window), else its estimate.
    // Unknown: asked for, without waiting; the answer redoes the placement.
    std::optional<QMargins> Frame();

    // Placement made with a frame not known yet, done again when it is: an outer size, and
    // centring by it.
    void ResizeWhenFrameKnown(QSize outer) { outerPending_ = outer; }
    void CenterWhenFrameKnown() { centerPending_ = true; }
    // Centres the window again once it is mapped, when its real frame is known.
    void CenterWhenMapped();

    // The window manager has written _NET_FRAME_EXTENTS on the window.
    void FrameReported();
    // Before a map: the answer to a frame request still outstanding, waited for a few
    // milliseconds at most, so that a window manager that answers at once maps the window in
    // its place.
    void TakeAnswerBeforeMap();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit WindowHints(QWidget* window);
    void WatchHandle();
    // Does the pending placement with the frame as now known.
    void Replace(bool mapped);

    QWidget* window_;
    QPointer<QWindow> handle_;  // Qt deletes it when the widget's native window goes
    bool waitingForMap_ = false;
    bool centerWhenMapped_ = false;
    bool centerPending_ = false;
    bool replaceQueued_ = false;
    std::optional<QSize> outerPending_;
    // The frame the window manager last gave the native window framedWindow_ while managing it.
    void Remember(xcb_window_t window, const QMargins& frame);
    std::optional<QMargins> managedFrame_;
    xcb_window_t framedWindow_ = x11::kNoWindow;
    xcb_window_t askedFor_ = x11::kNoWindow;  // the native window whose frame was asked for
};

// The placement the hints redo (placement.cpp): the outer size from the frame as known now,
// and centring with it.
void ResizeToOuter(QWidget* window, QSize outer);
void CenterWithKnownFrame(QWidget* window);

}  // namespace horae::platform
