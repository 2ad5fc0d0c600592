#pragma once

#include <QString>

namespace belvor::test {

// Writes a sine tone of amplitude 0.5 as a WAV file in one of the sample
// formats a school's recording may come in: "u8", "s16", "s24", "s32" (integer
// PCM) or "f32" (float). False when the file cannot be written.
bool writeTone(const QString& path, int rate, int channels, const QString& format, double hz, double seconds);

// The tone's sample at `frame`, as writeTone() writes it.
double toneSample(int rate, double hz, qint64 frame);

} // namespace belvor::test
