// SPDX-License-Identifier: MIT
#pragma once
// What a run tells the desktop: the texts of its notifications, and how long the screen is kept
// awake once the stop is shown.

#include <optional>
#include <string>

#include "time/regional_settings.h"
#include "time/time_value.h"

namespace horae {

// The stop screen keeps the screen awake this long, then lets it sleep.
inline constexpr int kAwakeAfterStopMs = 60'000;

inline constexpr const char* kStopSummary = "STOP";
// "The 0:20:00 countdown ended at 14:35:07.": the duration as the display writes it (a whole
// day as 24 hours), the wall time of the end as every time of day is written under settings.
std::string StopNoticeBody(TimeValue duration, TimeValue endedAt, const RegionalSettings& settings);

// At a Start with the sound switched on while no sound server answers.
inline constexpr const char* kSilentSummary = "No sound";
inline constexpr const char* kSilentBody =
    "No sound server answers: the reminders and the stop will be silent.";

// When that notice is due: at a Start with the sound on, at once if the beeper's latest finding
// is that no sound server answers, or at its first finding if it has none yet and that is no
// server; once a run, and not after its end.
class SilenceNotice {
  public:
    // A run starts; true when the notice is due now.
    bool Started(bool soundOn);
    // What the beeper found of the server; true when the notice is due now.
    bool Answered(bool answers);
    // The run ended (Terminate, the stop): what the beeper finds now is for no run.
    void Ended() { awaited_ = false; }

  private:
    std::optional<bool> answers_;  // the latest finding, if any
    bool awaited_ = false;         // a Start with the sound on waits for the first finding
};

}  // namespace horae
