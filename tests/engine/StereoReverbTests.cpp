#include "EffectTestSignals.h"
#include "StereoReverb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

using namespace effect_test;

namespace
{
using Line = StereoReverb::Line;
constexpr Line allLines[] = {
    StereoReverb::ap1,  StereoReverb::ap2,    StereoReverb::ap3,  StereoReverb::ap4,  StereoReverb::apA1,
    StereoReverb::apA2, StereoReverb::delayA, StereoReverb::apB1, StereoReverb::apB2, StereoReverb::delayB};

std::array<int, 10> lengths (const StereoReverb& reverb)
{
    std::array<int, 10> result{};
    for (size_t i = 0; i < 10; ++i)
        result[i] = reverb.getLine (allLines[i]).length;
    return result;
}

// Runs mono input (left = right = x) and returns the wet part of the left output.
std::vector<float> wetLeft (StereoReverb& reverb, const std::vector<float>& input)
{
    std::vector<float> out;
    for (float x : input)
    {
        float l = x, r = x;
        reverb.process (l, r);
        out.push_back (l - x);
    }
    return out;
}

void step (StereoReverb& reverb)
{
    float l = 0.0f, r = 0.0f;
    reverb.process (l, r);
}
} // namespace

TEST (StereoReverb, Construction)
{
    for (float rate : {44100.0f, 48000.0f})
    {
        StereoReverb reverb (rate);
        EXPECT_EQ (reverb.getScale(), rate / 32768.0f);
        EXPECT_EQ (reverb.getWetLevel(), 0.25f);
        EXPECT_EQ (reverb.getFeedback(), 0.425f);
        EXPECT_EQ (reverb.getDamping(), 0.5f);
        for (Line line : allLines)
        {
            EXPECT_EQ (reverb.getLine (line).coefficient, 0.5f);
            EXPECT_EQ (reverb.getLine (line).write, 0);
        }
    }
}

TEST (StereoReverb, LineLengthsFollowRateAndSize)
{
    struct Case
    {
        float rate, size;
        std::array<int, 10> lengths; // ap1 ap2 ap3 ap4 apA1 apA2 delayA apB1 apB2 delayB
    };
    const Case cases[] = {
        {44100.0f, 0.5f, {82, 164, 487, 777, 1329, 1530, 2101, 1450, 1248, 1981}},
        {44100.0f, 1.0f, {165, 329, 975, 1555, 2658, 3060, 4203, 2901, 2497, 3963}},
        {44100.0f, 1.5f, {248, 494, 1463, 2333, 3987, 4590, 6304, 4352, 3746, 5945}},
        {48000.0f, 0.5f, {90, 179, 531, 846, 1446, 1665, 2287, 1579, 1359, 2156}},
        {48000.0f, 1.0f, {180, 358, 1062, 1693, 2893, 3331, 4574, 3158, 2718, 4313}},
        {48000.0f, 1.5f, {270, 538, 1593, 2540, 4339, 4996, 6862, 4737, 4078, 6470}},
    };
    for (const Case& c : cases)
    {
        StereoReverb reverb (c.rate);
        if (c.size == 1.0f)
        {
            EXPECT_EQ (lengths (reverb), c.lengths) << c.rate << " at construction";
        }

        // Every line is allocated once, for the largest size; a size change only moves the
        // wrap point, so the memory never changes hands.
        std::array<const float*, 10> memory{};
        for (size_t i = 0; i < 10; ++i)
            memory[i] = reverb.getLine (allLines[i]).buffer.data();

        reverb.setSize (c.size);
        step (reverb);
        EXPECT_EQ (lengths (reverb), c.lengths) << c.rate << " " << c.size;
        for (size_t i = 0; i < 10; ++i)
        {
            EXPECT_EQ (reverb.getLine (allLines[i]).buffer.data(), memory[i]);
            EXPECT_EQ (reverb.getLine (allLines[i]).capacity, cases[c.rate == 44100.0f ? 2 : 5].lengths[i]);
        }
    }
}

