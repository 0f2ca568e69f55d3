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
    float process (float input);

    void setLossPole (float p)
    {
        lossPole = p;
        lossComplement = 1.0f - p;
    }
};
