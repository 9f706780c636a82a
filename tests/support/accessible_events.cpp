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

AccessibleEvents::AccessibleEvents() : wasActive_(QAccessible::isActive()) {
    active_ = this;
    previous_ = QAccessible::installUpdateHandler(&Record);
    if (QPlatformAccessibility* platform = Platform()) platform->setActive(true);
}

AccessibleEvents::~AccessibleEvents() {
    if (QPlatformAccessibility* platform = Platform()) platform->setActive(wasActive_);
    QAccessible::installUpdateHandler(previous_);
    active_ = nullptr;
}

void AccessibleEvents::Record(QAccessibleEvent* event) {
    if (active_) active_->events.emplace_back(event->object(), event->type());
}

}  // namespace horae::testing
