// Finds the sounds in a recording of the null sink's monitor and tells what
// each one is, for the sound journeys:
//   sound_analyse RECORDING.raw
// The recording is raw signed 16-bit little-endian mono at 48000 Hz, as
// tests/e2e/lib_audio.sh records it. One line per sound:
//   sound START_S DURATION_S PITCH_HZ KIND
// KIND is Ring (the bell, near 950 Hz), Athan (the voice, 250 to 330 Hz) or
// tone (anything else, such as the test tones).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kWindow = kRate / 100; // 10 ms
constexpr double kSilence = 0.01;    // -40 dBFS
constexpr int kJoinGapWindows = 20;  // quieter stretches under 200 ms belong to the sound
constexpr int kShortestWindows = 3;  // 30 ms

struct Sound {
    size_t first;
    size_t last; // windows, inclusive
};

double goertzelPower(const std::vector<double>& block, double freq) {
    const double w = 2.0 * std::numbers::pi * freq / kRate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (double x : block) {
        const double s0 = x + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

// The strongest pitch between 100 and 4000 Hz, as the median of the peaks of
// 100 ms blocks over the sound's first second.
double pitchOf(const std::vector<double>& samples, size_t from, size_t to) {
    const size_t blockSize = kRate / 10;
    std::vector<double> peaks;
    for (size_t start = from; start + blockSize <= to && peaks.size() < 10; start += blockSize) {
        std::vector<double> block(blockSize);
        for (size_t i = 0; i < blockSize; ++i) {
            const double hann =
                0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(blockSize - 1));
            block[i] = samples[start + i] * hann;
        }
        double best = 0.0, bestFreq = 0.0;
        for (double f = 100.0; f <= 4000.0; f += 5.0) {
            const double p = goertzelPower(block, f);
            if (p > best) {
                best = p;
                bestFreq = f;
            }
        }
        peaks.push_back(bestFreq);
    }
    if (peaks.empty())
        return 0.0;
    std::sort(peaks.begin(), peaks.end());
    return peaks[peaks.size() / 2];
}

const char* kindOf(double pitch) {
    if (pitch >= 800.0 && pitch <= 1150.0)
        return "Ring";
    if (pitch >= 200.0 && pitch <= 400.0)
        return "Athan";
    return "tone";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: sound_analyse RECORDING.raw\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "sound_analyse: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> samples(raw.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto lo = uint16_t(uint8_t(raw[2 * i]));
        const auto hi = uint16_t(uint8_t(raw[2 * i + 1]));
        samples[i] = double(int16_t(uint16_t(lo | (hi << 8)))) / 32768.0;
    }

    const size_t windows = samples.size() / kWindow;
    std::vector<bool> loud(windows);
    for (size_t w = 0; w < windows; ++w) {
        double sum = 0.0;
        for (size_t i = w * kWindow; i < (w + 1) * kWindow; ++i)
            sum += samples[i] * samples[i];
        loud[w] = std::sqrt(sum / kWindow) > kSilence;
    }

    std::vector<Sound> sounds;
    for (size_t w = 0; w < windows; ++w) {
        if (!loud[w])
            continue;
        if (!sounds.empty() && w - sounds.back().last <= size_t(kJoinGapWindows))
            sounds.back().last = w;
        else
            sounds.push_back({w, w});
    }
    for (const Sound& s : sounds) {
        if (s.last - s.first + 1 < size_t(kShortestWindows))
            continue;
        const size_t from = s.first * kWindow;
        const size_t to = (s.last + 1) * kWindow;
        const double pitch = pitchOf(samples, from, to);
        std::printf("sound %.3f %.3f %.0f %s\n", double(from) / kRate, double(to - from) / kRate, pitch,
                    kindOf(pitch));
    }
    return 0;
}
