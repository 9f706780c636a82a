// SPDX-License-Identifier: MIT
#pragma once
// The desktop's own services for a program, on the session bus: the screensaver service keeps
// the screen awake (else the X server's screensaver is suspended) and the notification service
// shows notifications.

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <string>

#include "core/desktop.h"

class QDBusPendingCallWatcher;

namespace horae::platform {

// Every call returns at once: the services' answers come back through the event loop, and one
// that has not come within kReplyLimitMs counts as no answer. The screen is kept awake through
// org.freedesktop.ScreenSaver (Inhibit, UnInhibit), or where no such service answers by
// suspending the X server's screensaver (MIT-SCREEN-SAVER); a desktop with neither gets one
// line on standard error, once. Notifications go to org.freedesktop.Notifications; without it
// they are left out, silently. Without a session bus both do without one.
class SessionDesktop final : public QObject, public horae::Desktop {
    Q_OBJECT
  public:
    // appName: the name the services are given; desktopId: the desktop entry's name without
    // ".desktop", which is also the program's icon's.
    SessionDesktop(const QString& appName, const QString& desktopId, QObject* parent = nullptr);
    // Lets the screen sleep, without waiting for the service.
    ~SessionDesktop() override;
    SessionDesktop(const SessionDesktop&) = delete;
    SessionDesktop& operator=(const SessionDesktop&) = delete;

    void KeepScreenAwake() override;
    void LetScreenSleep() override;
    void Notify(const std::string& summary, const std::string& body) override;

    static constexpr int kReplyLimitMs = 5000;

  private:
    enum class Hold { kNone, kAsking, kService, kXServer };

    void InhibitReplied(QDBusPendingCallWatcher* watcher);
    // Where no service keeps the screen awake: the X server's screensaver, else the one line.
    void SuspendXScreenSaver();
    void SendUnInhibit() const;

    const QString appName_;
    const QString desktopId_;
    bool wanted_ = false;  // between KeepScreenAwake and LetScreenSleep
    Hold hold_ = Hold::kNone;
    quint32 cookie_ = 0;  // the service's, while hold_ is kService
    bool toldCannot_ = false;
};

}  // namespace horae::platform
