/*
 * Checks the amplifier simulation one sample at a time. It covers the coefficients the constructor
 * derives from the sample rate, the table row each type selects, and how the overdrive control
 * sets drive and makeup. It also covers the sound that follows: exact linearity when clean, odd
 * harmonics when driven, the level it settles at on DC input, and which changes clear its states.
 * A type change takes effect only once a sample is processed, so tests that read coefficients
 * after setType first push one silent sample.
 */
#include "AmpSimulatorHandle.h"
#include "EffectTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace effect_test;

namespace
{
// processMono works on its argument in place, so the copy x comes back as the processed sample and
// the caller's value is untouched.
float processOnce (AmpSimulator& amp, float x)
{
    amp.processMono (x);
    return x;
}

std::vector<float> runAmp (AmpSimulator& amp, const std::vector<float>& input)
{
    // Every input sample goes through the same amplifier in order, so its state carries from one
    // sample to the next.
    return run (input, [&] (float x) { return processOnce (amp, x); });
}
} // namespace

TEST (AmpSimulator, ConstructionDependsOnRate)
{
    struct Case
    {
        float rate, smoothing, resonance;
    };
    // The filter's frequency coefficient is 4 x 2280 Hz over the rate: about 0.2068 at 44.1 kHz
    // and 0.19 at 48 kHz.
    for (const Case& c : {Case{44100.0f, 0.48980f, 0.88800f}, Case{48000.0f, 0.45f, 0.84545f}})
    {
        AmpSimulatorHandle handle (c.rate);
        const AmpSimulator& amp = handle.getAmp();
        EXPECT_FALSE (handle.isEnabled());
        EXPECT_NEAR (amp.getSmoothingCoefficient(), c.smoothing, 1e-5f) << c.rate;
        EXPECT_NEAR (amp.getResonance(), c.resonance, 1e-5f) << c.rate;
        EXPECT_EQ (amp.getType(), 0);
        EXPECT_EQ (amp.getDrive(), 1.0f);
        EXPECT_EQ (amp.getMakeup(), 1.0f);
        EXPECT_EQ (amp.getFilter().getFrequencyCoefficient(), 1.0f / c.rate * 2280.0f * 4.0f);
    }
}

TEST (AmpSimulator, EveryTypeTakesItsRowOfTheTable)
{
    struct Row
    {
        int type;
        float hz, a1, a2, a3, a4, feedback, mix;
    };
    const Row rows[] = {
        {0, 2280.0f, 0.9873f, 1.0f, 0.4488f, 0.8141f, 0.55f, 0.70f},
        {1, 2700.0f, 0.9958f, 0.9527f, 0.26772f, 0.8582f, 0.60f, 0.55f},
        {2, 1260.0f, 0.9873f, 0.8425f, 0.2992f, 0.9685f, 0.60f, 0.85f},
        {3, 2200.0f, 0.9927f, 0.1653f, 0.0472f, 0.9606f, 0.65f, 0.56f},
        {4, 630.0f, 0.999f, 0.9291f, 0.8897f, 0.1889f, 0.70f, 0.85f},
    };

    AmpSimulator amp (44100.0f);
    for (int pass = 0; pass < 2; ++pass) // forwards, then backwards through the table
    {
        for (int i = 0; i < 5; ++i)
        {
            // On the way back down, each type is entered from the one above it instead of the one
            // below, so a row must not depend on the previous type; every field is compared
            // exactly.
            const Row& row = rows[pass == 0 ? i : 4 - i];
            amp.setType (row.type);
            processOnce (amp, 0.0f); // a type change is carried out before the next sample
            EXPECT_EQ (amp.getType(), row.type);
            EXPECT_EQ (amp.getFilter().getFrequencyCoefficient(), 1.0f / 44100.0f * row.hz * 4.0f);
            EXPECT_EQ (amp.getAllpassCoefficient (0), row.a1);
            EXPECT_EQ (amp.getAllpassCoefficient (1), row.a2);
            EXPECT_EQ (amp.getAllpassCoefficient (2), row.a3);
            EXPECT_EQ (amp.getAllpassCoefficient (3), row.a4);
            EXPECT_EQ (amp.getFeedback(), row.feedback);
            EXPECT_EQ (amp.getMix(), row.mix);
        }
    }
}

