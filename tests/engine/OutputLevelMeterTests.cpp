#include "OutputLevelMeter.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (OutputLevelMeter, StartsSilentWithAFullTargetAndAFiveSecondDecay)
{
    for (const auto rate : {44100.0f, 48000.0f})
    {
        const OutputLevelMeter meter (rate);
        EXPECT_EQ (meter.getTargetVolume(), 1.0f);
        EXPECT_EQ (meter.getSmoothedVolume(), 0.0f);
        EXPECT_EQ (meter.getPeak(), 0.0f);
        EXPECT_EQ (meter.getDisplayPeak(), 0.0f);
        EXPECT_EQ (meter.getSampleRate(), rate);
        EXPECT_NEAR (meter.getPeakDecay(), std::exp (std::log (0.01) / (rate * 5.0)), 1e-7);
    }
}

// With the target at 1 the applied volume rises as 1 - 0.99^n (plus the anti-denormal
// offset): a time constant of about 100 model samples.
TEST (OutputLevelMeter, VolumeRisesWithAHundredSampleTimeConstant)
{
    OutputLevelMeter meter (44100.0f);
    double reference = 0.0;

    for (int n = 1; n <= 1000; ++n)
    {
        const auto volume = meter.processSample (0.5f, 0.5f);
        reference = (reference + 0.000001) * (double) 0.99f + (double) (1.0f - 0.99f);
        ASSERT_NEAR (volume, reference, 1e-5) << n;
        ASSERT_NEAR (volume, 1.0 - std::pow (0.99, n), 1.1e-4) << n;
    }

    OutputLevelMeter fresh (44100.0f);
    float volume = 0.0f;
    for (int n = 0; n < 100; ++n)
        volume = fresh.processSample (0.0f, 0.0f);
    EXPECT_NEAR (volume, 1.0 - std::exp (-1.0), 0.01);
}

TEST (OutputLevelMeter, APeakFallsToAHundredthInFiveSeconds)
{
    for (const auto rate : {44100.0f, 48000.0f})
    {
        OutputLevelMeter meter (rate);

        for (int n = 0; n < 5000; ++n) // let the volume settle at 1
            meter.processSample (0.0f, 0.0f);

        meter.processSample (1.0f, 1.0f);
        const auto peak = meter.getDisplayPeak();
        EXPECT_NEAR (peak, 1.0f, 1e-4f);

        const auto fiveSeconds = (int) (rate * 5.0f);
        for (int n = 0; n < fiveSeconds; ++n)
            meter.processSample (0.0f, 0.0f);

        EXPECT_NEAR (meter.getDisplayPeak() / peak, 0.01f, 0.01f * 0.01f) << rate;
    }
}

TEST (OutputLevelMeter, PeakFollowsTheScaledMeanOfBothChannelsAtOnce)
{
    OutputLevelMeter meter (44100.0f);
    const auto volume = meter.processSample (0.8f, -0.2f);
    EXPECT_FLOAT_EQ (meter.getDisplayPeak(), std::abs ((0.8f * volume - 0.2f * volume) * 0.5f));

    const auto before = meter.getDisplayPeak();
    const auto next = meter.processSample (-1.0f, -1.0f);
    EXPECT_FLOAT_EQ (meter.getDisplayPeak(), next); // a rise is taken whole
    EXPECT_GT (meter.getDisplayPeak(), before);
}

TEST (OutputLevelMeter, ATargetOfZeroFadesToSilenceAndTheMeterDecays)
{
    OutputLevelMeter meter (44100.0f);
    for (int n = 0; n < 5000; ++n)
        meter.processSample (1.0f, 1.0f);

    meter.setTargetVolume (0.0f);
    float volume = 1.0f;
    float lastPeak = meter.getDisplayPeak();

    for (int n = 0; n < 44100; ++n)
    {
        volume = meter.processSample (1.0f, 1.0f);
        ASSERT_LE (meter.getDisplayPeak(), lastPeak);
        lastPeak = meter.getDisplayPeak();
    }

    EXPECT_LT (volume, 1e-4f); // settles at the anti-denormal floor, 0.000099
    EXPECT_LT (meter.getDisplayPeak(), 0.5f);
}
