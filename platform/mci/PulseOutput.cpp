#include "platform/kernel/LateLibrary.h"
#include "platform/mci/SoundOutput.h"

#include <QCoreApplication>
#include <pulse/channelmap.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <limits>

namespace platform::mci {
namespace {

// libpulse's simple API with the few calls of libpulse it needs, opened at the
// first bell (the simple API links libpulse, which lends it the rest).
struct Pulse {
    decltype(&pa_simple_new) simpleNew;
    decltype(&pa_simple_write) simpleWrite;
    decltype(&pa_simple_drain) simpleDrain;
    decltype(&pa_simple_flush) simpleFlush;
    decltype(&pa_simple_free) simpleFree;
    decltype(&pa_strerror) strerror;
    decltype(&pa_sample_spec_valid) sampleSpecValid;
    decltype(&pa_channel_map_init_extend) channelMapInitExtend;
    decltype(&pa_usec_to_bytes) usecToBytes;
};

// Never destroyed: a detached worker may still play while the process exits.
com::Result<const Pulse*> pulse() {
    static auto* library = new LateLibrary<Pulse>("pulse-simple", 0, [](LateBinder& b, Pulse& f) {
        b.bind("pa_simple_new", f.simpleNew);
        b.bind("pa_simple_write", f.simpleWrite);
        b.bind("pa_simple_drain", f.simpleDrain);
        b.bind("pa_simple_flush", f.simpleFlush);
        b.bind("pa_simple_free", f.simpleFree);
        b.bind("pa_strerror", f.strerror);
        b.bind("pa_sample_spec_valid", f.sampleSpecValid);
        b.bind("pa_channel_map_init_extend", f.channelMapInitExtend);
        b.bind("pa_usec_to_bytes", f.usecToBytes);
    });
    return library->get();
}

// The simple API over a connection of its own: a blocking stream is all a
// worker thread needs, and connecting per sounding finds a server that came
// up or restarted since the last bell.
class PulseOutput final : public SoundOutput {
public:
    // Made on the program's thread, which is where its name may be read.
    PulseOutput() : client_(QCoreApplication::applicationName().toUtf8()) {
        if (client_.isEmpty())
            client_ = "belvor";
    }
    ~PulseOutput() override {
        if (stream_)
            pa_->simpleFree(stream_);
    }

    com::Status open(int rate, int channels, const QString& streamName) override {
        const com::Result<const Pulse*> library = pulse();
        if (!library)
            return com::Error{errc::NoSoundServer,
                              QStringLiteral("no sound server: %1").arg(library.error().description)};
        pa_ = *library;
        pa_sample_spec sampleFormat{};
        sampleFormat.format = PA_SAMPLE_FLOAT32NE;
        sampleFormat.rate = static_cast<uint32_t>(rate);
        sampleFormat.channels = static_cast<uint8_t>(channels);
        if (rate <= 0 || channels <= 0 || channels > int(PA_CHANNELS_MAX) ||
            !pa_->sampleSpecValid(&sampleFormat))
            return com::Error{
                errc::UnsupportedFormat,
                QStringLiteral("the sound server cannot play %1 channels at %2 Hz").arg(channels).arg(rate)};
        pa_channel_map map;
        pa_->channelMapInitExtend(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT);
        // A short target buffer keeps "stop" and "prev" prompt; playback
        // starts once that much is queued, which a file fills at once.
        constexpr uint32_t kDefault = std::numeric_limits<uint32_t>::max();
        pa_buffer_attr attr{};
        attr.maxlength = kDefault;
        attr.tlength = static_cast<uint32_t>(pa_->usecToBytes(kTargetUsec, &sampleFormat));
        attr.prebuf = kDefault;
        attr.minreq = kDefault;
        attr.fragsize = kDefault;
        const QByteArray name = streamName.toUtf8();
        int code = 0;
        stream_ = pa_->simpleNew(nullptr, client_.constData(), PA_STREAM_PLAYBACK, nullptr, name.constData(),
                                 &sampleFormat, &map, &attr, &code);
        if (!stream_)
            return com::Error{
                errc::NoSoundServer,
                QStringLiteral("no sound server: %1").arg(QString::fromUtf8(pa_->strerror(code)))};
        channels_ = channels;
        return {};
    }

    com::Status write(const float* frames, qint64 frameCount) override {
        int code = 0;
        const size_t bytes = static_cast<size_t>(frameCount) * static_cast<size_t>(channels_) * sizeof(float);
        if (pa_->simpleWrite(stream_, frames, bytes, &code) < 0)
            return com::Error{
                errc::SoundServerLost,
                QStringLiteral("the sound server stopped: %1").arg(QString::fromUtf8(pa_->strerror(code)))};
        return {};
    }

    void drain() override {
        int code = 0;
        pa_->simpleDrain(stream_, &code);
    }

    void discard() override {
        int code = 0;
        pa_->simpleFlush(stream_, &code);
    }

private:
    static constexpr pa_usec_t kTargetUsec = 100 * 1000;
    QByteArray client_;
    const Pulse* pa_ = nullptr;
    pa_simple* stream_ = nullptr;
    int channels_ = 0;
};

} // namespace

std::unique_ptr<SoundOutput> makeServerOutput() {
    return std::make_unique<PulseOutput>();
}

} // namespace platform::mci
