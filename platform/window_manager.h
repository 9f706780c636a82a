#pragma once
// What the forms ask of the window manager that Qt does not give: stay on top, no taskbar
// button, centring by outer size, the work area and its changes.

#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

namespace horae::platform {

// _NET_WM_STATE_ABOVE on or off, on a shown or a hidden window, without re-creating it.
void SetStayOnTop(QWidget* window, bool on);

// _NET_WM_STATE_SKIP_TASKBAR on or off. Kept across hide/show, which otherwise lose it.
void SetSkipTaskbar(QWidget* window, bool on);
// What SetSkipTaskbar last asked for this window (false if never).
bool SkipsTaskbar(const QWidget* window);

// Moves the window so that its outer (frame) rectangle is centred on the whole primary screen:
// max(0, (screen - outer) / 2) on each axis. A window not yet shown is centred as it maps.
void CenterOnPrimaryScreen(QWidget* window);

// The frame the window manager gives the window (asked of it for a window not yet mapped);
// none while that is not known.
QMargins FrameMargins(QWidget* window);

// The primary screen's work area (the screen less docks and taskbars).
QRect WorkArea();

// Gives a top-level window an empty title, as its taskbar entry shows it: Qt itself writes
// the application name for an empty title.
void SetEmptyTitle(QWidget* window);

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
