#include "Phaser.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float pi = 3.1415927f;
}

Phaser::Phaser (float sampleRate)
    : inputFilter{2.0f * std::sin (500.0f * pi / sampleRate)}, lfo{1.0f / sampleRate,
                                                                   0.0f,
                                                                   {1.0f / sampleRate}}
{
}

void Phaser::setRate (float hz)
{
    if (std::isfinite (hz))
        lfo.increment.store (std::clamp (hz * lfo.invSampleRate, 0.0f, 1.0f), std::memory_order_relaxed);
}

void Phaser::setDepth (float newDepth)
{
    if (std::isfinite (newDepth))
        depth.store (std::clamp (newDepth, 0.0f, 0.99f), std::memory_order_relaxed);
}

float Phaser::process (float x)
{
    lfo.phase += lfo.increment.load (std::memory_order_relaxed);
    if (lfo.phase > 0.5f)
        lfo.phase -= 1.0f;

    // A triangle between 0 and depth, one cycle per LFO period.
    const float a = std::fabs (lfo.phase) * 2.0f * depth.load (std::memory_order_relaxed);

    // The complement of a one-pole low-pass (using its state before this sample).
    const float highPassed = x - inputFilter.state;
    inputFilter.state = inputFilter.state - (inputFilter.state - x) * inputFilter.coefficient;
    float u = highPassed - feedbackState;

    // Each section is the all-pass (-a + z^-1) / (1 - a z^-1).
    coefficient = a;
    for (float& state : stageStates)
    {
        const float m = state - u * a;
        state = m * a + u;
        u = m;
    }

    feedbackState = u * 0.4f;
    return x - u;
}
