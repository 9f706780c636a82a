// SPDX-License-Identifier: MIT
#include "platform/shell/precise_timer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace horae::platform {

PreciseTimer::PreciseTimer(QObject* parent) : QObject(parent) {
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0)
        throw std::runtime_error(std::string("Cannot create a timer: ") + std::strerror(errno));
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PreciseTimer::Expired);
}

PreciseTimer::~PreciseTimer() {
    delete notifier_;  // before the descriptor it watches goes
    close(fd_);
}

void PreciseTimer::Start(std::chrono::microseconds delay) {
    interval_ = delay;
    // An all-zero it_value disarms the timer, so the shortest delay is one nanosecond.
    const auto ns = std::max<std::int64_t>(1, delay.count() * 1000);
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    spec.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    timerfd_settime(fd_, 0, &spec, nullptr);
    active_ = true;
}

void PreciseTimer::Stop() {
    const itimerspec off{};
    timerfd_settime(fd_, 0, &off, nullptr);
    active_ = false;
}

void PreciseTimer::Expired() {
    std::uint64_t expirations = 0;
    // Nothing to read: re-armed or stopped after it expired and before this ran.
    if (read(fd_, &expirations, sizeof expirations) != sizeof expirations) return;
    active_ = false;
    emit timeout();
}

}  // namespace horae::platform
