#include "EffectTestSignals.h"
#include "WahFilterHandle.h"

#include <gtest/gtest.h>

#include <complex>
#include <limits>

using namespace effect_test;

namespace
{
// The nominal sweep frequency that the filter's coefficient stands for (f = 4 hz / fs).
float nominalFrequency (const WahFilter& wah, float sampleRate)
{
    return wah.getFilter().f * sampleRate / 4.0f;
}

void settle (WahFilter& wah, int samples = 20000)
{
    for (int n = 0; n < samples; ++n)
        wah.process (0.0f);
}

// Band output over input of the filter step for coefficient f, damping d and input gain g.
double referenceBandMagnitude (double f, double d, double g, double hz, double sampleRate)
{
    const std::complex<double> zInv = std::polar (1.0, -twoPi * hz / sampleRate);
    return std::abs (g / ((1.0 - zInv) / f + f * zInv / (1.0 - zInv) + d * zInv));
}

double peakOf (const std::vector<double>& magnitudes, double firstHz, double stepHz)
{
    size_t best = 0;
    for (size_t i = 1; i < magnitudes.size(); ++i)
        if (magnitudes[i] > magnitudes[best])
            best = i;
    return firstHz + stepHz * static_cast<double> (best);
}
} // namespace

TEST (WahFilter, Construction)
{
    for (float rate : {44100.0f, 48000.0f})
    {
        WahFilterHandle handle (rate);
        const WahFilter& wah = handle.getWah();
        EXPECT_FALSE (handle.isEnabled());
        EXPECT_EQ (wah.getMode(), 1);
        EXPECT_EQ (wah.getRange(), 1960.0f);
        EXPECT_EQ (wah.getSensitivity(), 7.5f);
        EXPECT_EQ (wah.getPedal(), 0.5f);
        EXPECT_EQ (wah.getModulation(), 0.0f);
        EXPECT_NEAR (wah.getSmoothingInput(), 0.0009999871f, 1e-10f);
        EXPECT_NEAR (wah.getFilter().d, 0.32650f, 1e-5f); // q 35
        EXPECT_NEAR (wah.getFilter().g, 0.57140f, 1e-5f);
        EXPECT_EQ (wah.getLfo().getPhase(), 0.0f);
        EXPECT_NEAR (wah.getLfo().getIncrement() * rate, 2.2f, 1.0e-5f); // cycles per second
        EXPECT_EQ (wah.getFollower().getValue(), 0.0f);
    }
    WahFilter wah (44100.0f);
    EXPECT_NEAR (wah.getFollower().getAttackCoefficient(), 0.99739f, 1e-5f);
    EXPECT_NEAR (wah.getFollower().getReleaseCoefficient(), 0.99896f, 1e-5f);
}

TEST (WahFilter, SettersAndTheirLimits)
{
    WahFilterHandle handle (44100.0f);
    const WahFilter& wah = handle.getWah();

    struct ModeCase
    {
        int requested, mode;
    };
    for (const ModeCase& c : {ModeCase{1, 1}, ModeCase{2, 2}, ModeCase{3, 3}, ModeCase{4, 3}, ModeCase{99, 3},
                              ModeCase{0, 1}, ModeCase{-7, 1}})
    {
        handle.setMode (c.requested);
        EXPECT_EQ (wah.getMode(), c.mode) << c.requested;
    }

    handle.setRate (10.0f);
    EXPECT_NEAR (wah.getLfo().getIncrement() * 44100.0f, 10.0f, 1.0e-4f); // cycles per second
    handle.setSensitivity (1.0f);
    EXPECT_EQ (wah.getSensitivity(), 15.0f);
    handle.setSensitivity (4.0f);
    EXPECT_EQ (wah.getSensitivity(), 15.0f);
    handle.setSensitivity (-1.0f);
    EXPECT_EQ (wah.getSensitivity(), 0.0f);
    handle.setSensitivity (0.2f);
    EXPECT_EQ (wah.getSensitivity(), 3.0f);

    struct PedalCase
    {
        float requested, pedal;
    };
    for (const PedalCase& c :
         {PedalCase{0.25f, 0.25f}, PedalCase{1.0f, 1.0f}, PedalCase{7.0f, 1.0f}, PedalCase{-0.5f, 0.0f}})
    {
        handle.setPedal (c.requested);
        EXPECT_EQ (wah.getPedal(), c.pedal) << c.requested;
    }

    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        handle.setRate (bad);
        handle.setSensitivity (bad);
        handle.setPedal (bad);
    }
    EXPECT_NEAR (wah.getLfo().getIncrement() * 44100.0f, 10.0f, 1.0e-4f);
    EXPECT_EQ (wah.getSensitivity(), 3.0f);
    EXPECT_EQ (wah.getPedal(), 0.0f);
}

