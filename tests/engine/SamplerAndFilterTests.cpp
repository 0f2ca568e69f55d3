#include "NoiseSampler.h"
#include "Recordings.h"
#include "StateVariableFilter.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (StateVariableFilter, DampingAndGainFromResonance)
{
    struct Case
    {
        float q, d, g;
    };
    const Case cases[] = {{0.0f, 1.0f, 1.0f},          {0.01f, 0.96775f, 0.98375f},
                          {0.05f, 0.92734f, 0.96298f}, {1.0f, 0.70711f, 0.84090f},
                          {2.0f, 0.62596f, 0.79118f},  {5.0f, 0.51742f, 0.71932f},
                          {15.0f, 0.40108f, 0.63330f}, {35.0f, 0.32650f, 0.57140f}};
    for (const auto& c : cases)
    {
        StateVariableFilter filter (44100.0f);
        filter.setResonance (c.q);
        EXPECT_NEAR (filter.d, c.d, 0.000006f) << "q " << c.q;
        EXPECT_NEAR (filter.g, c.g, 0.000006f) << "q " << c.q;
    }
}

TEST (StateVariableFilter, ConstructionAndFrequencyCoefficient)
{
    StateVariableFilter filter (48000.0f);
    EXPECT_EQ (filter.invSampleRate, 1.0f / 48000.0f);
    EXPECT_EQ (filter.d, 1.0f);
    EXPECT_EQ (filter.g, 1.0f);
    EXPECT_EQ (filter.low, 0.0f);
    EXPECT_EQ (filter.band, 0.0f);
    EXPECT_EQ (filter.high, 0.0f);
    filter.setFrequency (1360.0f);
    EXPECT_EQ (filter.f, (1.0f / 48000.0f) * 1360.0f * 4.0f);
}

TEST (StateVariableFilter, HeldInputSettlesLowToOneHighAndBandToZero)
{
    StateVariableFilter filter (44100.0f);
    filter.setFrequency (1000.0f);
    for (int i = 0; i < 20000; ++i)
        filter.process (1.0f);
    EXPECT_NEAR (filter.low, 1.0f, 1.0e-4f);
    EXPECT_NEAR (filter.high, 0.0f, 1.0e-4f);
    EXPECT_NEAR (filter.band, 0.0f, 1.0e-4f);
    EXPECT_EQ (filter.notch, filter.high + filter.low);
}

TEST (Recordings, LengthsAndLevels)
{
    float woodPeak = 0.0f, specialPeak = 0.0f;
    for (int i = 0; i < Recordings::woodNoiseLength; ++i)
        woodPeak = std::max (woodPeak, std::abs (Recordings::woodNoise[i]));
    for (int i = 0; i < Recordings::specialSampleLength; ++i)
        specialPeak = std::max (specialPeak, std::abs (Recordings::specialSample[i]));
    EXPECT_EQ (Recordings::woodNoiseLength, 43920);
    EXPECT_EQ (Recordings::specialSampleLength, 4962);
    EXPECT_NEAR (woodPeak, 0.12f, 0.005f);
    EXPECT_NEAR (specialPeak, 0.25f, 0.01f);
}

TEST (NoiseSampler, ZonesOfEveryEngine)
{
    NoiseSampler sampler (44100.0f, 1.0f);
    const auto& wood = sampler.zones[0];
    const auto& special = sampler.zones[1];
    EXPECT_EQ (wood.data, Recordings::woodNoise);
    EXPECT_EQ (wood.length, 43920);
    EXPECT_EQ (wood.sampleRate, 22050.0f);
    EXPECT_EQ (wood.gain, 0.12f);
    EXPECT_EQ (wood.rootNote, 0);
    EXPECT_EQ (wood.lowNote, 0);
    EXPECT_EQ (wood.highNote, 0);
    EXPECT_EQ (special.data, Recordings::specialSample);
    EXPECT_EQ (special.length, 4962);
    EXPECT_EQ (special.gain, 0.8f);
    EXPECT_EQ (special.rootNote, 1);
    EXPECT_EQ (special.lowNote, 1);
    EXPECT_EQ (special.highNote, 1);
    ASSERT_EQ (sampler.voices.size(), 2u);
    EXPECT_EQ (sampler.voices[0].note, -1);
    EXPECT_EQ (sampler.voices[0].data, nullptr);
    EXPECT_EQ (sampler.voices[0].rateRatio, 48000.0f / 44100.0f);
}

