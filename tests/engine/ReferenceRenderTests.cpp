// The engine runs its strings in one pass with all strings side by side, as wide as the
// processor allows. This is the plain, one-string-at-a-time form of the same sample,
// written out from the model's description on the plain StringWaveguide, RampEnvelope and
// DelayLine objects; every path must agree with it to the bit.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// The engine plays from one block of memory and releases the plain objects' memories; the
// reference engine gets them back, and its bank points at them, so that the setters (a
// hardness change clears the combs) act on the memories the reference runs.
void givePlainObjectsTheirMemories (ClaviEngine& e)
{
    for (int i = 0; i < ClaviEngine::numStrings; ++i)
    {
        auto& string = e.strings[(std::size_t) i];
        string.buffer.assign ((std::size_t) string.capacity + 1, 0.0f);
        e.bank.memory[i] = string.buffer.data();
        auto& comb = e.strikeCombs[(std::size_t) i];
        comb.buffer.assign ((std::size_t) comb.capacity + 1, 0.0f);
        e.bank.combMemory[i] = comb.buffer.data();
    }
}

// String i's playing state moves between the engine's bank and the plain objects around
// each step, so the reference drives the same objects that the setters configure.
void loadString (ClaviEngine& e, int i, RampEnvelope& envelope)
{
    auto& s = e.strings[(std::size_t) i];
    const auto& b = e.bank;
    s.write = b.write[i];
    s.currentDelay = b.currentDelay[i];
    s.interpolatorState = b.interpolatorState[i];
    s.lossPole = b.lossPole[i];
    s.lossComplement = b.lossComplement[i];
    s.lossState = b.lossState[i];
    s.loopGain = b.loopGain[i];
    auto& comb = e.strikeCombs[(std::size_t) i];
    comb.length = b.combLength[i];
    comb.write = b.combWrite[i];
    envelope.state = b.envelopeState[i];
    envelope.value = b.envelopeValue[i];
    envelope.attackStep = b.attackStep[i];
    envelope.releaseStep = b.releaseStep[i];
    envelope.peak = b.peak[i];
}

std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

void storeString (ClaviEngine& e, int i, const RampEnvelope& envelope)
{
    const auto& s = e.strings[(std::size_t) i];
    auto& b = e.bank;
    b.write[i] = s.write;
    b.currentDelay[i] = s.currentDelay;
    b.interpolatorState[i] = s.interpolatorState;
    b.lossState[i] = s.lossState;
    b.combWrite[i] = e.strikeCombs[(std::size_t) i].write;
    b.envelopeState[i] = envelope.state;
    b.envelopeValue[i] = envelope.value;
}

float referenceRenderSample (ClaviEngine& e)
{
    const double q = e.noiseState * e.noiseState;
    const double fr = q - std::trunc (q);
    e.noiseState = fr + 19.0;
    const float n = 0.35f * (float) (2.0 * (fr - 0.5));
    e.noiseFilter.process (n);
    const float b = e.noiseFilter.band;

    if (e.bendEnvelope.state != RampEnvelope::idle)
    {
        const float v = e.bendEnvelope.stepBend();
        e.pitchBendOffset = v > 0.0f ? 0.24f * v : (v < 0.0f ? 0.05f * v : 0.0f);
        for (int i = 0; i < 60; ++i)
            e.bank.currentDelay[i] =
                (1.0f - (e.glideOffset[i] + e.pitchBendOffset + e.aftertouchOffset)) * e.bank.nominalDelay[i];
    }

    float s1 = 0.0f, s2 = 0.0f;
    for (int i = 59; i >= 0; --i)
    {
        if (!e.noteActive[29 + i])
            continue;
        RampEnvelope envelope;
        loadString (e, i, envelope);
        auto& string = e.strings[(std::size_t) i];
        const float env = envelope.stepStrike();
        float v = env * b + env;
        e.strikeCombs[(std::size_t) i].push (v);
        v = v - e.strikeCombs[(std::size_t) i].front();
        const float y = string.process (v + e.couplingSignal);
        s1 += v;
        s2 += y;
        if (e.samplesSinceStrike[i] < 0x3fffffff)
            ++e.samplesSinceStrike[i];
        if (e.noteReleased[29 + i])
        {
            const float floor = i <= 51 ? -0.13f : -0.03f;
            if (e.glideOffset[i] > floor)
            {
                e.glideOffset[i] -= e.glideRate;
                string.currentDelay = (1.0f - (e.glideOffset[i] + e.pitchBendOffset + e.aftertouchOffset)) *
                                      string.nominalDelay;
            }
            const float f = (e.releaseFollower[i] - std::abs (y)) * e.followerDecay + std::abs (y);
            e.releaseFollower[i] = f;
            if (f < 0.001f && envelope.state == RampEnvelope::idle &&
                (float) e.samplesSinceStrike[i] > 2.0f * string.nominalDelay)
            {
                string.clear();
                e.noteActive[29 + i] = false;
            }
        }
        storeString (e, i, envelope);
    }

    e.couplingFilter.process ((s1 + s2) * 0.09f);
    float t = e.couplingFilter.high;
    e.couplingSignal = s1 * 0.01f + t * 0.005f + e.externalInput;
    e.bodyFilter.process (t * 1.5f);
    t += e.bodyFilter.band;
    t += e.sampler.renderVoice (0);

    e.neckPickup.push (t);
    const float neckOut = t - e.neckPickup.coefficient * e.neckPickup.front();
    e.bridgePickup.push (t);
    const float bridgeOut = t - e.bridgePickup.coefficient * e.bridgePickup.front();
    const float p = e.bridgeGain * bridgeOut + e.neckGain * neckOut;

    e.trebleFilter.process (p);
    e.brilliantFilter.process (p);
    e.mediumFilter.process (p);
    e.softFilter.process (p);
    float o = e.trebleGain * e.trebleFilter.high + e.brilliantGain * e.brilliantFilter.high +
              e.mediumGain * e.mediumFilter.low + e.softGain * e.softFilter.low;
    o += e.sampler.renderVoice (1);
    return o * e.outputGain;
}

