/*
 * Renders a whole sine tone in memory as interleaved floats, the same in each channel, and hands
 * it to libsndfile in one write to be converted to the chosen sample format.
 */
#include "tests/platform/mci/ToneFile.h"

#include <QFile>
#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace belvor::test {

// At 8000 Hz, frame 1 of a 2000 Hz tone is a quarter turn, giving 0.5.
double toneSample(int rate, double hz, qint64 frame) {
    return 0.5 * std::sin(2.0 * std::numbers::pi * hz * double(frame) / rate);
}

bool writeTone(const QString& path, int rate, int channels, const QString& format, double hz,
               double seconds) {
    // Any unrecognised name, not just "f32", falls through to float.
    const int subtype = format == QLatin1String("u8")    ? SF_FORMAT_PCM_U8
                        : format == QLatin1String("s16") ? SF_FORMAT_PCM_16
                        : format == QLatin1String("s24") ? SF_FORMAT_PCM_24
                        : format == QLatin1String("s32") ? SF_FORMAT_PCM_32
                                                         : SF_FORMAT_FLOAT;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | subtype;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // A part frame is dropped: 0.25 s at 11025 Hz gives 2756 frames, not 2756.25.
    const auto frames = sf_count_t(seconds * rate);
    std::vector<float> data(size_t(frames * channels));
    for (sf_count_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c)
            data[size_t(i * channels + c)] = float(toneSample(rate, hz, i));
    }
    const bool ok = sf_writef_float(file, data.data(), frames) == frames;
    // Closing comes first in the test so that the handle is released even after a short write.
    return sf_close(file) == 0 && ok;
}

} // namespace belvor::test
