#include "OutputLevelMeter.h"

#include <cmath>

OutputLevelMeter::OutputLevelMeter (float dspSampleRate) noexcept
    : sampleRate (dspSampleRate), peakDecay (std::exp (std::log (0.01f) / (dspSampleRate * 5000.0f * 0.001f)))
{
}

float OutputLevelMeter::processSample (float left, float right) noexcept
{
    // The tiny offset keeps the smoothed value clear of denormals when the target is 0.
    smoothedVolume = (smoothedVolume + 0.000001f) * smoothing +
                     targetVolume.load (std::memory_order_relaxed) * smoothingInput;
    const auto volume = smoothedVolume;

    const auto level = std::abs ((left * volume + right * volume) * 0.5f);

    if (level > peak)
        peak = level;
    else
        peak = (peak - level) * peakDecay + level;

    displayPeak.store (peak, std::memory_order_relaxed);
    return volume;
}
