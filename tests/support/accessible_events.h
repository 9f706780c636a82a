// SPDX-License-Identifier: MIT
#pragma once
// Records the accessibility events Qt sends while it is alive, as a screen reader would get them.

#include <QAccessible>
#include <QObject>
#include <utility>
#include <vector>

namespace horae::testing {

class AccessibleEvents {
  public:
    // Qt sends events only while accessibility is active, as when a screen reader listens, so
    // it is switched on meanwhile.
    AccessibleEvents();
    ~AccessibleEvents();
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    // How many events of that type were sent for object.
    int Count(const QObject* object, QAccessible::Event type) const {
        int n = 0;
        for (const auto& [o, t] : events) n += o == object && t == type;
        return n;
    }

    std::vector<std::pair<const QObject*, QAccessible::Event>> events;

  private:
    static void Record(QAccessibleEvent* event);
    static inline AccessibleEvents* active_ = nullptr;
    bool wasActive_;
    QAccessible::UpdateHandler previous_;
};

}  // namespace horae::testing
