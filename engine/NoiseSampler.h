#pragma once

#include "SamplePlayer.h"
#include "SampleZone.h"

#include <cstddef>
#include <vector>

// Two-voice player of the two built-in recordings: voice 0 plays the wood noise heard
// with every strike, voice 1 the special sample. Each engine owns its own zones, so one
// engine's wood-noise level never leaks into another.
class NoiseSampler
{
public:
    static constexpr int woodNoiseZone = 0;
    static constexpr int specialSampleZone = 1;
    static constexpr float defaultWoodNoiseGain = 0.12f;
    static constexpr float specialSampleGain = 0.8f;

    // Allocates the voices; construction only.
    NoiseSampler (float sampleRate, float pitchRatio);

    // Starts a voice on the first zone whose note range holds `note`; otherwise nothing.
    void trigger (int note, int velocity, int voice);

    // One sample of a voice. Audio thread.
    float renderVoice (int voice) { return voices[(std::size_t) voice].render(); }

    void setZoneGain (int zone, float gain) { zones[zone].gain = gain; }

    SampleZone zones[2];
    int zoneCount = 2;
    int voiceCount = 2;
    std::vector<SamplePlayer> voices;
};
