#include "OutputLevelMeter.h"

#include <cmath>

OutputLevelMeter::OutputLevelMeter (float dspSampleRate) noexcept
    : sampleRate (dspSampleRate), peakDecay (std::exp (std::log (0.01f) / (dspSampleRate * 5000.0f * 0.001f)))
{
}

float OutputLevelMeter::processSample (float left, float right) noexcept
{
    const auto volume = step (smoothedVolume, peak, left, right);
    displayPeak.store (peak, std::memory_order_relaxed);
    return volume;
}

void OutputLevelMeter::process (const float* left, const float* right, float* volumes, int count) noexcept
{
    auto smoothed = smoothedVolume;
    auto followed = peak;
    for (int n = 0; n < count; ++n)
        volumes[n] = step (smoothed, followed, left[n], right[n]);

    smoothedVolume = smoothed;
    peak = followed;
    displayPeak.store (peak, std::memory_order_relaxed);
}