TEST (StereoReverb, SettingsAreLimitedToTheirRangesAndNonFiniteOnesIgnored)
{
    struct Case
    {
        void (StereoReverb::*set) (float);
        float (StereoReverb::*get)() const;
        float requested, stored;
    };
    const Case cases[] = {
        {&StereoReverb::setWetLevel, &StereoReverb::getWetLevel, 0.5f, 0.5f},
        {&StereoReverb::setWetLevel, &StereoReverb::getWetLevel, 2.0f, 1.0f},
        {&StereoReverb::setWetLevel, &StereoReverb::getWetLevel, -1.0f, 0.0f},
        {&StereoReverb::setFeedback, &StereoReverb::getFeedback, 0.85f, 0.85f},
        {&StereoReverb::setFeedback, &StereoReverb::getFeedback, 1.0f, 0.85f}, // the tank stays stable
        {&StereoReverb::setDamping, &StereoReverb::getDamping, 0.3f, 0.3f},
        {&StereoReverb::setDamping, &StereoReverb::getDamping, 1.5f, 1.0f},
        {&StereoReverb::setDamping, &StereoReverb::getDamping, -0.5f, 0.0f},
    };
    for (const Case& c : cases)
    {
        StereoReverb reverb (44100.0f);
        (reverb.*c.set) (c.requested);
        EXPECT_EQ ((reverb.*c.get)(), c.stored) << c.requested;
        (reverb.*c.set) (std::numeric_limits<float>::quiet_NaN());
        (reverb.*c.set) (std::numeric_limits<float>::infinity());
        EXPECT_EQ ((reverb.*c.get)(), c.stored) << c.requested;
    }
}

TEST (StereoReverb, SizeChangesWaitForTheAudioThreadAndStayInsideTheLines)
{
    StereoReverb reverb (44100.0f);
    reverb.setSize (0.5f);
    EXPECT_EQ (reverb.getLine (StereoReverb::ap1).length, 165); // not before the next sample
    step (reverb);
    EXPECT_EQ (reverb.getLine (StereoReverb::ap1).length, 82);

    struct Case
    {
        float size;
        int ap1, delayB;
    };
    // Sizes the processor never sends: limited to the allocation, and at least one sample.
    for (const Case& c :
         {Case{5.0f, 248, 5945}, Case{1.0e30f, 248, 5945}, Case{0.0f, 1, 1}, Case{-2.0f, 1, 1}})
    {
        reverb.setSize (c.size);
        step (reverb);
        EXPECT_EQ (reverb.getLine (StereoReverb::ap1).length, c.ap1) << c.size;
        EXPECT_EQ (reverb.getLine (StereoReverb::delayB).length, c.delayB) << c.size;
    }
    reverb.setSize (1.0f);
    reverb.setSize (std::numeric_limits<float>::quiet_NaN());
    reverb.setSize (std::numeric_limits<float>::infinity());
    step (reverb);
    EXPECT_EQ (reverb.getLine (StereoReverb::ap1).length, 165);
}

TEST (StereoReverb, SizeChangeEmptiesTheTankButNeverMutesTheDrySignal)
{
    StereoReverb reverb (44100.0f);
    const auto input = noise (20000, 0.5f);
    for (size_t n = 0; n < input.size(); ++n)
    {
        if (n % 1000 == 500)
            reverb.setSize (n % 2000 == 500 ? 0.6f : 1.4f);
        reverb.setWetLevel (0.0f);
        float l = input[n], r = -0.5f * input[n];
        reverb.process (l, r);
        ASSERT_EQ (l, input[n]) << n;
        ASSERT_EQ (r, -0.5f * input[n]) << n;
    }

    // The tail stops at once: with the lines emptied, the only wet output left comes from
    // the damping states, which halve every sample at damping 0.5.
    reverb.setWetLevel (1.0f);
    reverb.setSize (1.0f);
    const auto tail = wetLeft (reverb, std::vector<float> (200, 0.0f));
    for (size_t n = 1; n < 20; ++n)
        EXPECT_EQ (tail[n], 0.5f * tail[n - 1]) << n;
    EXPECT_LT (std::fabs (tail[100]), 1e-20f);
}

