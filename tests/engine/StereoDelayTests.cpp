#include "EffectTestSignals.h"
#include "StereoDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace effect_test;

namespace
{
struct Stereo
{
    std::vector<float> left, right;
};

Stereo runDelay (StereoDelay& delay, const std::vector<float>& input)
{
    Stereo out;
    for (float x : input)
    {
        float l = 0.0f, r = 0.0f;
        delay.process (x, l, r);
        out.left.push_back (l);
        out.right.push_back (r);
    }
    return out;
}

std::vector<float> impulse (int length)
{
    std::vector<float> signal (static_cast<size_t> (length), 0.0f);
    signal[0] = 1.0f;
    return signal;
}

// Sets the delay up, lets the level smoothing settle and empties the lines; clear() also
// makes the smoothed time jump to the set time.
void prepare (StereoDelay& delay, float level, float time, float feedback, float spread)
{
    delay.setLevel (level);
    delay.setTime (time);
    delay.setFeedback (feedback);
    delay.setSpread (spread);
    runDelay (delay, std::vector<float> (3000, 0.0f));
    delay.clear();
}
} // namespace

TEST (StereoDelay, Construction)
{
    struct Case
    {
        float rate;
        int length;
    };
    for (const Case& c : {Case{44100.0f, 22050}, Case{48000.0f, 24000}})
    {
        StereoDelay delay (c.rate);
        EXPECT_EQ (delay.getLineLength(), c.length);
        EXPECT_EQ (delay.getLevel(), 0.0f);
        EXPECT_EQ (delay.getTime(), 0.0f);
        EXPECT_EQ (delay.getFeedback(), 0.0f);
        EXPECT_EQ (delay.getSpread(), 0.0f);
        EXPECT_NEAR (delay.getLevelInput(), 0.0099999905f, 1e-10f);
    }
    EXPECT_NEAR (StereoDelay (44100.0f).getTimeCoefficient(), 0.9995824f, 1e-7f);
}

TEST (StereoDelay, EchoesLandAtTheSetTimesOnAlternatingSides)
{
    struct Case
    {
        float rate, time, spread;
    };
    const Case cases[] = {
        {44100.0f, 0.5f, 0.4f},   {44100.0f, 0.2f, 1.0f}, {48000.0f, 0.25f, 0.5f},
        {48000.0f, 0.125f, 0.0f}, // spread 0: the right echo follows the left one after one sample
        {44100.0f, 0.0f, 0.0f},   // time 0: the left delay is one sample
    };
    const float level = 0.8f, feedback = 0.6f;

    for (const Case& c : cases)
    {
        StereoDelay delay (c.rate);
        prepare (delay, level, c.time, feedback, c.spread);
        const float n = static_cast<float> (delay.getLineLength());
        const int leftDelay = static_cast<int> (std::lround (n * c.time + 1.0f));
        const int rightDelay = static_cast<int> (std::lround (n * c.time * c.spread + 1.0f));
        // Up to just before the third left echo.
        const Stereo out = runDelay (delay, impulse (3 * leftDelay + 2 * rightDelay + 2));

        // Dry impulse, left echo, right echo, left echo through the feedback, right again.
        // The feedback enters the left line with the right output of the sample before,
        // so each round trip takes one sample more than the two delays.
        std::vector<float> expectedLeft (out.left.size(), 0.0f), expectedRight (out.right.size(), 0.0f);
        const float wet = level + 0.0001f; // the smoothed level settles just above the set level
        expectedLeft[0] += 1.0f;
        expectedRight[0] += 1.0f;
        expectedLeft[static_cast<size_t> (leftDelay)] += wet;
        expectedRight[static_cast<size_t> (leftDelay + rightDelay)] += wet;
        expectedLeft[static_cast<size_t> (2 * leftDelay + rightDelay + 1)] += wet * feedback;
        expectedRight[static_cast<size_t> (2 * leftDelay + 2 * rightDelay + 1)] += wet * feedback;
        for (size_t i = 0; i < out.left.size(); ++i)
        {
            ASSERT_NEAR (out.left[i], expectedLeft[i], 2e-4f)
                << c.rate << " " << c.time << " " << c.spread << " at " << i;
            ASSERT_NEAR (out.right[i], expectedRight[i], 2e-4f)
                << c.rate << " " << c.time << " " << c.spread << " at " << i;
        }
    }
}

