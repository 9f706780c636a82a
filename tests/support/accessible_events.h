// SPDX-License-Identifier: MIT
#pragma once
// Records the accessibility events Qt sends while it is alive, with what the platform's bridge
// reads of each when it passes it on to a screen reader: the object's role and name at that
// moment, and whether the bridge drops it.

#include <QAccessible>
#include <QObject>
#include <QString>
#include <vector>

namespace horae::testing {

class AccessibleEvents {
  public:
    struct Event {
        const QObject* object;
        QAccessible::Event type;
        QAccessible::Role role;
        QString name;
        // A value change of an object that has no value (nor is a combo box): the bridge logs a
        // warning and sends nothing.
        bool dropped;
    };

    // Qt sends events only while accessibility is active, as when a screen reader listens, so
    // it is switched on meanwhile.
    AccessibleEvents();
    ~AccessibleEvents();
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    // How many events of that type were sent for object.
    int Count(const QObject* object, QAccessible::Event type) const;
    // The names of the notifications shown, in order: the cues a screen reader speaks.
    std::vector<QString> Cues() const;
    // The events the bridge would drop.
    std::vector<Event> Dropped() const;

    std::vector<Event> events;

  private:
    static void Record(QAccessibleEvent* event);
    static inline AccessibleEvents* active_ = nullptr;
    bool wasActive_;
    QAccessible::UpdateHandler previous_;
};

}  // namespace horae::testing
