#include "StringDispersionTable.h"
#include "StringWaveguide.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (StringWaveguide, TuneSizesTheBufferFromTheNominalDelay)
{
    StringWaveguide s;
    s.tune (44100.0f, 43.6535f, 18, 0.72f);
    EXPECT_NEAR (s.nominalDelay, 1009.2f, 0.05f);
    EXPECT_EQ (s.capacity, 16144);
    EXPECT_EQ (s.buffer.size(), 16145u);
    EXPECT_EQ (s.currentDelay, s.nominalDelay);
    EXPECT_EQ (s.allpassStages, 18);
    EXPECT_EQ (s.allpassCoefficient, 0.72f);
    EXPECT_EQ (s.write, 0);
}

TEST (StringWaveguide, ClearKeepsTuningButZeroesState)
{
    StringWaveguide s;
    s.tune (44100.0f, 440.0f, 2, 0.5f);
    s.loopGain = 0.99f;
    s.setLossPole (0.2f);
    for (int i = 0; i < 300; ++i)
        s.process (i < 10 ? 1.0f : 0.0f);
    s.currentDelay = 50.0f;
    s.clear();
    EXPECT_EQ (s.write, 0);
    EXPECT_EQ (s.interpolatorState, 0.0f);
    EXPECT_EQ (s.lossState, 0.0f);
    for (float v : s.allpassStates)
        EXPECT_EQ (v, 0.0f);
    for (float v : s.buffer)
        ASSERT_EQ (v, 0.0f);
    EXPECT_EQ (s.currentDelay, 50.0f);
    EXPECT_EQ (s.loopGain, 0.99f);
    EXPECT_EQ (s.lossPole, 0.2f);
}

// Makes a string whose buffer holds a known ramp, so reads can be checked by index. The
// interpolator state holds the value read in the last sample.
static StringWaveguide rampString()
{
    StringWaveguide s;
    s.tune (44100.0f, 2000.0f, 1, 0.0f); // L = 21.05, capacity 16 x 21 = 336
    for (size_t i = 0; i < s.buffer.size(); ++i)
        s.buffer[i] = (float) (i + 1);
    return s;
}

TEST (StringWaveguide, ReadOnAnIntegerPositionGivesTheOlderNeighbour)
{
    auto s = rampString();
    s.write = 100;
    s.currentDelay = 10.0f; // r = 90 exactly, k1 = 89
    s.process (0.0f);
    EXPECT_EQ (s.interpolatorState, s.buffer[89]);
}

TEST (StringWaveguide, ReadJustBelowZeroWrapsToTheEndOfTheCircle)
{
    auto s = rampString();
    s.write = 0;
    s.currentDelay = 0.5f; // r = capacity - 0.5, k = capacity - 1, k1 = capacity - 2
    const float expected = (s.buffer[335] - 0.0f) * 0.5f + s.buffer[334];
    s.process (0.0f);
    EXPECT_EQ (s.interpolatorState, expected);

    auto t = rampString();
    t.write = 0;
    t.currentDelay = -0.25f; // r = 0.25: k = 0, so k1 wraps to capacity - 1
    const float wrapped = t.buffer[0] * 0.25f + t.buffer[335];
    t.process (0.0f);
    EXPECT_EQ (t.interpolatorState, wrapped);
}

// A read position a hair below zero rounds to exactly `capacity` once the capacity is
// added. That is position 0 of the circle; the spare value past the end must not be read.
TEST (StringWaveguide, ReadPositionRoundingUpToCapacityWrapsToZero)
{
    auto s = rampString();
    s.buffer[336] = 1.0e9f; // the spare: must never reach the output
    s.write = 0;
    s.currentDelay = 1.0e-6f;
    ASSERT_EQ (0.0f - s.currentDelay + 336.0f, 336.0f);
    // Position 0 with fraction 0: the older neighbour, index capacity - 1.
    s.process (0.0f);
    EXPECT_EQ (s.interpolatorState, s.buffer[335]);
}

TEST (StringWaveguide, ProcessFollowsTheStatedArithmetic)
{
    // Reference computation of one sample, written out longhand.
    StringWaveguide s;
    s.tune (44100.0f, 1000.0f, 3, 0.7f);
    s.loopGain = 0.98f;
    s.setLossPole (0.26f);
    for (size_t i = 0; i < s.buffer.size(); ++i)
        s.buffer[i] = std::sin ((float) i * 0.1f);
    s.write = 40;
    s.currentDelay = 30.37f;
    s.interpolatorState = 0.125f;
    s.allpassStates[0] = 0.1f;
    s.allpassStates[1] = -0.2f;
    s.allpassStates[2] = 0.3f;
    s.lossState = 0.05f;

    float r = 40.0f - 30.37f;
    int k = (int) r;
    float y = (s.buffer[(size_t) k] - 0.125f) * (r - (float) k) + s.buffer[(size_t) k - 1];
    float states[3] = {0.1f, -0.2f, 0.3f};
    for (float& st : states)
    {
        float m = st - 0.7f * y;
        st = 0.7f * m + y;
        y = m;
    }
    const float loss = y * (1.0f - 0.26f) + 0.26f * 0.05f;
    const float written = loss * 0.98f + 0.5f;

    EXPECT_EQ (s.process (0.5f), y);
    EXPECT_EQ (s.buffer[40], written);
    EXPECT_EQ (s.write, 41);
    EXPECT_EQ (s.lossState, loss);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (s.allpassStates[i], states[i]);
}

TEST (StringWaveguide, WriteWrapsAtCapacity)
{
    StringWaveguide s;
    s.tune (44100.0f, 2000.0f, 1, 0.5f);
    for (int i = 0; i < s.capacity - 1; ++i)
        s.process (0.0f);
    EXPECT_EQ (s.write, s.capacity - 1);
    s.process (1.0f);
    EXPECT_EQ (s.write, 0);
    EXPECT_EQ (s.buffer[(size_t) s.capacity - 1], 1.0f);
    EXPECT_EQ (s.buffer[(size_t) s.capacity], 0.0f);
}

TEST (StringWaveguide, NonsenseFrequencyStillGivesAUsableString)
{
    for (float frequency : {0.0f, -5.0f, 30000.0f, NAN, INFINITY})
    {
        StringWaveguide s;
        s.tune (44100.0f, frequency, 1, 0.5f);
        EXPECT_GE (s.capacity, 16) << frequency;
        EXPECT_EQ (s.buffer.size(), (size_t) s.capacity + 1);
        for (int i = 0; i < 100; ++i)
            s.process (1.0f);
    }
}

TEST (StringDispersionTable, RowsMatchTheVoicing)
{
    struct Row
    {
        int first, last, stages;
        float coefficient;
    };
    const Row rows[] = {{0, 4, 18, 0.72f},   {5, 7, 16, 0.72f},   {8, 9, 14, 0.72f},  {10, 10, 14, 0.70f},
                        {11, 11, 12, 0.70f}, {12, 16, 10, 0.70f}, {17, 22, 8, 0.70f}, {23, 30, 4, 0.70f},
                        {31, 35, 4, 0.60f},  {36, 47, 2, 0.50f},  {48, 54, 1, 0.50f}, {55, 59, 1, 0.40f}};
    int covered = 0;
    for (const auto& row : rows)
        for (int i = row.first; i <= row.last; ++i, ++covered)
        {
            EXPECT_EQ (StringDispersionTable[(size_t) i].stages, row.stages) << i;
            EXPECT_EQ (StringDispersionTable[(size_t) i].coefficient, row.coefficient) << i;
        }
    EXPECT_EQ (covered, 60);
}
