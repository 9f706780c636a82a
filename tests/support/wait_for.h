// SPDX-License-Identifier: MIT
#pragma once
// Waiting in widget tests for something the event loop brings about.

#include <QTest>
#include <utility>

namespace horae::testing {

// Runs the event loop until the condition holds; false if it still does not after timeoutMs.
// The default allows for a loaded machine; a test of something that must not happen waits
// for what it can observe instead.
template <class Condition>
bool WaitFor(Condition&& condition, int timeoutMs = 5000) {
    return QTest::qWaitFor(std::forward<Condition>(condition), timeoutMs);
}

}  // namespace horae::testing
