#include "WahFilter.h"

#include <algorithm>
#include <cmath>

WahFilter::WahFilter (float sampleRate)
    : filter (sampleRate), lfo (sampleRate), follower (sampleRate, 40.0f, 100.0f, 0.0f)
{
    filter.setResonance (35.0f);
}

void WahFilter::setMode (int newMode)
{
    mode.store (std::clamp (newMode, static_cast<int> (lfoMode), static_cast<int> (manualMode)),
                std::memory_order_relaxed);
}

void WahFilter::setSensitivity (float x)
{
    if (std::isfinite (x))
        sensitivity.store (15.0f * std::clamp (x, 0.0f, 1.0f), std::memory_order_relaxed);
}

void WahFilter::setPedal (float x)
{
    if (std::isfinite (x))
        pedal.store (std::clamp (x, 0.0f, 1.0f), std::memory_order_relaxed);
}

float WahFilter::process (float x)
{
    if (resetRequested.load (std::memory_order_relaxed))
    {
        resetRequested.store (false, std::memory_order_relaxed);
        filter.reset();
        modulation = 0.0f;
    }

    // The 0.000001 added before each smoothing step keeps the smoother clear of denormals.
    switch (mode.load (std::memory_order_relaxed))
    {
        case lfoMode:
        {
            const float square = lfo.advance();
            smoothed = (smoothed + 0.000001f) * smoothingCoefficient + square * smoothingInput;
            modulation = smoothed;
            break;
        }
        case dynamicMode:
        {
            // The follower keeps its unlimited value; only the sweep is limited.
            const float level = std::fabs (x * sensitivity.load (std::memory_order_relaxed));
            modulation = std::min (follower.process (level), 1.0f);
            break;
        }
        default:
            smoothed = (smoothed + 0.000001f) * smoothingCoefficient +
                       pedal.load (std::memory_order_relaxed) * smoothingInput;
            modulation = smoothed;
            break;
    }

    filter.setFrequency (modulation * range + 640.0f);
    filter.process (2.0f * x);

    const float y = std::clamp (filter.band * 0.4f, -1.0f, 1.0f);
    return 1.5f * y - 0.5f * (y * y * y);
}
