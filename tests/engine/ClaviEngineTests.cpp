#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using engine_test::makeEngine;
using engine_test::render;

TEST (ClaviEngine, ConstructionFiguresAtBothRates)
{
    // The noise filter's coefficient is the model's own (4 x 1360 Hz / rate), fixed as the
    // instrument was voiced: its renders depend on it to the bit.
    struct Case
    {
        float rate;
        int pickupCapacity, bridgeLength, neckLength;
        float followerDecay, noiseFilterCoefficient;
    };
    const Case cases[] = {{44100.0f, 88, 23, 65, 0.98961f, 0.12335601f},
                          {48000.0f, 96, 25, 71, 0.99045f, 0.11333333f}};
    for (const auto& c : cases)
    {
        auto e = makeEngine (c.rate);
        EXPECT_EQ (e->bridgePickup.capacity, c.pickupCapacity);
        EXPECT_EQ (e->neckPickup.capacity, c.pickupCapacity);
        EXPECT_EQ (e->bridgePickup.length, c.bridgeLength);
        EXPECT_EQ (e->neckPickup.length, c.neckLength);
        EXPECT_EQ (e->bridgePickup.coefficient, 0.75f);
        EXPECT_EQ (e->neckPickup.coefficient, 0.275f);
        EXPECT_NEAR (e->followerDecay, c.followerDecay, 0.000005f);
        // At either rate the release follower falls by 40 dB in 10 ms, the release glide
        // moves 4.41 (relative delay) per second and the bend reaches its peak in 130 ms.
        EXPECT_NEAR (std::pow ((double) e->followerDecay, 0.01 * c.rate), 0.01, 1.0e-4);
        EXPECT_NEAR (e->glideRate * c.rate, 4.41f, 1.0e-5f);
        EXPECT_NEAR (1.0f / (e->bendEnvelope.attackStep * c.rate), 0.13f, 1.0e-6f);
        EXPECT_EQ (e->bendEnvelope.releaseStep, e->bendEnvelope.attackStep);
        EXPECT_EQ (e->noiseState, 1900.0 / 99.0);
        EXPECT_EQ (e->outputGain, 1.0f);
        EXPECT_EQ (e->damperLow, 1.3f);
        EXPECT_EQ (e->damperHigh, 1.0f);
        EXPECT_EQ (e->releaseLossPole, 0.96f);
        EXPECT_EQ (e->releaseLoopGain, 0.95f);
        EXPECT_EQ (e->bridgeGain, 0.0f);
        EXPECT_EQ (e->neckGain, 1.0f);
        EXPECT_EQ (e->sampler.zones[0].gain, 0.12f);
        EXPECT_FLOAT_EQ (e->noiseFilter.f, c.noiseFilterCoefficient);
        for (int n = 0; n < 128; ++n)
        {
            ASSERT_FALSE (e->noteActive[n]);
            ASSERT_TRUE (e->noteReleased[n]);
        }
    }
}

TEST (ClaviEngine, NoteFrequenciesAndStringTuning)
{
    auto e = makeEngine();
    EXPECT_FLOAT_EQ (e->noteFrequency[69], 440.0f);
    EXPECT_NEAR (e->noteFrequency[29], 43.6535f, 0.0001f);
    EXPECT_NEAR (e->noteFrequency[88], 1318.51f, 0.01f);

    // Key 41 sounds note 29 plus its adjustment; key 100 note 88. The delay memory is laid
    // out as 16 times the whole samples of the delay (16 x 899 = 14,384 for key 41), far
    // more than the deepest release glide and downward bend reach (1.16 times the delay).
    struct Case
    {
        int string;
        float frequency;
        int capacity;
    };
    for (const Case c : {Case{0, 43.6535f + 5.3f, 14384}, Case{59, 1318.5103f + 82.7f, 480}})
    {
        const auto& s = e->strings[(std::size_t) c.string];
        EXPECT_NEAR (44100.0f / (s.nominalDelay + 1.0f), c.frequency, 0.001f);
        EXPECT_EQ (s.capacity, c.capacity);
        EXPECT_GT ((float) s.capacity, 1.16f * s.nominalDelay + 1.0f);
        EXPECT_EQ (s.allpassStages, StringDispersionTable[(std::size_t) c.string].stages);
    }
}

TEST (ClaviEngine, StrikeNoiseSequenceIsDeterministic)
{
    auto a = makeEngine();
    auto b = makeEngine();
    a->renderSample();
    // The sequence's second value: the fraction of the first one squared, plus 19.
    EXPECT_EQ (a->noiseState, 19.329762269156163);

    b->renderSample();
    a->noteOn (60, 100);
    b->noteOn (60, 100);
    for (int n = 0; n < 2000; ++n)
        ASSERT_EQ (a->renderSample(), b->renderSample()) << n;
}

