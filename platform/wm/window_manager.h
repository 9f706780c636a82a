// SPDX-License-Identifier: MIT
#pragma once
// What the forms ask of the window manager that Qt does not give: stay on top, no taskbar
// button, centring and sizing by outer size, a window kept where the form lays it, the work
// area and its changes.

#include <QObject>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

namespace horae::platform {

// --- Per-window states ------------------------------------------------------------------------

// _NET_WM_STATE_ABOVE on or off, on a shown or a hidden window, without re-creating it. Where
// the window manager has no such state (tiling ones, weston's X11 support, native Wayland), a
// window on top has a fixed size instead, which tiling window managers float above the tiles,
// centred; off, its size is free again.
void SetStayOnTop(QWidget* window, bool on);

// The window manager can keep a window above the others (_NET_WM_STATE_ABOVE); also true with
// none running, or on a platform without windows.
bool KeepsAbove();

// Marks the window as wanting the user's attention (ICCCM's urgency hint, and
// _NET_WM_STATE_DEMANDS_ATTENTION where supported), so that one on another workspace is
// signalled; cleared when the window is next active. Nothing for the active window where the
// window manager keeps windows above (elsewhere the focus may stay on a window not shown).
void SetUrgent(QWidget* window);

// _NET_WM_STATE_SKIP_TASKBAR on or off. Kept across hide/show, which otherwise lose it.
void SetSkipTaskbar(QWidget* window, bool on);
// What SetSkipTaskbar last asked for this window (false if never).
bool SkipsTaskbar(const QWidget* window);

// The window manager keeps windows off its taskbar on request (_NET_WM_STATE_SKIP_TASKBAR); also
// true with none running. One that does not (tiling ones, weston's X11 support) has no
// taskbar entries to tell apart, and shows a window meant only as an entry as a window of its
// own.
bool KeepsTaskbarEntries();

// Gives a top-level window an empty title, as its taskbar entry shows it: Qt itself writes
// the application name for an empty title.
void SetEmptyTitle(QWidget* window);

// --- Placement --------------------------------------------------------------------------------

// Moves the window so that its outer (frame) rectangle is centred on the whole primary screen:
// max(0, (screen - outer) / 2) on each axis. A window not yet shown is centred as it maps.
// Where the window manager has no above state, a shown window that is not tiled is withdrawn
// and mapped again in the centre: such window managers place and raise a window only as it
// maps.
void CenterOnPrimaryScreen(QWidget* window);

// Resizes the window so that its outer (frame) size is outer. While the window manager has not
// said what frame it gives the window, the size is set as if frameless and set again when it
// says.
void SetOuterSize(QWidget* window, QSize outer);

// Holds a window at the geometry a form lays it at, with a fixed size: a move or resize by the
// window manager (or the user through it) is undone once events have settled. A window
// manager that answers every correction with another place is not fought for ever.
class GeometryKeeper : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMaxCorrections = 3;

    // Lives on window; laid is where the window belongs now. The window is laid as it shows.
    GeometryKeeper(QWidget* window, std::function<QRect()> laid);

    // Lays a visible window where it belongs now, and counts corrections from none again.
    void Lay();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void LayNow();
    void CorrectIfMoved();

    QWidget* window_;
    std::function<QRect()> laid_;
    bool correctionPending_ = false;
    int corrections_ = 0;  // consecutive re-lays answered with another place
};

// Natively on Wayland where the compositor offers layer-shell, shows the window as a surface of
// the compositor's top layer along the top edge of the output, as wide as the output and
// height px tall, which other windows keep clear of; the window itself never maps. False
// elsewhere: the window stays an ordinary one.
bool DockAtTopEdge(QWidget* window, int height);

// A window without a minimise button that the window manager minimises anyway is shown
// normal again.
void UndoMinimise(QWidget* window);

// The primary screen's work area (the screen less docks and taskbars).
QRect WorkArea();

// Tells when the primary screen's work area changes.
class WorkAreaWatcher : public QObject {
    Q_OBJECT
  public:
    explicit WorkAreaWatcher(QObject* parent = nullptr);
  signals:
    void Changed(const QRect& workArea);

  private:
    void Check();
    QRect last_;
    QMetaObject::Connection screenConnection_;
};

}  // namespace horae::platform
