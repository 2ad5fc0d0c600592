#pragma once

#include "platform/com/Result.h"
#include "platform/mci/ErrorNumbers.h"

#include <QString>
#include <functional>
#include <memory>

namespace platform::mci {

// What the sound server told of one sounding: the sink the stream went to and
// its state when the stream began, and how the stream played. A file played to
// its end proves little when nobody could hear it, so these travel with the
// sounding's end to whoever judges it.
struct SinkFacts {
    enum class Port { None, Available, Unavailable, Unknown };
    // The stream reached the server: everything below the sink's part is known.
    bool connected = false;
    // The server described the sink: its part below is known.
    bool sinkKnown = false;
    QString sink;        // the sink's name
    QString description; // as the desktop's sound settings show it
    bool muted = false;
    double volume = 100; // percent of the sink's nominal volume, its loudest channel
    QString port;        // the active port, empty when the sink has none
    Port portState = Port::None;
    // No card behind it (a null sink, a sink of software): nobody hears it, by design.
    bool isVirtual = false;
    // The stream's own mute and volume, which the server may have kept from
    // an earlier run of the program.
    bool streamMuted = false;
    double streamVolume = 100;
    // The server began playing the stream.
    bool started = false;
    // The stream ended before what was written had been played: killed, the
    // server gone, or its drain refused.
    bool cutShort = false;
    double seconds = 0; // the sound's length, from where it began
    double played = -1; // what the server took of it; -1 when it never said
    int underruns = 0;  // times the server ran out of sound before the end
};

// Where a sounding sends its samples: interleaved 32-bit float frames at the
// file's own rate and channel count. One output serves one sounding and is
// used only from that sounding's worker thread, so an implementation may block.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Connects to the device: errc::NoSoundServer when there is none,
    // UnsupportedFormat when it cannot play the rate or the channels.
    virtual com::Status open(int rate, int channels, const QString& streamName) = 0;
    // Blocks until the device takes the frames; SoundServerLost when it no
    // longer does.
    virtual com::Status write(const float* frames, qint64 frameCount) = 0;
    // Waits until what was written has been heard.
    virtual void drain() = 0;
    // Drops what was written but not yet heard.
    virtual void discard() = 0;
    // What the server told of this output so far; an output that cannot tell
    // leaves them unknown.
    virtual SinkFacts facts() const { return {}; }
};

using OutputFactory = std::function<std::unique_ptr<SoundOutput>()>;

// The desktop's sound server (PulseAudio, or PipeWire's PulseAudio service),
// reached anew for every sounding so that a server started or restarted after
// the program still gets the next bell.
std::unique_ptr<SoundOutput> makeServerOutput();

// Seam: every later sounding gets its output from `replacement`; empty puts
// the sound server back.
void setOutputFactory(OutputFactory replacement);
std::unique_ptr<SoundOutput> makeOutput();

} // namespace platform::mci
