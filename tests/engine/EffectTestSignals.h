#pragma once

// Small signal helpers shared by the effect tests: test signals and measurements.

#include <cmath>
#include <cstdint>
#include <vector>

namespace effect_test
{
constexpr double twoPi = 6.283185307179586;

// Deterministic white noise in -1..1 (a 32-bit linear congruential generator).
class Noise
{
public:
    explicit Noise (std::uint32_t seed = 12345u) : state (seed) {}

    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float> (state >> 8) / 8388608.0f - 1.0f;
    }

private:
    std::uint32_t state;
};

inline std::vector<float> noise (int length, float amplitude, std::uint32_t seed = 12345u)
{
    Noise generator (seed);
    std::vector<float> out (static_cast<size_t> (length));
    for (float& x : out)
        x = amplitude * generator.next();
    return out;
}

inline std::vector<float> sine (int length, double hz, double sampleRate, float amplitude)
{
    std::vector<float> out (static_cast<size_t> (length));
    for (size_t n = 0; n < out.size(); ++n)
        out[n] =
            static_cast<float> (amplitude * std::sin (twoPi * hz * static_cast<double> (n) / sampleRate));
    return out;
}

// Exponential sweep from 20 Hz to just below the Nyquist frequency.
inline std::vector<float> sweep (int length, double sampleRate, float amplitude)
{
    std::vector<float> out (static_cast<size_t> (length));
    const double f0 = 20.0, f1 = 0.45 * sampleRate;
    const double duration = length / sampleRate;
    const double k = std::log (f1 / f0);
    for (size_t n = 0; n < out.size(); ++n)
    {
        const double t = static_cast<double> (n) / sampleRate;
        const double phase = twoPi * f0 * duration / k * (std::exp (t / duration * k) - 1.0);
        out[n] = static_cast<float> (amplitude * std::sin (phase));
    }
    return out;
}

// Amplitude of the component at hz in signal[begin, end), by correlation with a sine and
// a cosine (exact for whole periods, close enough for long windows).
inline double amplitudeAt (const std::vector<float>& signal, size_t begin, size_t end, double hz,
                           double sampleRate)
{
    double re = 0.0, im = 0.0;
    for (size_t n = begin; n < end; ++n)
    {
        const double w = twoPi * hz * static_cast<double> (n) / sampleRate;
        re += signal[n] * std::cos (w);
        im += signal[n] * std::sin (w);
    }
    const double count = static_cast<double> (end - begin);
    return 2.0 * std::sqrt (re * re + im * im) / count;
}

inline double rms (const std::vector<float>& signal, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t n = begin; n < end; ++n)
        sum += static_cast<double> (signal[n]) * signal[n];
    return std::sqrt (sum / static_cast<double> (end - begin));
}

inline float peak (const std::vector<float>& signal)
{
    float result = 0.0f;
    for (float x : signal)
        result = std::fmax (result, std::fabs (x));
    return result;
}

inline bool allFinite (const std::vector<float>& signal)
{
    for (float x : signal)
        if (!std::isfinite (x))
            return false;
    return true;
}

// Runs process (float) -> float over a whole signal.
template<typename Process>
std::vector<float> run (const std::vector<float>& input, Process&& process)
{
    std::vector<float> out;
    out.reserve (input.size());
    for (float x : input)
        out.push_back (process (x));
    return out;
}
} // namespace effect_test
