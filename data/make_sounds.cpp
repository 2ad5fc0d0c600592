// Makes the two sounds the program ships, as 16-bit PCM mono WAV files:
//   make_sounds RING.wav ATHAN.wav
// Ring.wav is an electric school bell: a bright bell tone near 950 Hz,
// re-struck sixteen times a second by its clapper, for two seconds.
// Athan.wav stands in for a call-to-prayer recording until a school puts its
// own in its place: a slow, voice-like melody between 250 and 330 Hz, seven
// seconds long. The two differ in pitch and in length, so they are easy to
// tell apart by ear and by measurement.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

void put16(std::ofstream& out, uint16_t v) {
    const char bytes[2] = {char(v & 0xff), char(v >> 8)};
    out.write(bytes, 2);
}

void put32(std::ofstream& out, uint32_t v) {
    put16(out, uint16_t(v & 0xffff));
    put16(out, uint16_t(v >> 16));
}

bool writeWav(const std::string& path, const std::vector<double>& samples) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (double s : samples) {
        const double clipped = std::fmax(-1.0, std::fmin(1.0, s));
        put16(out, uint16_t(int16_t(std::lround(clipped * 32767.0))));
    }
    return bool(out);
}

std::vector<double> ring() {
    const double seconds = 2.0;
    const double release = 0.35; // the bell rings on after the clapper stops
    const double partials[][2] = {{950.0, 1.0}, {2204.0, 0.45}, {4037.0, 0.2}};
    const double strikeRate = 16.0;
    std::vector<double> out(size_t(seconds * kRate));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        double tone = 0.0;
        for (const auto& p : partials)
            tone += p[1] * std::sin(kTwoPi * p[0] * t);
        // Each strike of the clapper lifts the tone, which then fades a little.
        const double sinceStrike = std::fmod(t, 1.0 / strikeRate);
        const double strike = 0.55 + 0.45 * std::exp(-sinceStrike / 0.015);
        const double tail = t < seconds - release ? 1.0 : std::exp(-(t - (seconds - release)) / 0.06);
        out[i] = 0.42 * tone * strike * tail;
    }
    return out;
}

std::vector<double> athan() {
    // Notes in Hz and their lengths in seconds; the voice glides between them.
    const double melody[][2] = {{262, 0.9}, {294, 0.5}, {311, 0.7}, {294, 0.4}, {330, 1.1},
                                {311, 0.5}, {294, 0.6}, {262, 0.8}, {294, 0.5}, {262, 1.0}};
    std::vector<double> pitch;
    for (const auto& note : melody)
        pitch.insert(pitch.end(), size_t(note[1] * kRate), note[0]);
    // Smooth the steps into glides of about 80 ms.
    const size_t glide = size_t(0.08 * kRate);
    std::vector<double> smooth(pitch.size());
    double acc = pitch.front();
    for (size_t i = 0; i < pitch.size(); ++i) {
        acc += (pitch[i] - acc) / double(glide);
        smooth[i] = acc;
    }
    std::vector<double> out(smooth.size());
    const double total = double(out.size()) / kRate;
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double vibrato = 1.0 + 0.012 * std::sin(kTwoPi * 5.5 * t);
        phase += kTwoPi * smooth[i] * vibrato / kRate;
        double voice = 0.0;
        for (int k = 1; k <= 8; ++k)
            voice += std::sin(k * phase) / std::pow(k, 1.3);
        // Breathing: the phrase swells and eases but never falls silent.
        const double swell = 0.75 + 0.25 * std::sin(kTwoPi * t / 3.5 - std::numbers::pi / 2);
        const double edges = std::fmin(1.0, std::fmin(t / 0.03, (total - t) / 0.3));
        out[i] = 0.38 * voice * swell * edges;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_sounds RING.wav ATHAN.wav\n";
        return 2;
    }
    if (!writeWav(argv[1], ring()) || !writeWav(argv[2], athan())) {
        std::cerr << "make_sounds: cannot write the sounds\n";
        return 1;
    }
    return 0;
}
