// SPDX-License-Identifier: MIT
// desktop_stub [--screensaver] [--notifications] [--deaf]: stands in for the desktop's
// screensaver service (org.freedesktop.ScreenSaver: Inhibit, UnInhibit) and notification
// service (org.freedesktop.Notifications: Notify) on the session bus, and prints one line per
// call it receives: "wall_clock_us MEMBER name=value..." (tab separated), then "-> VALUE" for
// the answer it gave. "ready" comes first, once its names are owned. --deaf takes the names
// but never answers, as a hung service would.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// Reads the system clock, not the steady one, so that a line's time can be set against the
// wall-clock times other programs print, as pixel_watch does. It can jump if the clock is set
// meanwhile.
long long WallClockUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// An argument as text: lists joined with ",", a dictionary as "key=value,...".
QString Text(const QVariant& value) {
    // Containers that QtDBus has not unpacked arrive as a QDBusArgument. Its current type must be
    // looked at before the cast, since it decides which cast fits; what is not a map is read as a
    // list of strings.
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::MapType) {
            QStringList pairs;
            const QVariantMap map = qdbus_cast<QVariantMap>(argument);
            // QVariantMap iterates in key order, so the text does not depend on the order the
            // caller sent. Values go through Text again because they may be containers themselves:
            // {b: 2, a: [x, y]} becomes "a=x,y,b=2".
            for (auto it = map.begin(); it != map.end(); ++it)
                pairs << it.key() + QLatin1Char('=') + Text(it.value());
            return pairs.join(QLatin1Char(','));
        }
        return qdbus_cast<QStringList>(argument).join(QLatin1Char(','));
    }
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return Text(value.value<QDBusVariant>().variant());
    // Needs its own case because toString() gives an empty string for a list of several items.
    if (value.metaType() == QMetaType::fromType<QStringList>())
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// One object serves both paths and tells calls apart by member name alone, so the two services
// share one id counter: an Inhibit answered with 1 followed by a Notify gives 2.
class Service final : public QDBusVirtualObject {
  public:
    explicit Service(bool deaf) : deaf_(deaf) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        static const QHash<QString, QStringList> kNames{
            {QStringLiteral("Inhibit"), {"application", "reason"}},
            {QStringLiteral("UnInhibit"), {"cookie"}},
            {QStringLiteral("Notify"),
             {"app", "replaces", "icon", "summary", "body", "actions", "hints", "timeout"}},
        };
        const QString member = message.member();
        // An unlisted member yields an empty list, so its arguments are printed without names, as
        // are arguments beyond the listed ones.
        const QStringList names = kNames.value(member);
        QString line = QString::number(WallClockUs()) + QLatin1Char('\t') + member;
        const QVariantList arguments = message.arguments();
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            line += QLatin1Char('\t');
            if (i < names.size()) line += names[i] + QLatin1Char('=');
            line += Text(arguments[i]);
        }
        // Stays an InvalidMessage unless a branch below fills it, and that is how the send is
        // skipped when deaf.
        QDBusMessage reply;
        if (deaf_) {
            line += QStringLiteral("\t(no answer)");
        } else if (member == QLatin1String("Inhibit") || member == QLatin1String("Notify")) {
            // Incremented first, so ids start at 1. Notify's "replaces" is logged but not
            // honoured: each call gets a new id.
            const quint32 id = ++lastId_;
            reply = message.createReply(QVariant::fromValue(id));
            line += QStringLiteral("\t-> ") + QString::number(id);
        } else if (member == QLatin1String("UnInhibit")) {
            // The cookie is not checked against those handed out; any value is acknowledged.
            reply = message.createReply();
        } else {
            reply = message.createErrorReply(QDBusError::UnknownMethod, member);
        }
        std::printf("%s\n", qPrintable(line));
        // Flushed before the reply goes out, so a caller that has its answer can count on the line
        // being written, even when stdout is a pipe.
        std::fflush(stdout);
        if (reply.type() != QDBusMessage::InvalidMessage) connection.send(reply);
        // True even when deaf: false would let QtDBus answer with an error of its own, and the
        // caller would not be left waiting.
        return true;
    }

  private:
    const bool deaf_;
    quint32 lastId_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bool screensaver = false, notifications = false, deaf = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--screensaver")) {
            screensaver = true;
        } else if (!std::strcmp(argv[i], "--notifications")) {
            notifications = true;
        } else if (!std::strcmp(argv[i], "--deaf")) {
            deaf = true;
        } else {
            std::fprintf(stderr,
                         "usage: desktop_stub [--screensaver] [--notifications] [--deaf]\n");
            return 2;
        }
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "desktop_stub: no session bus\n");
        return 1;
    }
    Service service(deaf);
    const struct {
        bool wanted;
        const char* name;
        const char* path;
    } offered[] = {
        {screensaver, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
        {notifications, "org.freedesktop.Notifications", "/org/freedesktop/Notifications"},
    };
    for (const auto& o : offered) {
        if (!o.wanted) continue;
        // The object goes first, so that whoever sees the name owned finds something at the path.
        // Registering the name fails if another process holds it, which ends the program before
        // "ready".
        if (!bus.registerVirtualObject(QString::fromLatin1(o.path), &service) ||
            !bus.registerService(QString::fromLatin1(o.name))) {
            std::fprintf(stderr, "desktop_stub: cannot offer %s\n", o.name);
            return 1;
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
