// Denormal numbers cost many times the work of normal ones, and every decaying string,
// filter and reverb tail passes through them. The engine renders with them flushed
// whoever calls it: a caller that never asked for it (as a test or a tool may) finds no
// denormal in the engine's or the effects' state after a long tail, nor in the output,
// and gets its own floating-point mode back after every call.
#include "EffectPath.h"
#include "EngineTestSupport.h"
#include "ScopedFlushDenormals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
int denormalsIn (const float* values, std::size_t count)
{
    int found = 0;
    for (std::size_t n = 0; n < count; ++n)
        if (std::fpclassify (values[n]) == FP_SUBNORMAL)
            ++found;
    return found;
}

int denormalsIn (const std::vector<float>& values)
{
    return denormalsIn (values.data(), values.size());
}

int denormalsIn (const StateVariableFilter& filter)
{
    const float states[] = {filter.low, filter.band, filter.high, filter.notch};
    return denormalsIn (states, 4);
}

// Every value the strings, pickups and filters carry from one sample to the next.
int denormalsIn (const ClaviEngine& engine)
{
    int found = denormalsIn (engine.playingMemory) + denormalsIn (engine.bridgePickup.buffer) +
                denormalsIn (engine.neckPickup.buffer);
    for (const auto* filter :
         {&engine.brilliantFilter, &engine.trebleFilter, &engine.mediumFilter, &engine.softFilter,
          &engine.bodyFilter, &engine.couplingFilter, &engine.feedbackFilter})
        found += denormalsIn (*filter);
    for (const auto& section : engine.dispersion.states)
        found += denormalsIn (section, StringBank::stride);
    found += denormalsIn (engine.bank.interpolatorState, StringBank::stride);
    found += denormalsIn (engine.bank.lossState, StringBank::stride);
    const float signals[] = {engine.couplingSignal, engine.externalInput};
    return found + denormalsIn (signals, 2);
}

// A loud chord, released after half a second; then its tail.
void strikeAndRelease (ClaviEngine& engine, const std::function<void()>& renderOne, float rate)
{
    for (int key = 41; key <= 100; key += 5)
        engine.noteOn (key, 127);
    for (int n = 0; n < (int) (0.5f * rate); ++n)
        renderOne();
    engine.allNotesOff();
}
} // namespace

TEST (Denormals, TheStringsFlushThemWhoeverCallsAndGiveTheCallerItsModeBack)
{
    ASSERT_FALSE (ScopedFlushDenormals::isActive()); // the test thread keeps them
    const float rate = 44100.0f;
    auto engine = engine_test::makeEngine (rate);
    std::vector<float> output;
    const auto renderOne = [&] { output.push_back (engine->renderSample()); };

    strikeAndRelease (*engine, renderOne, rate);
    for (int n = 0; n < (int) (30.0f * rate); ++n)
    {
        renderOne();
        engine->processFeedbackInput (output.back() * 0.05f);
    }

    EXPECT_FALSE (ScopedFlushDenormals::isActive());
    EXPECT_EQ (denormalsIn (output), 0);
    EXPECT_EQ (denormalsIn (*engine), 0);
}

TEST (Denormals, TheEffectsFlushThemWhoeverCalls)
{
    ASSERT_FALSE (ScopedFlushDenormals::isActive());
    const float rate = 48000.0f;
    auto engine = engine_test::makeEngine (rate);
    WahFilterHandle wah (rate);
    Phaser phaser (rate);
    AmpSimulatorHandle amp (rate);
    StereoDelay delay (rate);
    StereoReverb reverb (rate);
    EffectPath path{wah, phaser, amp, delay, reverb};
    wah.setEnabled (true);
    amp.setEnabled (true);
    delay.setLevel (0.5f);
    delay.setFeedback (0.9f);
    reverb.setFeedback (0.85f);

    // The tail one sample at a time, then in stretches.
    std::vector<float> left, right;
    const auto renderOne = [&]
    {
        left.push_back (0.0f);
        right.push_back (0.0f);
        (void) path.process (engine->renderSample(), 0.0f, left.back(), right.back());
    };
    strikeAndRelease (*engine, renderOne, rate);
    for (int n = 0; n < (int) (20.0f * rate); ++n)
        renderOne();
    std::vector<float> clipped (256), stretchLeft (256), stretchRight (256);
    for (int n = 0; n < (int) (20.0f * rate); n += 256)
    {
        path.renderFront (*engine, 0.0f, clipped.data(), 256);
        path.renderBack (clipped.data(), stretchLeft.data(), stretchRight.data(), 256,
                         engine->instructionSet());
        left.insert (left.end(), stretchLeft.begin(), stretchLeft.end());
        right.insert (right.end(), stretchRight.begin(), stretchRight.end());
    }

    EXPECT_FALSE (ScopedFlushDenormals::isActive());
    EXPECT_EQ (denormalsIn (left) + denormalsIn (right), 0);
    EXPECT_EQ (denormalsIn (*engine), 0);
    for (int line = 0; line < StereoReverb::lineCount; ++line)
        EXPECT_EQ (denormalsIn (reverb.getLine ((StereoReverb::Line) line).buffer), 0)
            << "reverb line " << line;
}

TEST (Denormals, TheModeComesBackAsItWasAndNestsWithinItself)
{
    ASSERT_FALSE (ScopedFlushDenormals::isActive());
    {
        const ScopedFlushDenormals outer;
        EXPECT_TRUE (ScopedFlushDenormals::isActive());
        volatile float tiny = 1.0e-30f;
        EXPECT_EQ (tiny * 1.0e-10f, 0.0f); // a denormal result is zero
        {
            const ScopedFlushDenormals inner;
            EXPECT_TRUE (ScopedFlushDenormals::isActive());
        }
        EXPECT_TRUE (ScopedFlushDenormals::isActive());
    }
    EXPECT_FALSE (ScopedFlushDenormals::isActive());
    volatile float tiny = 1.0e-30f;
    EXPECT_GT (tiny * 1.0e-10f, 0.0f); // the caller's mode keeps denormals
}
