#include "EffectTestSignals.h"
#include "Phaser.h"

#include <gtest/gtest.h>

#include <complex>
#include <limits>

using namespace effect_test;

namespace
{
// A phaser whose sweep is frozen at the coefficient reached after one sample at the given
// phase step: rate 0 keeps the coefficient where the phase stopped.
void freezeSweep (Phaser& phaser, float sampleRate, float depth, float phase)
{
    phaser.setDepth (depth);
    phaser.setRate (phase * sampleRate);
    phaser.process (0.0f);
    phaser.setRate (0.0f);
}

// The phaser's transfer function for a fixed coefficient a:
// H = 1 - A (1 - z^-1 S) / (1 + 0.4 z^-1 A), A the seven all-passes, S the input low-pass.
double referenceMagnitude (double a, double inputCoefficient, double hz, double sampleRate)
{
    const std::complex<double> zInv = std::polar (1.0, -twoPi * hz / sampleRate);
    const std::complex<double> section = (-a + zInv) / (1.0 - a * zInv);
    const std::complex<double> chain = std::pow (section, 7);
    const std::complex<double> lowPass = inputCoefficient / (1.0 - (1.0 - inputCoefficient) * zInv);
    return std::abs (1.0 - chain * (1.0 - zInv * lowPass) / (1.0 + 0.4 * zInv * chain));
}

double measuredMagnitude (float depth, float phase, double hz)
{
    // 8820 samples (0.2 s) hold whole periods of every multiple of 5 Hz.
    const double rate = 44100.0;
    Phaser phaser (44100.0f);
    freezeSweep (phaser, 44100.0f, depth, phase);
    const auto input = sine (4410 + 8820, hz, rate, 0.25f);
    const auto output = run (input, [&] (float x) { return phaser.process (x); });
    return amplitudeAt (output, 4410, output.size(), hz, rate) / 0.25;
}
} // namespace

TEST (Phaser, Construction)
{
    struct Case
    {
        float rate, inputCoefficient;
    };
    for (const Case& c : {Case{44100.0f, 0.071223f}, Case{48000.0f, 0.065438f}})
    {
        Phaser phaser (c.rate);
        EXPECT_NEAR (phaser.getInputFilterCoefficient(), c.inputCoefficient, 1e-6f) << c.rate;
        EXPECT_NEAR (phaser.getIncrement() * c.rate, 1.0f, 1.0e-6f) << c.rate; // one cycle per second
        EXPECT_EQ (phaser.getDepth(), 0.0f);
        EXPECT_EQ (phaser.getStageCoefficient(), 0.5f);
        EXPECT_FALSE (phaser.isBypassed());
    }
}

TEST (Phaser, SettingsAndTheirLimits)
{
    Phaser phaser (44100.0f);
    struct Case
    {
        float hz, increment;
    };
    // The processor's range is 0..20 Hz; beyond a whole cycle per sample the phase would leave its range.
    for (const Case& c :
         {Case{0.0f, 0.0f}, Case{20.0f, 20.0f * (1.0f / 44100.0f)}, Case{-3.0f, 0.0f}, Case{1.0e6f, 1.0f}})
    {
        phaser.setRate (c.hz);
        EXPECT_EQ (phaser.getIncrement(), c.increment) << c.hz;
    }
    struct DepthCase
    {
        float requested, depth;
    };
    // The processor's range is 0.5..0.8; a coefficient of 1 or more would make the sections unstable.
    for (const DepthCase& c :
         {DepthCase{0.5f, 0.5f}, DepthCase{0.8f, 0.8f}, DepthCase{-1.0f, 0.0f}, DepthCase{1.5f, 0.99f}})
    {
        phaser.setDepth (c.requested);
        EXPECT_EQ (phaser.getDepth(), c.depth) << c.requested;
    }
    phaser.setRate (std::numeric_limits<float>::quiet_NaN());
    phaser.setDepth (std::numeric_limits<float>::infinity());
    EXPECT_EQ (phaser.getIncrement(), 1.0f);
    EXPECT_EQ (phaser.getDepth(), 0.99f);
}

