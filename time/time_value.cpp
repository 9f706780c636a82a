// SPDX-License-Identifier: MIT
#include "time/time_value.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace horae {

double RoundedMilliseconds(TimeValue value) {
    const double x = value * kMillisecondsPerDay;
    double whole = std::floor(x);
    const double fraction = x - whole;  // exact for any finite x
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return whole;
}

TimeValue DateTimeToValue(int year, unsigned month, unsigned day, std::uint16_t hours,
                          std::uint16_t minutes, std::uint16_t seconds,
                          std::uint16_t milliseconds) {
    using namespace std::chrono;
    constexpr sys_days kDayZero = year_month_day{std::chrono::year{1899}, December, 30d};
    const sys_days date =
        year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    const auto dayNumber = static_cast<double>((date - kDayZero).count());
    const TimeValue time = MakeTime(hours, minutes, seconds, milliseconds);
    return dayNumber < 0 ? dayNumber - time : dayNumber + time;
}

TimeValue CurrentTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // localtime_r reads the zone only once; tzset() picks up a changed /etc/localtime (glibc
    // re-reads it only when its file changed: a stat, about 1.6 us).
    tzset();
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // A leap second (tm_sec 60 under a "right/" zone) is shown as the last second of its minute.
    const int second = std::min(local.tm_sec, 59);
    return DateTimeToValue(
        local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
        static_cast<unsigned>(local.tm_mday), static_cast<std::uint16_t>(local.tm_hour),
        static_cast<std::uint16_t>(local.tm_min), static_cast<std::uint16_t>(second),
        static_cast<std::uint16_t>(now.tv_nsec / 1'000'000));
}

}  // namespace horae
