// SPDX-License-Identifier: MIT
#include "tests/support/accessible_events.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace horae::testing {
namespace {

// The platform's switch that a screen reader's arrival turns on; the public one only notifies.
QPlatformAccessibility* Platform() {
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    return integration ? integration->accessibility() : nullptr;
}

}  // namespace

// Reads the earlier state before the body switches accessibility on, so the destructor can put it
// back.
AccessibleEvents::AccessibleEvents() : wasActive_(QAccessible::isActive()) {
    // Set before the handler goes in, because the static Record reaches the instance only through
    // this pointer. It holds one recorder, so lifetimes must not overlap.
    active_ = this;
    previous_ = QAccessible::installUpdateHandler(&Record);
    if (QPlatformAccessibility* platform = Platform()) platform->setActive(true);
}

AccessibleEvents::~AccessibleEvents() {
    if (QPlatformAccessibility* platform = Platform()) platform->setActive(wasActive_);
    // Puts back the handler that was replaced; Record does not forward to it, so it receives
    // nothing during the recording.
    QAccessible::installUpdateHandler(previous_);
    active_ = nullptr;
}

void AccessibleEvents::Record(QAccessibleEvent* event) {
    if (!active_) return;
    QAccessibleInterface* iface = event->accessibleInterface();
    const QAccessible::Role role = iface ? iface->role() : QAccessible::NoRole;
    // Only value changes can be marked dropped: one without an interface counts, as its role stays
    // NoRole, while a combo box is exempt even without a value interface.
    const bool dropped = event->type() == QAccessible::ValueChanged &&
                         (!iface || !iface->valueInterface()) && role != QAccessible::ComboBox;
    // Role and name are copied now, since the object may change or go away later; its pointer
    // serves only for comparison.
    active_->events.push_back({event->object(), event->type(), role,
                               iface ? iface->text(QAccessible::Name) : QString(), dropped});
}

int AccessibleEvents::Count(const QObject* object, QAccessible::Event type) const {
    int n = 0;
    // Adds 1 for each match, dropped events included.
    for (const Event& e : events) n += e.object == object && e.type == type;
    return n;
}

std::vector<QString> AccessibleEvents::Cues() const {
    std::vector<QString> cues;
    for (const Event& e : events) {
        if (e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification)
            cues.push_back(e.name);
    }
    return cues;
}

std::vector<AccessibleEvents::Event> AccessibleEvents::Dropped() const {
    std::vector<Event> dropped;
    for (const Event& e : events) {
        if (e.dropped) dropped.push_back(e);
    }
    return dropped;
}

}  // namespace horae::testing
