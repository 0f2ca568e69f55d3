#include "StringWaveguide.h"

#include <algorithm>
#include <cmath>

void StringWaveguide::tune (float sampleRate, float frequency, int stages, float coefficient)
{
    float delay = sampleRate / frequency - 1.0f;

    // A delay under one sample (or a nonsense frequency) would leave no room to wrap;
    // valid tunings are always far above this.
    if (!(delay >= 1.0f))
        delay = 1.0f;
    if (delay > 1.0e6f)
        delay = 1.0e6f;

    nominalDelay = delay;
    capacity = 16 * (int) delay;
    buffer.assign ((std::size_t) capacity + 1, 0.0f);
    currentDelay = delay;
    write = 0;
    interpolatorState = 0.0f;
    allpassCoefficient = coefficient;
    allpassStages = std::clamp (stages, 1, maxDispersionStages);
    clear();
}

void StringWaveguide::clear()
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    write = 0;
    interpolatorState = 0.0f;
    lossState = 0.0f;
    std::fill (std::begin (allpassStates), std::end (allpassStates), 0.0f);
}
