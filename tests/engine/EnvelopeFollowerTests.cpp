#include "EnvelopeFollower.h"

#include <gtest/gtest.h>

TEST (EnvelopeFollower, CoefficientsCoverNinetyNinePercentInTheGivenTime)
{
    struct Case
    {
        float rate, attack, release;
    };
    // The wah's follower: 40 ms attack, 100 ms release.
    for (const Case& c : {Case{44100.0f, 0.99739f, 0.99896f}, Case{48000.0f, 0.99760f, 0.99904f}})
    {
        EnvelopeFollower follower (c.rate, 40.0f, 100.0f, 0.0f);
        EXPECT_NEAR (follower.getAttackCoefficient(), c.attack, 1e-5f) << c.rate;
        EXPECT_NEAR (follower.getReleaseCoefficient(), c.release, 1e-5f) << c.rate;

        const int attackSamples = static_cast<int> (c.rate * 0.04f);
        for (int n = 0; n < attackSamples; ++n)
            follower.process (1.0f);
        EXPECT_NEAR (follower.getValue(), 0.99f, 1e-3f) << c.rate;

        for (int n = 0; n < 10 * attackSamples; ++n)
            follower.process (1.0f);
        const int releaseSamples = static_cast<int> (c.rate * 0.1f);
        for (int n = 0; n < releaseSamples; ++n)
            follower.process (0.0f);
        EXPECT_NEAR (follower.getValue(), 0.01f, 1e-3f) << c.rate;
        EXPECT_EQ (follower.getInput(), 0.0f);
    }
}

TEST (EnvelopeFollower, StartsAtItsInitialValueAndIsNotLimited)
{
    EnvelopeFollower follower (44100.0f, 40.0f, 100.0f, 0.25f);
    EXPECT_EQ (follower.getValue(), 0.25f);
    EXPECT_EQ (follower.getInput(), 0.25f);
    for (int n = 0; n < 44100; ++n)
        follower.process (5.0f);
    EXPECT_NEAR (follower.getValue(), 5.0f, 1e-4f);
}