TEST (NoiseSampler, TriggerSetsIncrementGainAndFilter)
{
    struct Case
    {
        float sampleRate, pitchRatio;
        int velocity;
        float increment, gain, coefficient;
    };
    const float v127 = 127.0f * 0.007874016f;
    const Case cases[] = {
        {48000.0f, 1.0f, 127, 0.459375f, v127 * 0.12f, (v127 * 0.987f + 0.003f) * 1.0f},
        {44100.0f, 1.0f, 127, 0.5f, v127 * 0.12f, 0.9999f},
        {44100.0f, 430.0f / 440.0f, 64, 0.5f * (430.0f / 440.0f), 64.0f * 0.007874016f * 0.12f,
         (64.0f * 0.007874016f * 0.987f + 0.003f) * (48000.0f / 44100.0f)},
        {44100.0f, 1.0f, 0, 0.5f, 0.0f, 0.003f * (48000.0f / 44100.0f)},
    };
    for (const auto& c : cases)
    {
        NoiseSampler sampler (c.sampleRate, c.pitchRatio);
        sampler.trigger (0, c.velocity, 0);
        const auto& voice = sampler.voices[0];
        EXPECT_EQ (voice.note, 0);
        EXPECT_NEAR (voice.increment, c.increment, 1.0e-7f) << c.sampleRate << " " << c.velocity;
        EXPECT_EQ (voice.gain, c.gain);
        EXPECT_FLOAT_EQ (voice.coefficient, c.coefficient);
        EXPECT_EQ (voice.end, 43919);
        EXPECT_EQ (voice.inverseLength, 1.0f / 43919.0f);
        EXPECT_EQ (voice.position, 0.0f);
    }
}

TEST (NoiseSampler, NoteOutsideEveryZoneChangesNothing)
{
    NoiseSampler sampler (44100.0f, 1.0f);
    sampler.trigger (2, 127, 0);
    sampler.trigger (1, 127, 7); // no such voice
    EXPECT_EQ (sampler.voices[0].note, -1);
    EXPECT_EQ (sampler.voices[0].data, nullptr);
    EXPECT_EQ (sampler.renderVoice (0), 0.0f);
}

TEST (NoiseSampler, VoiceInterpolatesFadesAndFilters)
{
    NoiseSampler sampler (44100.0f, 1.0f);
    sampler.trigger (1, 127, 1);
    const float gain = 127.0f * 0.007874016f * 0.8f;
    const float c = 0.9999f;
    float state1 = 0.0f, state2 = 0.0f, position = 0.0f;
    for (int n = 0; n < 6; ++n)
    {
        const int i = (int) position;
        const float* d = Recordings::specialSample;
        float s = ((d[i + 1] - d[i]) * (position - (float) i) + d[i]) * gain;
        position += 0.5f;
        s = s * (1.0f - (1.0f / 4961.0f) * position);
        state1 = state1 + c * (s + 0.00000001f - state1);
        state2 = state2 + c * (state1 - state2);
        EXPECT_EQ (sampler.renderVoice (1), state2) << n;
    }
}

TEST (NoiseSampler, VoiceStopsAtItsEndAndDecaysToTheOffset)
{
    // 48 kHz: 43,919 / 0.459375 = about 95,600 samples of wood noise (the position is
    // accumulated in single precision, so not exactly).
    NoiseSampler sampler (48000.0f, 1.0f);
    sampler.trigger (0, 127, 0);
    int playing = 0;
    while (sampler.voices[0].data != nullptr && playing < 200000)
    {
        sampler.renderVoice (0);
        ++playing;
    }
    EXPECT_NEAR (playing, 95600, 60);
    float out = 0.0f;
    for (int i = 0; i < 2000; ++i)
        out = sampler.renderVoice (0);
    EXPECT_NEAR (out, 1.0e-8f, 1.0e-9f);

    // Retriggering restarts from the beginning.
    sampler.trigger (0, 100, 0);
    EXPECT_EQ (sampler.voices[0].position, 0.0f);
    EXPECT_NE (sampler.voices[0].data, nullptr);
}
