#pragma once

#include "StringDispersionTable.h"

#include <cstddef>
#include <vector>

// One modelled string: a circular delay line read with a first-order all-pass
// interpolator, a chain of identical dispersion all-pass sections and a one-pole loss
// filter in the feedback path. Single precision throughout; the order of every operation
// below is part of the sound (the engine's fast path must match it bit for bit).
struct StringWaveguide
{
    std::vector<float> buffer; // capacity + 1 values; the spare one is never written
    int capacity = 0;          // wrap point of write: 16 x trunc(nominal delay)
    int write = 0;
    float nominalDelay = 0.0f; // sampleRate / frequency - 1
    float currentDelay = 0.0f; // nominal delay scaled by the pitch offsets
    float interpolatorState = 0.0f;
    float lossPole = 0.0f;
    float lossComplement = 1.0f;
    float lossState = 0.0f;
    float loopGain = 0.0f;
    float allpassCoefficient = 0.0f;
    float allpassStates[maxDispersionStages] = {};
    int allpassStages = 1;

    // Allocates. Construction and tuning only, never on the audio thread.
    void tune (float sampleRate, float frequency, int stages, float coefficient);

    // Zeroes the delay memory and every filter state; tuning, loss and gain settings stay.
    void clear();

    // One sample; returns the output of the dispersion chain (before the loss filter).
    // The engine performs the same steps itself on all its strings side by side
    // (StringPass.h), with their state in a StringBank.
    float process (float input)
    {
        const float y = runDispersion (readInterpolated());
        writeBack (y, input);
        return y;
    }

    // Fractional read behind the write position through the all-pass interpolator.
    float readInterpolated()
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

        const float y = (buffer[(std::size_t) k] - interpolatorState) * fraction + buffer[(std::size_t) k1];
        interpolatorState = y;
        return y;
    }

    // The chain of identical dispersion all-pass sections (-a + z^-1) / (1 - a z^-1).
    float runDispersion (float y)
    {
        const float a = allpassCoefficient;
        for (int stage = 0; stage < allpassStages; ++stage)
        {
            float& s = allpassStates[stage];
            const float m = s - a * y;
            s = a * m + y;
            y = m;
        }
        return y;
    }

    // Loss filter on the dispersion output, then (loss x loop gain + input) is written and
    // the write position advances.
    void writeBack (float y, float input)
    {
        const float loss = y * lossComplement + lossPole * lossState;
        lossState = loss;
        buffer[(std::size_t) write] = loss * loopGain + input;
        if (++write >= capacity)
            write = 0;
    }

    void setLossPole (float p)
    {
        lossPole = p;
        lossComplement = 1.0f - p;
    }
};
