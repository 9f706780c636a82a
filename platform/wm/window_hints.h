// SPDX-License-Identifier: MIT
#pragma once
// What each top-level window keeps for the window manager across hide and show: the states it
// asks for and the frame the window manager last reported for it; it tells when that frame is
// reported and when the window maps. Inside the window-manager room only.

#include <QMargins>
#include <QObject>
#include <QPointer>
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
    Q_OBJECT
  public:
    static WindowHints* Of(QWidget* window);
    static const WindowHints* Find(const QWidget* window);

    std::optional<bool> above;
    std::optional<bool> skipTaskbar;

    void Apply(Via via);

    // The frame in device pixels: none without a running window manager; else what it
    // reports now for a managed window; for a withdrawn one what it reported while it last
    // managed it (some drop or zero the property of a withdrawn window), else its estimate.
    // Unknown: asked for, without waiting; FrameReported tells the answer. A managed window
    // whose frame is not written yet has the frame it had before it was last withdrawn.
    std::optional<QMargins> Frame();
    // The last Frame() of a managed window was the remembered one, which FrameReported
    // confirms (or corrects) once the window manager writes it.
    bool FrameRemembered() const { return remembered_; }

    // The answer to a frame request still outstanding, waited for a few milliseconds at most:
    // true when it came (and FrameReported has told it). For AboutToMap, so that a window
    // manager that answers at once maps the window in its place.
    bool TakeAnswer();

    // The next expose counts as a map, also of a window shown already (one restored from
    // iconic is exposed again, not shown).
    void AwaitMap();

    // The window manager has written _NET_FRAME_EXTENTS on the window.
    void FrameExtentsWritten();

  signals:
    // The window is about to be mapped: shown, its states written as its own properties.
    void AboutToMap();
    // The window manager has reported the window's frame; Frame() gives it now.
    void FrameReported();
    // The window is mapped, and its states have been asked for again.
    void Mapped();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit WindowHints(QWidget* window);
    void WatchHandle();
    // The frame the window manager last gave the native window framedWindow_ while managing it.
    void Remember(xcb_window_t window, const QMargins& frame);

    QWidget* window_;
    QPointer<QWindow> handle_;  // Qt deletes it when the widget's native window goes
    bool waitingForMap_ = false;
    std::optional<QMargins> managedFrame_;
    bool remembered_ = false;
    xcb_window_t framedWindow_ = x11::kNoWindow;
    xcb_window_t askedFor_ = x11::kNoWindow;  // the native window whose frame was asked for
};

}  // namespace horae::platform
