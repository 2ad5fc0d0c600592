/*
 * Sorts the end of a sounding into one SoundOutcome. A failed sounding is judged by the wording of
 * its message, a finished one by the facts of its sink, where the first test that matches decides.
 * sinkDetail takes that outcome with the same facts and reads them again to tell the sink's share
 * from the stream's. Nothing is kept between calls.
 */
#include "app/bells/SoundOutcome.h"

namespace belvor {

using platform::mci::SinkFacts;

SoundOutcome bells::outcomeOfError(const QString& message) {
    // The player's messages, as its sound output words them.
    if (message.startsWith(QLatin1String("no such file")))
        return SoundOutcome::FileMissing;
    // These prefixes are tested before the looser match below: "cannot read the sound file x: No
    // such entity" is an unreadable file, not a missing device.
    if (message.startsWith(QLatin1String("cannot read the sound file")) ||
        message.startsWith(QLatin1String("cannot seek")))
        return SoundOutcome::FileUnreadable;
    if (message.contains(QLatin1String("No such entity")) || message.contains(QLatin1String("cannot play")) ||
        message.startsWith(QLatin1String("unknown device")))
        return SoundOutcome::NoSoundDevice;
    // Any other wording ends here, an empty message included, so a message reworded in the sound
    // output changes the outcome silently.
    return SoundOutcome::ServerUnreachable;
}

namespace {
// Below this a channel is silence: the server's own volume steps are finer.
constexpr double kSilentPercent = 0.5;
} // namespace

SoundOutcome bells::outcomeOfSink(const SinkFacts& facts) {
    if (!facts.connected)
        return SoundOutcome::Played;
    // Needs no knowledge of the sink, so it is tested before sinkKnown.
    if (facts.cutShort)
        return SoundOutcome::CutShort;
    if (!facts.sinkKnown)
        return SoundOutcome::Played;
    if (facts.portState == SinkFacts::Port::Unavailable)
        return SoundOutcome::PortUnavailable;
    if (facts.muted || facts.streamMuted)
        return SoundOutcome::SinkMuted;
    // Either volume is enough: a stream at 100 on a sink at 0.4 gives VolumeZero, while 0.5 on
    // both still counts as Played.
    if (facts.volume < kSilentPercent || facts.streamVolume < kSilentPercent)
        return SoundOutcome::VolumeZero;
    return SoundOutcome::Played;
}

QString bells::sinkDetail(const SinkFacts& facts, SoundOutcome outcome) {
    const QString sink =
        QStringLiteral("\"%1\"").arg(facts.description.isEmpty() ? facts.sink : facts.description);
    switch (outcome) {
    case SoundOutcome::CutShort:
        // A negative `played` leaves the times out; 3.04 of 12 is written "3.0 of 12.0 s".
        return facts.played >= 0 ? QStringLiteral("the sound server stopped it after %1 of %2 s")
                                       .arg(facts.played, 0, 'f', 1)
                                       .arg(facts.seconds, 0, 'f', 1)
                                 : QStringLiteral("the sound server stopped it before its end");
    case SoundOutcome::PortUnavailable:
        return QStringLiteral("%1 plays to %2, which is not available (unplugged?)").arg(sink, facts.port);
    case SoundOutcome::SinkMuted:
        // When both are muted, the sink is the one named.
        return facts.muted ? QStringLiteral("%1 is muted").arg(sink)
                           : QStringLiteral("the program's sound is muted on %1").arg(sink);
    case SoundOutcome::VolumeZero:
        return facts.volume < kSilentPercent
                   ? QStringLiteral("%1 is at volume 0").arg(sink)
                   : QStringLiteral("the program's sound is at volume 0 on %1").arg(sink);
    case SoundOutcome::Played:
        if (facts.sinkKnown && facts.isVirtual)
            return QStringLiteral("on %1, a virtual sink with no speaker").arg(sink);
        return {};
    default:
        return {};
    }
}

} // namespace belvor
