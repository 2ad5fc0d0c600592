#include "app/bells/SoundOutcome.h"

namespace belvor {

SoundOutcome bells::outcomeOfError(const QString& message) {
    // The player's messages, as its sound output words them.
    if (message.startsWith(QLatin1String("no such file")))
        return SoundOutcome::FileMissing;
    if (message.startsWith(QLatin1String("cannot read the sound file")) ||
        message.startsWith(QLatin1String("cannot seek")))
        return SoundOutcome::FileUnreadable;
    if (message.contains(QLatin1String("No such entity")) || message.contains(QLatin1String("cannot play")) ||
        message.startsWith(QLatin1String("unknown device")))
        return SoundOutcome::NoSoundDevice;
    return SoundOutcome::ServerUnreachable;
}

} // namespace belvor