TEST (AmpSimulator, TypesOutsideTheTableAreLimitedToIt)
{
    struct Case
    {
        int requested, expected;
    };
    // The amplifier is first moved to type 2 and run for a sample, so the out-of-range request is
    // a real change; negatives end at the first row and anything past 4 at the last.
    for (const Case& c : {Case{-1, 0}, Case{-1000, 0}, Case{5, 4}, Case{std::numeric_limits<int>::max(), 4}})
    {
        AmpSimulator amp (44100.0f);
        amp.setType (2);
        processOnce (amp, 0.0f);
        amp.setType (c.requested);
        processOnce (amp, 0.0f);
        EXPECT_EQ (amp.getType(), c.expected) << c.requested;
    }
}

TEST (AmpSimulator, DriveAndMakeupFollowTheOverdriveControl)
{
    struct Case
    {
        float overdrive, drive, makeup;
    };
    AmpSimulator amp (44100.0f);
    // Beyond the control's range 0..1 the value is limited to it.
    for (const Case& c : {Case{0.0f, 1.0f, 1.0f}, Case{0.5f, 17.25f, 0.11594f}, Case{-3.0f, 1.0f, 1.0f},
                          Case{1.0e30f, 66.0f, 0.04545f}, Case{1.0f, 66.0f, 0.04545f}})
    {
        // Drive and makeup are read straight after the setting, with no sample processed; -3 comes
        // after 0.5 to show that a low out-of-range value brings the drive back to 1.
        amp.setDrive (c.overdrive);
        EXPECT_FLOAT_EQ (amp.getDrive(), c.drive) << c.overdrive;
        EXPECT_NEAR (amp.getMakeup(), c.makeup, 1e-5f) << c.overdrive;
    }

    // These run after the 1.0 case; NaN and both infinities each leave the drive at its maximum of
    // 66.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()})
    {
        amp.setDrive (bad);
        EXPECT_EQ (amp.getDrive(), 66.0f);
    }
}

TEST (AmpSimulator, CleanSettingIsLinearAndAnyOverdriveIsNot)
{
    const auto input = noise (4000, 0.4f);
    std::vector<float> doubled;
    for (float x : input)
        doubled.push_back (2.0f * x);

    // a and b hear the same noise, b's scaled by two, both with no overdrive set; c and d repeat
    // this with an overdrive of 0.001, where at least one sample must break the exact doubling.
    for (int type = 0; type < ampTypeCount; ++type)
    {
        AmpSimulator a (44100.0f), b (44100.0f);
        a.setType (type);
        b.setType (type);
        const auto single = runAmp (a, input);
        const auto twice = runAmp (b, doubled);
        // Scaling by two is exact in floating point, so a linear path doubles exactly.
        for (size_t n = 0; n < input.size(); ++n)
            ASSERT_EQ (twice[n], 2.0f * single[n]) << "type " << type << " sample " << n;

        AmpSimulator c (44100.0f), d (44100.0f);
        c.setType (type);
        d.setType (type);
        c.setDrive (0.001f);
        d.setDrive (0.001f);
        const auto slightlyDriven = runAmp (c, input);
        const auto slightlyDrivenTwice = runAmp (d, doubled);
        bool differs = false;
        for (size_t n = 0; n < input.size(); ++n)
            differs = differs || slightlyDrivenTwice[n] != 2.0f * slightlyDriven[n];
        EXPECT_TRUE (differs) << "type " << type;
    }
}

TEST (AmpSimulator, DriveRaisesOddHarmonics)
{
    const double rate = 44100.0, f = 220.5; // 200 samples per period
    const auto input = sine (44100, f, rate, 0.5f);
    // begin lies 22 periods in and end 220 periods in, so the 39600 samples measured hold exactly
    // 198 periods and no partial cycle reaches amplitudeAt.
    const size_t begin = 4400, end = 44000; // whole periods

    for (int type = 0; type < ampTypeCount; ++type)
    {
        AmpSimulator clean (44100.0f), driven (44100.0f);
        clean.setType (type);
        driven.setType (type);
        driven.setDrive (0.5f);
        const auto c = runAmp (clean, input);
        const auto d = runAmp (driven, input);

        // Each harmonic is taken relative to the fundamental of the same output, so the makeup
        // gain drops out; driven output needs a third above 5 % and a fifth above 3 %.
        const double cleanThird =
            amplitudeAt (c, begin, end, 3 * f, rate) / amplitudeAt (c, begin, end, f, rate);
        const double drivenFirst = amplitudeAt (d, begin, end, f, rate);
        const double drivenSecond = amplitudeAt (d, begin, end, 2 * f, rate) / drivenFirst;
        const double drivenThird = amplitudeAt (d, begin, end, 3 * f, rate) / drivenFirst;
        const double drivenFifth = amplitudeAt (d, begin, end, 5 * f, rate) / drivenFirst;
        EXPECT_LT (cleanThird, 1e-6) << type;
        EXPECT_GT (drivenThird, 0.05) << type;
        EXPECT_GT (drivenFifth, 0.03) << type;
        // The curve is odd-symmetric: even harmonics stay absent.
        EXPECT_LT (drivenSecond, 1e-6) << type;
    }
}

