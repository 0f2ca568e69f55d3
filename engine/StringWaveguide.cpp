#include "StringWaveguide.h"

#include <algorithm>
#include <cmath>

void StringWaveguide::tune (float sampleRate, float frequency, int stages, float coefficient)
{
    float delay = sampleRate / frequency - 1.0f;

    // A delay under one sample (or a nonsense frequency) would leave no room to wrap;
    // valid tunings are always far above this.
    if (! (delay >= 1.0f))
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

float StringWaveguide::process (float input)
{
    float readPosition = (float) write - currentDelay;
    if (readPosition < 0.0f)
        readPosition += (float) capacity;

    int k = (int) readPosition;
    const float fraction = readPosition - (float) k;

    // A position a hair below zero can round up to exactly `capacity` after the wrap:
    // that is position 0 of the circle, not the spare value past its end.
    if (k >= capacity)
        k -= capacity;
    int k1 = k - 1;
    if (k1 < 0)
        k1 += capacity;

    float y = (buffer[(std::size_t) k] - interpolatorState) * fraction + buffer[(std::size_t) k1];
    interpolatorState = y;

    const float a = allpassCoefficient;
    for (int stage = 0; stage < allpassStages; ++stage)
    {
        float& s = allpassStates[stage];
        const float m = s - a * y;
        s = a * m + y;
        y = m;
    }

    const float loss = y * lossComplement + lossPole * lossState;
    lossState = loss;

    buffer[(std::size_t) write] = loss * loopGain + input;
    if (++write >= capacity)
        write = 0;

    return y;
}