// The reference phrase: chords, bends, pressure, releases that end, a hardness change,
// all sixty keys at once.
void expectSameAsReference (ClaviEngine& fastEngine, ClaviEngine& referenceEngine)
{
    auto* fast = &fastEngine;
    auto* reference = &referenceEngine;

    struct Event
    {
        int at;
        void (*apply) (ClaviEngine&);
    };
    const Event events[] = {
        {0,
         [] (ClaviEngine& e)
         {
             for (int k = 41; k <= 100; k += 3)
                 e.noteOn (k, 30 + k);
         }},
        {3000, [] (ClaviEngine& e) { e.noteOn (2, 100); }},
        {9000,
         [] (ClaviEngine& e)
         {
             e.noteOff (2);
             e.setAftertouch (0.7f);
         }},
        {12000,
         [] (ClaviEngine& e)
         {
             e.allNotesOff();
             e.setPitchBend (-0.3f);
         }},
        {15000,
         [] (ClaviEngine& e)
         {
             e.noteOn (41, 127);
             e.noteOn (100, 5);
             e.noteOn (70, 90);
         }},
        {15100,
         [] (ClaviEngine& e)
         {
             e.noteOff (41);
             e.noteOff (100);
             e.setHammerTipsHardness (0.9f);
         }},
        {20000,
         [] (ClaviEngine& e)
         {
             e.noteOff (70);
             e.setPickupSwitchCD (false);
         }},
        {26000,
         [] (ClaviEngine& e)
         {
             for (int k = 41; k <= 100; ++k)
                 e.noteOn (k, 127);
         }},
        {30000, [] (ClaviEngine& e) { e.allNotesOff(); }},
    };

    int next = 0;
    int sounding = 0;
    for (int n = 0; n < 150000; ++n)
    {
        for (; next < (int) (sizeof (events) / sizeof (events[0])) && events[next].at == n; ++next)
        {
            events[next].apply (*fast);
            events[next].apply (*reference);
        }
        const float a = fast->renderSample();
        const float b = referenceRenderSample (*reference);
        ASSERT_EQ (bitsOf (a), bitsOf (b)) << "sample " << n;
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ (fast->noteActive[i], reference->noteActive[i]) << "sample " << n;
        sounding += fast->noteActive[60] ? 1 : 0;
    }
    EXPECT_GT (sounding, 0);
    // Strings have ended along the way (the passes clear their states too).
    int stillActive = 0;
    for (bool on : fast->noteActive)
        stillActive += on ? 1 : 0;
    EXPECT_LT (stillActive, 60);
}
} // namespace

TEST (ClaviEngine, RendersBitForBitLikeTheOneStringAtATimeReferenceOnEveryPath)
{
    for (int i = 0; i < numStringPaths; ++i)
    {
        const auto path = (StringPath) i;
        if (!isSupported (path))
            continue;
        SCOPED_TRACE (std::string ("path ") + nameOf (path));
        auto fast = engine_test::makeEngine();
        ASSERT_TRUE (fast->useStringPath (path));
        auto reference = engine_test::makeEngine();
        givePlainObjectsTheirMemories (*reference);
        expectSameAsReference (*fast, *reference);
    }
}
