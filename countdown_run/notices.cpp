// SPDX-License-Identifier: MIT
#include "countdown_run/notices.h"

#include "time/time_text.h"

namespace horae {

std::string StopNoticeBody(TimeValue duration, TimeValue endedAt,
                           const RegionalSettings& settings) {
    // A duration text drops whole days, so the longest run would read as none.
    const std::string& sep = settings.timeSeparator;
    const std::string length =
        duration >= 1.0 ? "24" + sep + "00" + sep + "00" : DurationText(duration, settings);
    return "The " + length + " countdown ended at " + TimeText(endedAt, settings) + ".";
}

bool SilenceNotice::Started(bool soundOn) {
    awaited_ = soundOn && !answers_;
    return soundOn && answers_ == false;
}

bool SilenceNotice::Answered(bool answers) {
    answers_ = answers;
    const bool due = awaited_ && !answers;
    awaited_ = false;
    return due;
}

}  // namespace horae
