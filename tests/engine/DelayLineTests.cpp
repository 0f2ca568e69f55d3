#include "DelayLine.h"
#include "RampEnvelope.h"

#include <gtest/gtest.h>

#include <vector>

TEST (DelayLine, DefaultIsEmptyAndResizeAllocatesOneSpare)
{
    DelayLine line;
    EXPECT_TRUE (line.buffer.empty());
    EXPECT_EQ (line.capacity, 0);
    EXPECT_EQ (line.length, 0);
    EXPECT_EQ (line.write, 0);
    EXPECT_EQ (line.coefficient, 1.0f);

    line.resize (88);
    EXPECT_EQ (line.capacity, 88);
    EXPECT_EQ (line.length, 88);
    EXPECT_EQ (line.buffer.size(), 89u);
    EXPECT_EQ (line.write, 0);
}

TEST (DelayLine, FrontReturnsTheValuePushedLengthMinusOneEarlier)
{
    // Comb: push(x), then x - c * front().
    struct Case
    {
        int length;
        std::vector<float> expected; // outputs for inputs 1, 2, 3, 4, 5 with c = 0.5
    };
    const Case cases[] = {
        {1, {0.5f, 1.0f, 1.5f, 2.0f, 2.5f}}, // x - c*x
        {2, {1.0f, 1.5f, 2.0f, 2.5f, 3.0f}}, // x - c*previous
        {3, {1.0f, 2.0f, 2.5f, 3.0f, 3.5f}},
    };
    for (const auto& c : cases)
    {
        DelayLine line;
        line.resize (c.length);
        line.coefficient = 0.5f;
        for (int i = 0; i < 5; ++i)
        {
            const float x = (float) (i + 1);
            line.push (x);
            EXPECT_EQ (x - line.coefficient * line.front(), c.expected[(size_t) i]) << "length " << c.length;
        }
    }
}

TEST (DelayLine, SetLengthNeverAllocatesAndKeepsWriteInside)
{
    DelayLine line;
    line.allocate (10, 10);
    const float* storage = line.buffer.data();
    for (int i = 0; i < 7; ++i)
        line.push (1.0f);
    ASSERT_EQ (line.write, 7);

    line.setLength (5);
    EXPECT_EQ (line.length, 5);
    EXPECT_LT (line.write, 5);
    line.buffer.assign (line.buffer.size(), 0.0f);
    for (int i = 0; i < 23; ++i)
    {
        line.push (2.0f);
        ASSERT_LT (line.write, 5);
    }
    for (size_t i = 5; i < line.buffer.size(); ++i)
        EXPECT_EQ (line.buffer[i], 0.0f) << i;

    line.setLength (50); // clamped to the capacity
    EXPECT_EQ (line.length, 10);
    line.setLength (0);
    EXPECT_EQ (line.length, 1);
    EXPECT_EQ (line.buffer.data(), storage);
    EXPECT_EQ (line.capacity, 10);
}

// A line made longer again must not play back what it held when it was last that long:
// a pickup moved back would sound a note long gone. What it reads stays in the order
// pushed, pausing on the last value read for the added length.
TEST (DelayLine, LengtheningReadsOnlyItsOwnHistoryInOrder)
{
    struct Case
    {
        int shorter, longer, pushesBetween; // the write position ends anywhere in the short line
    };
    for (const Case c : {Case{4, 10, 101}, Case{3, 7, 3}, Case{1, 88, 37}, Case{9, 10, 12}, Case{5, 12, 13}})
    {
        DelayLine line;
        line.allocate (c.longer, c.longer);
        float next = 1.0f;

        // Values from before the line was shortened are negative: none may come back.
        for (int i = 0; i < 2 * c.longer; ++i)
            line.push (-(next++));

        line.setLength (c.shorter);
        float lastRead = 0.0f;
        for (int i = 0; i < c.pushesBetween; ++i)
        {
            line.push (next++);
            lastRead = line.front();
        }
        ASSERT_EQ (lastRead, next - (float) c.shorter) << c.shorter;

        line.setLength (c.longer);
        const int added = c.longer - c.shorter;
        for (int i = 0; i < 2 * c.longer; ++i)
        {
            line.push (next++);
            const float expected = i < added ? lastRead : lastRead + (float) (i - added + 1);
            ASSERT_EQ (line.front(), expected) << c.shorter << " to " << c.longer << ", read " << i;
        }
        EXPECT_EQ (line.front(), next - (float) c.longer); // the whole new length behind
    }
}

TEST (DelayLine, ClearZeroesAndRewinds)
{
    DelayLine line;
    line.resize (4);
    for (int i = 0; i < 3; ++i)
        line.push (1.0f);
    line.clear();
    EXPECT_EQ (line.write, 0);
    for (float v : line.buffer)
        EXPECT_EQ (v, 0.0f);
}

TEST (RampEnvelope, StrikeRuleOvershootsThePeakThenFallsToIdle)
{
    RampEnvelope e;
    e.attackStep = 0.4f;
    e.releaseStep = 0.5f;
    e.start();
    const float attack[] = {0.0f, 0.4f, 0.8f, 1.2f};
    for (float expected : attack)
        EXPECT_FLOAT_EQ (e.stepStrike(), expected);
    EXPECT_EQ (e.state, RampEnvelope::release);
    EXPECT_FLOAT_EQ (e.stepStrike(), 0.7f);
    EXPECT_FLOAT_EQ (e.stepStrike(), 0.2f);
    EXPECT_FLOAT_EQ (e.stepStrike(), -0.3f); // used as computed
    EXPECT_EQ (e.state, RampEnvelope::idle);
    EXPECT_EQ (e.stepStrike(), 0.0f);
}

TEST (RampEnvelope, BendRuleClampsAtThePeakAndRests)
{
    RampEnvelope e;
    e.peak = 0.1f;
    e.attackStep = 0.03f;
    e.releaseStep = 0.04f;
    e.start();
    float v = 0.0f;
    for (int i = 0; i < 6; ++i)
        v = e.stepBend();
    EXPECT_EQ (v, 0.1f);
    EXPECT_EQ (e.state, RampEnvelope::idle);
    EXPECT_EQ (e.stepBend(), 0.1f);

    e.state = RampEnvelope::release;
    for (int i = 0; i < 5; ++i)
        v = e.stepBend();
    EXPECT_EQ (v, 0.0f);
    EXPECT_EQ (e.state, RampEnvelope::idle);
}
