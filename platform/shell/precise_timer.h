// SPDX-License-Identifier: MIT
#pragma once
// A single-shot timer with microsecond resolution for a tick that must come right after an
// instant: the event loop's own timers round to milliseconds and the kernel lets a long poll
// overrun by a thousandth of its length (about 1 ms a second), a timerfd does neither.

#include <QObject>
#include <chrono>

class QSocketNotifier;

namespace horae::platform {

class PreciseTimer final : public QObject {
    Q_OBJECT
  public:
    explicit PreciseTimer(QObject* parent = nullptr);
    ~PreciseTimer() override;

    // Fires timeout() once, delay from now (a delay of zero or less: at the next event loop
    // pass); a running one is re-armed.
    void Start(std::chrono::microseconds delay);
    void Stop();
    bool IsActive() const { return active_; }
    // The delay of the last Start.
    std::chrono::microseconds Interval() const { return interval_; }

  signals:
    void timeout();

  private:
    void Expired();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    bool active_ = false;
    std::chrono::microseconds interval_{0};
};

}  // namespace horae::platform
