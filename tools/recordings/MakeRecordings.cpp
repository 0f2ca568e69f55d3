// Synthesises the instrument's two short recordings and writes them as mono 32-bit float
// WAV files at 22,050 Hz:
//   WoodNoise.wav      43,920 values, peak 0.12: the knock of the tangent and key on the
//                      wooden case, heard with every strike
//   SpecialSample.wav   4,962 values, peak 0.25: a short metallic two-partial bell
// The synthesis is deterministic (fixed seeds, no library random distributions), so
// running it again reproduces the committed files. The build never runs it.

#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 22050.0;
constexpr double pi = 3.14159265358979323846;

struct Noise
{
    std::uint32_t state;
    double next() // uniform in [-1, 1)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (double) state / 2147483648.0 - 1.0;
    }
};

// Two-pole resonator: a decaying sine mode at `frequency` with 60 dB decay time `t60`.
struct Resonator
{
    double b0, a1, a2, y1 = 0.0, y2 = 0.0;
    Resonator (double frequency, double t60)
    {
        const double radius = std::pow (0.001, 1.0 / (t60 * rate));
        a1 = 2.0 * radius * std::cos (2.0 * pi * frequency / rate);
        a2 = -radius * radius;
        b0 = 1.0 - radius;
    }
    double process (double x)
    {
        const double y = b0 * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

std::vector<float> finish (std::vector<double> signal, double peak, int fadeSamples)
{
    for (int i = 0; i < fadeSamples; ++i)
        signal[signal.size() - 1 - (size_t) i] *= (double) i / fadeSamples;
    double largest = 0.0;
    for (double v : signal)
        largest = std::max (largest, std::abs (v));
    std::vector<float> out (signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
        out[i] = (float) (signal[i] * peak / largest);
    return out;
}

std::vector<float> makeWoodNoise()
{
    const int length = 43920;
    Noise noise{0x2545f491u};
    // Case and key-bed modes: a few low body modes that ring longest, brighter ones short.
    struct Mode
    {
        double frequency, t60, level;
    };
    const Mode modes[] = {{187.0, 0.42, 1.0},  {412.0, 0.30, 0.8},  {736.0, 0.20, 0.6}, {1184.0, 0.12, 0.5},
                          {1923.0, 0.08, 0.4}, {3170.0, 0.05, 0.3}, {4810.0, 0.03, 0.2}};
    std::vector<Resonator> resonators;
    for (const auto& m : modes)
        resonators.emplace_back (m.frequency, m.t60);

    std::vector<double> out ((size_t) length);
    double lowpass = 0.0;
    for (int n = 0; n < length; ++n)
    {
        const double t = n / rate;
        const double white = noise.next();
        const double impact = white * std::exp (-t / 0.0025);
        double body = 0.0;
        for (size_t k = 0; k < resonators.size(); ++k)
            body += modes[k].level * resonators[k].process (impact * 40.0);
        // A soft rattle of the mechanism that dies away over the whole recording.
        lowpass += 0.25 * (white - lowpass);
        const double rattle = 0.04 * lowpass * std::exp (-t / 0.45);
        out[(size_t) n] = impact * 0.6 + body + rattle;
    }
    return finish (out, 0.12, 441);
}

std::vector<float> makeSpecialSample()
{
    const int length = 4962;
    Noise noise{0x9e3779b9u};
    std::vector<double> out ((size_t) length);
    for (int n = 0; n < length; ++n)
    {
        const double t = n / rate;
        const double attack = std::min (1.0, t / 0.0015);
        const double low = std::sin (2.0 * pi * 562.0 * t) * std::exp (-t / 0.075);
        const double high = 0.7 * std::sin (2.0 * pi * 845.0 * t) * std::exp (-t / 0.045);
        const double click = 0.3 * noise.next() * std::exp (-t / 0.002);
        // A little saturation gives the hard, metallic edge of a struck bell.
        out[(size_t) n] = std::tanh (1.8 * attack * (low + high)) + click;
    }
    return finish (out, 0.25, 110);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = wav::writeMonoFloat (folder + "/WoodNoise.wav", makeWoodNoise(), 22050) &&
                    wav::writeMonoFloat (folder + "/SpecialSample.wav", makeSpecialSample(), 22050);
    if (!ok)
    {
        std::fprintf (stderr, "cannot write into %s\n", folder.c_str());
        return 1;
    }
    std::printf ("wrote %s/WoodNoise.wav and %s/SpecialSample.wav\n", folder.c_str(), folder.c_str());
    return 0;
}
