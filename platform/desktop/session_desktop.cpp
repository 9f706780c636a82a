// SPDX-License-Identifier: MIT
#include "platform/desktop/session_desktop.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>
#include <exception>

namespace horae::platform {
namespace {

// The service's interface has the same name as the service, so this constant is passed for both.
const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kNotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");

// The application's X connection; none off X11.
xcb_connection_t* XConnection() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

bool HasScreenSaverExtension(xcb_connection_t* c) {
    // The reply belongs to xcb's own cache and must not be freed.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_screensaver_id);
    return extension && extension->present;
}

// Runs a reply handler: nothing it raises may reach the event loop.
template <class F>
void Quietly(F&& handler) noexcept {
    // Quietly is noexcept, so an exception that got past these handlers would end the program.
    try {
        handler();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), e.what());
    } catch (...) {
    }
}

}  // namespace

SessionDesktop::SessionDesktop(const QString& appName, const QString& desktopId, QObject* parent)
    : QObject(parent), appName_(appName), desktopId_(desktopId) {}

SessionDesktop::~SessionDesktop() { LetScreenSleep(); }

// A call while something is held or asked for only renews the wish, so at most one Inhibit is
// outstanding and there is one cookie to give back.
void SessionDesktop::KeepScreenAwake() {
    wanted_ = true;
    if (hold_ != Hold::kNone) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        SuspendXScreenSaver();
        return;
    }
    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        kScreenSaverService, kScreenSaverPath, kScreenSaverService, QStringLiteral("Inhibit"));
    inhibit << appName_ << QStringLiteral("A countdown is running");
    hold_ = Hold::kAsking;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(inhibit, kReplyLimitMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* w) { Quietly([&] { InhibitReplied(w); }); });
}

// Settles the request by what is wanted now, not when it was sent. KeepScreenAwake followed by
// LetScreenSleep before the answer leaves wanted_ false; a granted cookie is then stored and
// handed straight back, and an error needs nothing undone.
void SessionDesktop::InhibitReplied(QDBusPendingCallWatcher* watcher) {
    // Deferred because this runs inside the watcher's own finished signal.
    watcher->deleteLater();
    // A timeout or an answer that is not a single quint32 also shows up as an error here.
    const QDBusPendingReply<quint32> reply = *watcher;
    // Leaves kNone behind on the error path, so that a later KeepScreenAwake asks the service
    // again.
    hold_ = Hold::kNone;
    if (reply.isError()) {
        if (wanted_) SuspendXScreenSaver();
        return;
    }
    // Must be stored before LetScreenSleep runs below, since SendUnInhibit reads it.
    cookie_ = reply.value();
    hold_ = Hold::kService;
    // Let go meanwhile: the service is told now.
    if (!wanted_) LetScreenSleep();
}

void SessionDesktop::SuspendXScreenSaver() {
    xcb_connection_t* c = XConnection();
    if (c && HasScreenSaverExtension(c)) {
        // The X server counts a client's suspensions, and each needs its own release; hold_ keeps
        // the two calls paired.
        xcb_screensaver_suspend(c, 1);
        xcb_flush(c);
        hold_ = Hold::kXServer;
        return;
    }
    // hold_ is still kNone here, so each later KeepScreenAwake tries again; the flag keeps the
    // message from repeating.
    if (toldCannot_) return;
    toldCannot_ = true;
    std::fprintf(stderr,
                 "%s: the screen may blank during a run: no screensaver service answers and the "
                 "display has no X screensaver extension\n",
                 qPrintable(QCoreApplication::applicationName()));
}

void SessionDesktop::LetScreenSleep() {
    wanted_ = false;
    switch (hold_) {
        case Hold::kService:
            SendUnInhibit();
            break;
        case Hold::kXServer:
            if (xcb_connection_t* c = XConnection()) {
                xcb_screensaver_suspend(c, 0);
                xcb_flush(c);
            }
            break;
        case Hold::kAsking:  // the reply lets go
            // Returns without resetting hold_: with kNone, a new KeepScreenAwake would send a
            // second Inhibit while the first is unanswered, and one cookie would overwrite the
            // other.
            return;
        case Hold::kNone:
            break;
    }
    hold_ = Hold::kNone;
}

void SessionDesktop::SendUnInhibit() const {
    QDBusMessage uninhibit = QDBusMessage::createMethodCall(
        kScreenSaverService, kScreenSaverPath, kScreenSaverService, QStringLiteral("UnInhibit"));
    // Sent as the quint32 the service returned, because D-Bus arguments are typed.
    uninhibit << cookie_;
    // Its empty answer is of no use: nothing waits for it.
    QDBusConnection::sessionBus().send(uninhibit);
}

void SessionDesktop::Notify(const std::string& summary, const std::string& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage notify = QDBusMessage::createMethodCall(
        kNotificationsService, kNotificationsPath, kNotificationsService, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), desktopId_}};
    // The order and the exact types make up the D-Bus signature of Notify. The 0 means that no
    // earlier notification is replaced, and -1 leaves the display time to the server.
    notify << appName_ << quint32{0} << desktopId_ << QString::fromStdString(summary)
           << QString::fromStdString(body) << QStringList() << hints << qint32{-1};
    // The answer (the notification's id) is not needed; only the watcher's end is.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify, kReplyLimitMs), this);
    // The watcher deletes itself once the call ends; as a child of this object it goes earlier if
    // the object does.
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
            &QDBusPendingCallWatcher::deleteLater);
}

}  // namespace horae::platform
