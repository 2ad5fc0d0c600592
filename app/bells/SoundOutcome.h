#pragma once

#include <QString>

namespace belvor {

// What the sound output reported for one sounding.
enum class SoundOutcome { Played, FileMissing, FileUnreadable, NoSoundDevice, ServerUnreachable };

namespace bells {
// Reads the sound output's message for a failed sounding.
SoundOutcome outcomeOfError(const QString& message);
} // namespace bells

} // namespace belvor
