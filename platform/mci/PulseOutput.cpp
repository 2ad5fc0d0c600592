#include "platform/mci/SoundOutput.h"

#include <QCoreApplication>
#include <pulse/channelmap.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <limits>

namespace platform::mci {
namespace {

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
            pa_simple_free(stream_);
    }

    bool open(int rate, int channels, const QString& streamName, QString* error) override {
        pa_sample_spec sampleFormat{};
        sampleFormat.format = PA_SAMPLE_FLOAT32NE;
        sampleFormat.rate = static_cast<uint32_t>(rate);
        sampleFormat.channels = static_cast<uint8_t>(channels);
        if (rate <= 0 || channels <= 0 || channels > int(PA_CHANNELS_MAX) ||
            !pa_sample_spec_valid(&sampleFormat)) {
            *error =
                QStringLiteral("the sound server cannot play %1 channels at %2 Hz").arg(channels).arg(rate);
            return false;
        }
        pa_channel_map map;
        pa_channel_map_init_extend(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT);
        // A short target buffer keeps "stop" and "prev" prompt; playback
        // starts once that much is queued, which a file fills at once.
        constexpr uint32_t kDefault = std::numeric_limits<uint32_t>::max();
        pa_buffer_attr attr{};
        attr.maxlength = kDefault;
        attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kTargetUsec, &sampleFormat));
        attr.prebuf = kDefault;
        attr.minreq = kDefault;
        attr.fragsize = kDefault;
        const QByteArray name = streamName.toUtf8();
        int code = 0;
        stream_ = pa_simple_new(nullptr, client_.constData(), PA_STREAM_PLAYBACK, nullptr, name.constData(),
                                &sampleFormat, &map, &attr, &code);
        if (!stream_) {
            *error = QStringLiteral("no sound server: %1").arg(QString::fromUtf8(pa_strerror(code)));
            return false;
        }
        channels_ = channels;
        return true;
    }

    bool write(const float* frames, qint64 frameCount, QString* error) override {
        int code = 0;
        const size_t bytes = static_cast<size_t>(frameCount) * static_cast<size_t>(channels_) * sizeof(float);
        if (pa_simple_write(stream_, frames, bytes, &code) < 0) {
            *error = QStringLiteral("the sound server stopped: %1").arg(QString::fromUtf8(pa_strerror(code)));
            return false;
        }
        return true;
    }

    void drain() override {
        int code = 0;
        pa_simple_drain(stream_, &code);
    }

    void discard() override {
        int code = 0;
        pa_simple_flush(stream_, &code);
    }

private:
    static constexpr pa_usec_t kTargetUsec = 100 * 1000;
    QByteArray client_;
    pa_simple* stream_ = nullptr;
    int channels_ = 0;
};

} // namespace

std::unique_ptr<SoundOutput> makeServerOutput() {
    return std::make_unique<PulseOutput>();
}

} // namespace platform::mci