TEST (WahFilter, SilenceInSilenceOutAndLoudInputSaturates)
{
    for (int mode = 1; mode <= 4; ++mode)
    {
        WahFilter quiet (44100.0f);
        quiet.setMode (mode);
        for (int n = 0; n < 10000; ++n)
            ASSERT_EQ (quiet.process (0.0f), 0.0f) << mode;
        EXPECT_EQ (quiet.getFilter().band, 0.0f);
        EXPECT_EQ (quiet.getFilter().low, 0.0f);

        WahFilter loud (44100.0f);
        loud.setMode (mode);
        const auto out =
            run (sine (20000, 700.0, 44100.0, 50.0f), [&] (float x) { return loud.process (x); });
        float highest = -2.0f, lowest = 2.0f;
        for (float y : out)
        {
            highest = std::max (highest, y);
            lowest = std::min (lowest, y);
        }
        // The clamp stops y at +-1, where 1.5 y - 0.5 y^3 is exactly +-1.
        EXPECT_EQ (highest, 1.0f) << mode;
        EXPECT_EQ (lowest, -1.0f) << mode;
    }
}

TEST (WahFilter, LfoSweepsAtItsRateAndHoldsAtRateZero)
{
    struct Case
    {
        float hz;
        int cycles; // between the first and the fourth second
    };
    for (const Case& c : {Case{1.0f, 3}, Case{2.2f, 7}, Case{5.0f, 15}})
    {
        WahFilter wah (44100.0f);
        wah.setRate (c.hz);
        int rises = 0;
        float previous = wah.getModulation();
        for (int n = 0; n < 4 * 44100; ++n)
        {
            wah.process (0.0f);
            if (n >= 44100 && previous < 0.5f && wah.getModulation() >= 0.5f)
                ++rises;
            previous = wah.getModulation();
        }
        EXPECT_NEAR (rises, c.cycles, 1) << c.hz;
    }

    // Rate 0 holds the phase: at phase 0 the square is 1, at phase 0.5 it is 0; the
    // smoother's anti-denormal offset leaves it about 0.001 above either.
    struct HoldCase
    {
        float phase, modulation;
    };
    for (const HoldCase& c : {HoldCase{0.0f, 1.0f}, HoldCase{0.5f, 0.0f}})
    {
        WahFilter wah (44100.0f);
        wah.setRate (c.phase * 44100.0f);
        wah.process (0.0f);
        wah.setRate (0.0f);
        settle (wah, 30000);
        EXPECT_NEAR (wah.getLfo().getPhase(), c.phase, 1e-6f);
        EXPECT_NEAR (wah.getModulation(), c.modulation, 2e-3f) << c.phase;
        EXPECT_GE (wah.getModulation(), c.modulation);
    }
}