TEST (StereoDelay, LongestSettingsStayInsideTheLine)
{
    // At time 1 and spread 1 the plain formula would read one sample before the oldest;
    // the read is limited to the oldest value instead: a delay of exactly the line length.
    for (float rate : {44100.0f, 48000.0f})
    {
        StereoDelay delay (rate);
        prepare (delay, 1.0f, 1.0f, 0.5f, 1.0f);
        const size_t n = static_cast<size_t> (delay.getLineLength());
        const Stereo out = runDelay (delay, impulse (static_cast<int> (2 * n + 10)));
        EXPECT_EQ (delay.getSmoothedTime(), 1.0f);
        EXPECT_NEAR (out.left[n], 1.0f, 2e-4f) << rate;
        EXPECT_NEAR (out.right[2 * n], 1.0f, 2e-4f) << rate;
        EXPECT_TRUE (allFinite (out.left) && allFinite (out.right));
    }

    // Settings beyond the range are limited to it and never leave the line either.
    StereoDelay delay (44100.0f);
    for (float time : {7.0f, -3.0f, 1.0e30f})
    {
        delay.setTime (time);
        delay.setSpread (time);
        delay.clear();
        const Stereo out = runDelay (delay, noise (500, 0.5f));
        EXPECT_TRUE (allFinite (out.left) && allFinite (out.right)) << time;
        EXPECT_GE (delay.getTime(), 0.0f);
        EXPECT_LE (delay.getTime(), 1.0f);
    }
}

TEST (StereoDelay, TimeAndLevelAreSmoothed)
{
    StereoDelay delay (44100.0f);
    delay.setTime (0.5f);
    delay.setLevel (1.0f);
    // The level covers 99 % of a step in 458 samples (0.99 per sample).
    runDelay (delay, std::vector<float> (458, 0.0f));
    EXPECT_NEAR (delay.getSmoothedLevel(), 0.99f, 1e-3f);
    // The time covers 99 % of a step in 250 ms.
    runDelay (delay, std::vector<float> (11025 - 458, 0.0f));
    EXPECT_NEAR (delay.getSmoothedTime(), 0.495f, 1e-4f);
}

TEST (StereoDelay, LevelZeroPassesTheInputAndClearEmptiesTheLines)
{
    StereoDelay delay (44100.0f);
    delay.setTime (0.01f);
    const auto input = noise (5000, 0.5f);
    const Stereo out = runDelay (delay, input);
    // At level 0 the smoothed level rests near 0.0001 (the anti-denormal offset), and
    // without feedback the echo is no louder than the input.
    for (size_t i = 1000; i < input.size(); ++i)
    {
        ASSERT_NEAR (out.left[i], input[i], 1e-4f);
        ASSERT_NEAR (out.right[i], input[i], 1e-4f);
    }

    delay.setLevel (1.0f);
    delay.setFeedback (0.9f);
    runDelay (delay, noise (2000, 0.5f, 99u));
    // Nothing of the old sound re-enters the emptied lines, with or without feedback: the
    // right line's last echo, which the left one takes back with the next sample, was of
    // the old sound.
    for (const float feedback : {0.0f, 0.9f})
    {
        delay.setFeedback (feedback);
        delay.clear();
        const Stereo silence = runDelay (delay, std::vector<float> (3000, 0.0f));
        EXPECT_EQ (peak (silence.left), 0.0f) << feedback;
        EXPECT_EQ (peak (silence.right), 0.0f) << feedback;
        EXPECT_EQ (delay.getSmoothedTime(), 0.01f);
        runDelay (delay, noise (2000, 0.5f, 98u));
    }
}

TEST (StereoDelay, SettingsAreLimitedToTheirRangesAndNonFiniteOnesIgnored)
{
    struct Case
    {
        void (StereoDelay::*set) (float);
        float (StereoDelay::*get)() const;
        float requested, stored;
    };
    const Case cases[] = {
        {&StereoDelay::setLevel, &StereoDelay::getLevel, 0.25f, 0.25f},
        {&StereoDelay::setLevel, &StereoDelay::getLevel, 3.0f, 1.0f},
        {&StereoDelay::setLevel, &StereoDelay::getLevel, -1.0f, 0.0f},
        {&StereoDelay::setTime, &StereoDelay::getTime, 0.3f, 0.3f},
        {&StereoDelay::setTime, &StereoDelay::getTime, 7.0f, 1.0f},
        {&StereoDelay::setFeedback, &StereoDelay::getFeedback, 0.95f, 0.95f},
        {&StereoDelay::setFeedback, &StereoDelay::getFeedback, 2.0f, 0.95f}, // echoes always decay
        {&StereoDelay::setFeedback, &StereoDelay::getFeedback, -0.5f, 0.0f},
        {&StereoDelay::setSpread, &StereoDelay::getSpread, 0.6f, 0.6f},
        {&StereoDelay::setSpread, &StereoDelay::getSpread, -1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        StereoDelay delay (44100.0f);
        (delay.*c.set) (c.requested);
        EXPECT_EQ ((delay.*c.get)(), c.stored) << c.requested;
        for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()})
        {
            (delay.*c.set) (bad);
            EXPECT_EQ ((delay.*c.get)(), c.stored) << c.requested;
        }
    }
}
