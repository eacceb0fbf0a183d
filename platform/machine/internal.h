// Inside the machine: starting the clock and the speaker's sound log, and the date setting's
// parser. Nothing outside platform/machine/ includes this.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"

namespace platform::detail {

// Clock start and reset.
void StartClock(const Settings& settings);
// Parses "YYYY-MM-DD hh:mm:ss".
std::optional<DateTime> ParseDateTime(std::string_view text);

void ResetSpeaker();
// Opens the sound log for appending (none for an empty path); false, with a message, when
// it cannot be opened. CloseSoundLog ends it.
bool OpenSoundLog(const std::string& path, std::string* error);
void CloseSoundLog();

}  // namespace platform::detail
