#pragma once

#include "platform/com/Result.h"
#include "platform/mci/ErrorNumbers.h"

#include <QString>
#include <functional>
#include <memory>

namespace platform::mci {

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
