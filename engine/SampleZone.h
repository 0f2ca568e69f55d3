#pragma once

// One recording the sampler can play and the notes that choose it. The velocity range is
// kept with the zone but not used to choose it.
struct SampleZone
{
    const float* data = nullptr; // not owned
    int length = 0;
    float sampleRate = 0.0f;
    float gain = 0.0f;
    int rootNote = 0;
    int lowNote = 0;
    int highNote = 0;
    int lowVelocity = 0;
    int highVelocity = 127;
};
