#pragma once

#include "SampleZone.h"

// One voice of the sampler: reads a zone with linear interpolation, fades linearly over
// the recording's length and darkens through two one-pole low-passes whose coefficient
// follows the velocity.
struct SamplePlayer
{
    int note = -1;
    const float* data = nullptr; // null while silent
    float sampleRate = 0.0f;
    float rateRatio = 0.0f;  // 48000 / sampleRate
    float pitchRatio = 0.0f; // reference pitch / 440
    int end = 0;             // zone length - 1
    float increment = 0.0f;
    float position = 0.0f;
    float gain = 0.0f;
    float inverseLength = 0.0f;
    float coefficient = 0.0f;
    float state1 = 0.0f;
    float state2 = 0.0f;

    SamplePlayer (float sampleRate, float pitchRatio);

    // Starts (or restarts from the beginning) the zone for this note and velocity.
    void start (const SampleZone& zone, int note, int velocity);

    // One output sample; runs whether the voice plays or not.
    float render();
};