// The damping states are all that is left, and nothing of them re-enters the emptied tank:
// after the geometric decay the output stays silent for longer than any line, the way
// round through both branches included. Emptying by a change of size leaves the same.
TEST (StereoReverb, ClearLeavesOnlyTheDampingStates)
{
    for (const bool bySize : {false, true})
    {
        StereoReverb reverb (48000.0f);
        reverb.setWetLevel (1.0f);
        reverb.setFeedback (0.85f);
        wetLeft (reverb, noise (10000, 0.5f));
        if (bySize)
            reverb.setSize (1.25f);
        else
            reverb.clear();
        const auto tail = wetLeft (reverb, std::vector<float> (20000, 0.0f));
        EXPECT_NE (tail[0], 0.0f) << bySize;
        for (size_t n = 1; n < tail.size(); ++n)
            ASSERT_EQ (tail[n], 0.5f * tail[n - 1])
                << n << (bySize ? " after a change of size" : " after a clear");
        if (!bySize)
        {
            for (Line line : allLines)
                EXPECT_EQ (reverb.getLine (line).length,
                           lengths (StereoReverb (48000.0f))[static_cast<size_t> (line)]);
        }
    }
}

TEST (StereoReverb, OppositeChannelsCancelAndMonoInputReverberates)
{
    StereoReverb reverb (44100.0f);
    const auto input = noise (5000, 0.5f);
    for (float x : input)
    {
        float l = x, r = -x;
        reverb.process (l, r);
        ASSERT_EQ (l, x);
        ASSERT_EQ (r, -x);
    }
    StereoReverb mono (44100.0f);
    const auto longer = noise (20000, 0.5f);
    EXPECT_GT (rms (wetLeft (mono, longer), 10000, longer.size()), 0.001);
}

TEST (StereoReverb, WetPartIsProportionalToTheWetLevel)
{
    const auto input = noise (8000, 0.5f);
    StereoReverb quarter (44100.0f), full (44100.0f), none (44100.0f);
    full.setWetLevel (1.0f);
    none.setWetLevel (0.0f);
    const auto q = wetLeft (quarter, input);
    const auto f = wetLeft (full, input);
    const auto z = wetLeft (none, input);
    for (size_t n = 0; n < input.size(); ++n)
    {
        ASSERT_NEAR (f[n], 4.0f * q[n], 1e-6f) << n;
        ASSERT_EQ (z[n], 0.0f) << n;
    }
}

TEST (StereoReverb, TailDecaysEvenAtFullDecayWithoutDamping)
{
    for (float damping : {0.0f, 0.5f, 0.95f})
    {
        StereoReverb reverb (44100.0f);
        reverb.setWetLevel (1.0f);
        reverb.setFeedback (0.85f); // the decay control's maximum
        reverb.setDamping (damping);
        reverb.setSize (1.5f);
        std::vector<float> input (8 * 44100, 0.0f);
        input[0] = 1.0f;
        const auto tail = wetLeft (reverb, input);
        ASSERT_TRUE (allFinite (tail));
        // The level in successive one-second windows falls (the tank's loop gain is at
        // most 0.85 per branch), ending well below the first second.
        const double first = rms (tail, 0, 44100);
        EXPECT_GT (first, 0.0) << damping;
        double previous = first;
        for (size_t w = 1; w < 8; ++w)
        {
            const double now = rms (tail, w * 44100, (w + 1) * 44100);
            EXPECT_LT (now, previous) << damping << " second " << w;
            previous = now;
        }
        EXPECT_LT (previous, 0.1 * first) << damping;
    }
}

TEST (StereoReverb, SettingsFromAnotherThreadNeverDisturbTheDrySignal)
{
    StereoReverb reverb (48000.0f);
    reverb.setWetLevel (0.0f);
    std::atomic<bool> done{false};
    std::thread knob (
        [&]
        {
            for (int i = 0; !done.load(); ++i)
            {
                reverb.setSize (0.5f + static_cast<float> (i % 11) * 0.1f);
                reverb.setFeedback (0.85f * static_cast<float> (i % 7) / 6.0f);
                reverb.setDamping (static_cast<float> (i % 5) / 4.0f);
                if (i % 13 == 0)
                    reverb.clear();
            }
        });
    const auto input = noise (48000, 0.5f);
    bool dryIntact = true;
    for (float x : input)
    {
        float l = x, r = 0.25f * x;
        reverb.process (l, r);
        dryIntact = dryIntact && l == x && r == 0.25f * x;
    }
    done.store (true);
    knob.join();
    EXPECT_TRUE (dryIntact);
}