TEST (WahFilter, DynamicModeReachesTheTopOfTheRangeAndNeverPassesIt)
{
    WahFilter wah (44100.0f);
    wah.setMode (2);
    wah.setSensitivity (1.0f);
    const float top = 1.0f / 44100.0f * (1.0f * 1960.0f + 640.0f) * 4.0f;
    float highest = 0.0f;
    for (float x : noise (44100, 0.9f))
    {
        wah.process (x);
        highest = std::max (highest, wah.getFilter().f);
    }
    EXPECT_EQ (wah.getModulation(), 1.0f);
    EXPECT_EQ (highest, top);
    // The follower itself keeps the unlimited level.
    EXPECT_GT (wah.getFollower().getValue(), 1.0f);

    // A quiet input leaves the filter near the bottom.
    WahFilter quiet (44100.0f);
    quiet.setMode (2);
    quiet.setSensitivity (0.1f);
    for (float x : noise (44100, 0.01f))
        quiet.process (x);
    EXPECT_LT (nominalFrequency (quiet, 44100.0f), 700.0f);
    EXPECT_GE (nominalFrequency (quiet, 44100.0f), 640.0f);
}

TEST (WahFilter, PedalMovesTheBandPassPeak)
{
    const double rate = 44100.0, firstHz = 200.0, stepHz = 10.0;
    double previousPeak = 0.0;
    for (float pedal : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
    {
        WahFilter wah (44100.0f);
        wah.setMode (3);
        wah.setPedal (pedal);
        settle (wah);

        // The sweep frequency the pedal selects: 640 + pedal * 1960 Hz (plus the smoother's
        // offset of about 0.001 of the range).
        EXPECT_NEAR (nominalFrequency (wah, 44100.0f), 640.0f + pedal * 1960.0f, 2.5f) << pedal;

        // The response to a small impulse, where the saturation is transparent.
        std::vector<float> response (8192, 0.0f);
        response[0] = 1.0e-3f;
        response = run (response, [&] (float x) { return wah.process (x); });

        std::vector<double> measured, reference;
        for (double hz = firstHz; hz <= 3000.0; hz += stepHz)
        {
            measured.push_back (amplitudeAt (response, 0, response.size(), hz, rate));
            reference.push_back (
                referenceBandMagnitude (wah.getFilter().f, wah.getFilter().d, wah.getFilter().g, hz, rate));
        }
        const double measuredPeak = peakOf (measured, firstHz, stepHz);
        EXPECT_NEAR (measuredPeak, peakOf (reference, firstHz, stepHz), stepHz) << pedal;
        EXPECT_GT (measuredPeak, previousPeak) << pedal;
        previousPeak = measuredPeak;
    }
}

TEST (WahFilter, ResetClearsTheFilterButNotTheSweepSources)
{
    WahFilter wah (44100.0f);
    wah.setMode (1);
    for (float x : noise (5000, 0.5f))
        wah.process (x);
    const float smoothed = wah.getSmoothed();
    const float phase = wah.getLfo().getPhase();
    wah.reset();
    wah.setRate (0.0f);
    // With the filter states cleared, silence in is silence out at once.
    EXPECT_EQ (wah.process (0.0f), 0.0f);
    EXPECT_EQ (wah.getFilter().band, 0.0f);
    EXPECT_NEAR (wah.getSmoothed(), smoothed, 1e-3f);
    EXPECT_EQ (wah.getLfo().getPhase(), phase);
}

TEST (WahFilter, EachSourceRunsOnlyInItsModeAndTheSmootherIsShared)
{
    WahFilter wah (44100.0f);
    wah.setMode (1);
    settle (wah, 3000);
    const float phase = wah.getLfo().getPhase();

    wah.setMode (2);
    for (float x : noise (3000, 0.5f))
        wah.process (x);
    EXPECT_EQ (wah.getLfo().getPhase(), phase);
    const float followed = wah.getFollower().getValue();

    // Manual continues the LFO's smoother: it glides from where the LFO left it.
    wah.setMode (3);
    wah.setPedal (0.0f);
    const float before = wah.getSmoothed();
    wah.process (0.0f);
    EXPECT_NEAR (wah.getSmoothed(), before, 1e-3f);
    EXPECT_EQ (wah.getLfo().getPhase(), phase);
    EXPECT_EQ (wah.getFollower().getValue(), followed);
}