TEST (Phaser, AtDepthZeroEverySectionIsAOneSampleDelay)
{
    // Impulse: the chain input is the impulse itself (the low-pass state is still 0) and
    // returns subtracted seven samples later; the next chain input is the low-pass state.
    Phaser phaser (44100.0f);
    std::vector<float> input (20, 0.0f);
    input[0] = 1.0f;
    const auto out = run (input, [&] (float x) { return phaser.process (x); });
    EXPECT_EQ (out[0], 1.0f);
    for (int n = 1; n < 7; ++n)
        EXPECT_EQ (out[static_cast<size_t> (n)], 0.0f) << n;
    EXPECT_EQ (out[7], -1.0f);
    EXPECT_EQ (out[8], phaser.getInputFilterCoefficient());
}

TEST (Phaser, SweepIsATriangleBetweenZeroAndDepth)
{
    Phaser phaser (44100.0f);
    phaser.setDepth (0.8f);
    phaser.setRate (20.0f); // 2205 samples per cycle
    float lowest = 1.0f, highest = 0.0f;
    int peaks = 0;
    float previous = 0.0f, beforePrevious = 0.0f;
    for (int n = 0; n < 44100; ++n)
    {
        phaser.process (0.0f);
        const float a = phaser.getStageCoefficient();
        lowest = std::min (lowest, a);
        highest = std::max (highest, a);
        if (n >= 2 && previous > beforePrevious && previous >= a)
            ++peaks;
        beforePrevious = previous;
        previous = a;
    }
    EXPECT_NEAR (lowest, 0.0f, 1e-3f);
    EXPECT_NEAR (highest, 0.8f, 1e-3f);
    EXPECT_NEAR (peaks, 20, 1);
}

TEST (Phaser, RateZeroHoldsTheCoefficient)
{
    Phaser phaser (44100.0f);
    freezeSweep (phaser, 44100.0f, 0.7f, 0.3f);
    const float held = phaser.getStageCoefficient();
    EXPECT_NEAR (held, 0.3f * 2.0f * 0.7f, 1e-5f);
    for (float x : noise (1000, 0.5f))
    {
        phaser.process (x);
        ASSERT_EQ (phaser.getStageCoefficient(), held);
    }
}

TEST (Phaser, ResponseMatchesItsTransferFunctionAndTheNotchesSweepDown)
{
    const double inputCoefficient = Phaser (44100.0f).getInputFilterCoefficient();
    const float depth = 0.8f;
    std::vector<double> previousNotches;
    for (float phase : {0.1f, 0.25f, 0.4f}) // coefficient 0.16, 0.4, 0.64
    {
        Phaser frozen (44100.0f);
        freezeSweep (frozen, 44100.0f, depth, phase);
        const double a = frozen.getStageCoefficient();

        // The notches (local minima of the measured response) on a 25 Hz grid.
        std::vector<double> notches;
        double before = 2.0, previous = 2.0;
        for (double hz = 50.0; hz < 9000.0; hz += 25.0)
        {
            const double measured = measuredMagnitude (depth, phase, hz);
            ASSERT_NEAR (measured, referenceMagnitude (a, inputCoefficient, hz, 44100.0), 1e-3)
                << a << " " << hz;
            if (previous < before && previous < measured)
                notches.push_back (hz - 25.0);
            before = previous;
            previous = measured;
        }
        ASSERT_GE (notches.size(), 2u) << a;
        if (!previousNotches.empty())
        {
            // A larger coefficient delays the low frequencies more, so every notch moves down.
            EXPECT_LT (notches[0], previousNotches[0]) << a;
            EXPECT_LT (notches[1], previousNotches[1]) << a;
        }
        previousNotches = notches;
    }
}
