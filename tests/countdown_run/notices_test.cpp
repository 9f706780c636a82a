// SPDX-License-Identifier: MIT
// The stop notification's text: the run's length and the wall time of its end, as the program
// writes every duration and time of day.
#include "countdown_run/notices.h"

#include <gtest/gtest.h>

#include <string>

#include "time/regional_settings.h"
#include "time/time_value.h"

namespace horae {
namespace {

TEST(StopNotice, TheLengthAndTheEndUnderTheRegionalSettings) {
    const RegionalSettings plain{"h:mm:ss", ":", "am", "pm"};
    const RegionalSettings twelveHour{"h:mm:ss AMPM", ":", "AM", "PM"};
    const RegionalSettings markerFirst{"AMPM h:mm:ss", ":", "a.m.", "p.m."};
    const RegionalSettings dotted{"hh:mm:ss", ".", "", ""};
    const TimeValue afternoon = DateTimeToValue(2026, 12, 21, 14, 35, 7, 0);
    const TimeValue morning = DateTimeToValue(2026, 12, 21, 9, 5, 3, 0);
    const struct {
        TimeValue duration, endedAt;
        const RegionalSettings& settings;
        const char* body;
    } cases[] = {
        {MakeTime(0, 20, 0, 0), afternoon, plain, "The 0:20:00 countdown ended at 14:35:07."},
        // The length never takes a marker; the time of day does, where the settings have one.
        {MakeTime(0, 20, 0, 0), afternoon, twelveHour,
         "The 0:20:00 countdown ended at 2:35:07 PM."},
        {MakeTime(1, 30, 0, 0), morning, markerFirst,
         "The 1:30:00 countdown ended at a.m. 9:05:03."},
        {MakeTime(0, 0, 3, 0), morning, dotted, "The 00.00.03 countdown ended at 09.05.03."},
        // The longest run is a whole day, which a duration text would write as nothing.
        {1.0, morning, plain, "The 24:00:00 countdown ended at 9:05:03."},
        {1.0, morning, dotted, "The 24.00.00 countdown ended at 09.05.03."},
        {MakeTime(23, 59, 59, 0), morning, plain, "The 23:59:59 countdown ended at 9:05:03."},
        {0.0, MakeTime(0, 0, 0, 0), twelveHour, "The 0:00:00 countdown ended at 12:00:00 AM."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(StopNoticeBody(c.duration, c.endedAt, c.settings), c.body);
    }
}

// The "no sound" notice through runs and the beeper's findings: 'S' a Start with the sound on,
// 's' one with it off, 'y' the server answers, 'n' it does not, 'e' the run ends. Each step
// gives '!' where the notice is shown, '.' where not.
TEST(SilenceNotice, OnceARunAtItsStartWithTheSoundOnWhenNoServerAnswers) {
    const struct {
        const char* steps;
        const char* shown;
    } cases[] = {
        {"Sn", ".!"},        // found after the Start
        {"Snn", ".!."},      // once a run
        {"Sy", ".."},        // a server answers
        {"sn", ".."},        // the sound off at the Start
        {"nS", ".!"},        // known before the Start: at once
        {"nSn", ".!."},      // and not again
        {"ySn", "..."},      // known to answer: no finding is awaited
        {"Sen", "..."},      // found after the run ended
        {"SnenS", ".!..!"},  // each run that starts without a server
        {"SnyS", ".!.."},    // the server came back
        {"Syn", "..."},      // lost later in the run: the beeper's own line says so
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        SilenceNotice notice;
        std::string shown;
        for (const char* step = c.steps; *step; ++step) {
            bool due = false;
            switch (*step) {
                case 'S':
                    due = notice.Started(true);
                    break;
                case 's':
                    due = notice.Started(false);
                    break;
                case 'y':
                    due = notice.Answered(true);
                    break;
                case 'n':
                    due = notice.Answered(false);
                    break;
                case 'e':
                    notice.Ended();
                    break;
            }
            shown += due ? '!' : '.';
        }
        EXPECT_EQ(shown, c.shown);
    }
}

}  // namespace
}  // namespace horae