TEST (AmpSimulator, DcInputSettlesWithLowStateAtTheInputAndBandAtZero)
{
    const float dc = 0.2f;
    for (int type = 0; type < ampTypeCount; ++type)
    {
        AmpSimulator amp (44100.0f);
        amp.setType (type);
        float previous = 0.0f, current = 0.0f;
        for (int n = 0; n < 44100; ++n)
        {
            previous = current;
            current = processOnce (amp, dc);
        }
        EXPECT_NEAR (current, previous, 1e-6f) << type;
        // The tone stack sees the input after the fixed 0.75 gain.
        EXPECT_NEAR (amp.getFilter().getLow(), 0.75f * dc, 1e-5f) << type;
        EXPECT_NEAR (amp.getFilter().getBand(), 0.0f, 1e-5f) << type;

        // After the tone stack the signal is 1.6 x 0.75 dc (low has settled at 0.75 dc); each all-pass passes
        // DC with gain 1 (a coefficient of exactly 1 inverts instead), and the chain's feedback divides.
        double chainGain = 1.0;
        // Example at dc 0.2: type 0 has a second coefficient of exactly 1, so chainGain is -1 and
        // the output is 0.24 + 0.7 x 0.24 / (1 - 0.55), about 0.613; type 1 has no such
        // coefficient, giving 0.24 - 0.55 x 0.24 / 1.6 = 0.1575.
        for (int k = 0; k < 4; ++k)
            chainGain *= amp.getAllpassCoefficient (k) == 1.0f ? -1.0 : 1.0;
        const double mixed = 1.6 * 0.75 * dc;
        const double expected =
            mixed - amp.getMix() * chainGain * mixed / (1.0 + amp.getFeedback() * chainGain);
        EXPECT_NEAR (current, expected, 1e-4) << type;
    }
}

TEST (AmpSimulator, ResetAndTypeChangesClearTheStatesButTheSameTypeDoesNot)
{
    const auto input = noise (2000, 0.5f);
    const std::vector<float> silence (200, 0.0f);

    struct Case
    {
        const char* name;
        void (*change) (AmpSimulator&);
        bool clears;
    };
    // Each case drives two identical amplifiers with the same noise, changes only amp, then feeds
    // both silence, while the untouched twin keeps ringing. Choosing type 3 again changes nothing,
    // but switching away and back before any sample still counts as a change.
    const Case cases[] = {
        {"reset", [] (AmpSimulator& a) { a.reset(); }, true},
        {"same type", [] (AmpSimulator& a) { a.setType (3); }, false},
        {"other type", [] (AmpSimulator& a) { a.setType (1); }, true},
        {"away and back before the next sample",
         [] (AmpSimulator& a)
         {
             a.setType (1);
             a.setType (3);
         },
         true},
    };

    for (const Case& c : cases)
    {
        AmpSimulator amp (44100.0f), twin (44100.0f);
        for (AmpSimulator* a : {&amp, &twin})
        {
            a->setType (3);
            a->setDrive (0.3f);
            runAmp (*a, input);
        }
        c.change (amp);
        const auto tail = runAmp (amp, silence);
        const auto twinTail = runAmp (twin, silence);
        if (c.clears)
        {
            // With every state cleared, silence in is silence out at once.
            EXPECT_EQ (peak (tail), 0.0f) << c.name;
            EXPECT_GT (peak (twinTail), 0.0f) << c.name;
        }
        else
        {
            EXPECT_EQ (tail, twinTail) << c.name;
        }
    }
}