TEST (ClaviEngine, SilentEngineSettlesAndLeavesIdleStringsAlone)
{
    auto e = makeEngine();
    e->noteOn (0, 127); // the special sample alone
    render (*e, 20000);
    EXPECT_LT (std::abs (e->renderSample()), 1.0e-5f);
    for (int i = 0; i < ClaviEngine::numStrings; ++i)
    {
        EXPECT_EQ (e->bank.write[i], 0);
        EXPECT_EQ (e->bank.envelopeState[i], RampEnvelope::idle);
        for (int n = 0; n <= e->bank.capacity[i]; ++n)
            ASSERT_EQ (e->bank.memory[i][n], 0.0f);
    }
}

TEST (ClaviEngine, NoteSoundsAndEndsAfterRelease)
{
    auto e = makeEngine();
    e->noteOn (64, 127);
    EXPECT_TRUE (e->noteActive[52]);
    EXPECT_GT (render (*e, 4410), 0.01f);
    e->noteOff (64);
    int samples = 0;
    while (e->noteActive[52] && samples < 44100 * 10)
    {
        e->renderSample();
        ++samples;
    }
    EXPECT_FALSE (e->noteActive[52]);
    EXPECT_GE (samples, 662);
    // An ended string is cleared.
    for (int n = 0; n <= e->bank.capacity[23]; ++n)
        ASSERT_EQ (e->bank.memory[23][n], 0.0f);
}

TEST (ClaviEngine, ReleaseFollowerNeedsAtLeast662SamplesOnSilence)
{
    auto e = makeEngine();
    float f = 1.0f;
    int samples = 0;
    while (f >= 0.001f)
    {
        f = (f - 0.0f) * e->followerDecay + 0.0f;
        ++samples;
    }
    EXPECT_EQ (samples, 662);

    // The highest string with the softest strike, released at once.
    e->noteOn (100, 0);
    e->noteOff (100);
    samples = 0;
    while (e->noteActive[88])
    {
        e->renderSample();
        ++samples;
    }
    EXPECT_GE (samples, 662);
}

// A note on the lowest keys struck and released within one audio block must still sound:
// its first output only comes after a whole delay length (over 900 samples on key 41).
TEST (ClaviEngine, VeryShortLowNotesAreNotSilent)
{
    for (int key = 41; key <= 46; ++key)
        for (int velocity : {127, 64, 1})
        {
            auto e = makeEngine();
            e->setWoodNoise (0.0f); // only the string
            e->sampler.zones[0].gain = 0.0f;
            e->noteOn (key, velocity);
            e->noteOff (key);
            for (int n = 0; n < 32; ++n)
                e->renderSample();
            const float peak = render (*e, 8000);
            EXPECT_GT (peak, 0.0005f) << "key " << key << " velocity " << velocity;
        }
}

TEST (ClaviEngine, ReleaseGlideFloors)
{
    struct Case
    {
        int key;
        float floor;
    };
    for (const Case c : {Case{41 + 51, -0.13f}, Case{41 + 52, -0.03f}, Case{41, -0.13f}, Case{100, -0.03f}})
    {
        auto e = makeEngine();
        const int i = c.key - 41;
        e->noteOn (c.key, 127);
        e->noteOff (c.key);
        float lowest = 0.0f;
        for (int n = 0; n < 3000 && e->noteActive[29 + i]; ++n)
        {
            e->renderSample();
            lowest = std::min (lowest, e->glideOffset[i]);
            // The glide only lowers the pitch: the delay grows, by the floor at the most.
            if (e->noteActive[29 + i])
            {
                const auto stretch = e->bank.currentDelay[i] / e->bank.nominalDelay[i] - 1.0f;
                ASSERT_GE (stretch, 0.0f);
                ASSERT_LE (stretch, -c.floor + e->glideRate + 0.0001f);
            }
        }
        // It stops at the first step past the floor.
        EXPECT_LE (lowest, c.floor + 0.0001f) << c.key;
        EXPECT_GT (lowest, c.floor - e->glideRate - 0.0001f) << c.key;
    }
}

TEST (ClaviEngine, AllToneGainsOffSilenceTheStrings)
{
    auto e = makeEngine();
    e->setBrilliant (false);
    e->setTreble (false);
    e->setMedium (false);
    e->setSoft (false);
    EXPECT_EQ (e->outputGain, 1.4f);
    e->noteOn (60, 127);
    EXPECT_EQ (render (*e, 4000), 0.0f);
    e->noteOn (0, 127);
    EXPECT_GT (render (*e, 4000), 0.05f); // the special sample is still heard
}
