#pragma once

#include "platform/mci/SoundOutput.h"

#include <QString>

namespace belvor {

// What came of one sounding: played, or why nobody heard it. The last four
// are soundings the player finished that still failed: the server put them
// where no one could hear, or stopped them before their end.
enum class SoundOutcome {
    Played,
    FileMissing,
    FileUnreadable,
    NoSoundDevice,
    ServerUnreachable,
    SinkMuted,
    VolumeZero,
    PortUnavailable,
    CutShort
};

namespace bells {
// Reads the sound output's message for a failed sounding.
SoundOutcome outcomeOfError(const QString& message);
// Judges a sounding by what the server told of it: Played, or the first of
// cut short, a port that is not available, muted (the sink or the stream),
// volume zero (the same). A virtual sink is no failure: it was chosen.
SoundOutcome outcomeOfSink(const platform::mci::SinkFacts& facts);
// The few words the journal keeps with that outcome: the cause, or that the
// sound went to a virtual sink; empty when there is nothing to say.
QString sinkDetail(const platform::mci::SinkFacts& facts, SoundOutcome outcome);
} // namespace bells

} // namespace belvor
