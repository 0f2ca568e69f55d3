/*
 * Drives the string engine directly and reads its internal state. It covers the strike parameters
 * noteOn derives from key and velocity, what noteOff and allNotesOff change, and the bend that
 * keys 1 and 2 start. It also covers the delay scaling from pitch bend and pressure, the pickup
 * and tone switches, and pickup and hammer settings that must reuse existing memory. Strings are
 * indexed key - 41 for keys 41 to 100, while note flags are indexed key - 12. The last tests judge
 * settings only by the rendered output.
 */
#include "ClaviEngineHandle.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using engine_test::makeEngine;
using engine_test::render;

TEST (ClaviEngineNotes, NoteOnSetsTheStrikeFromKeyAndVelocity)
{
    // The strike as the instrument was voiced: the tangent's rise takes (1.1 - velocity)
    // half-milliseconds and its fall (61 - string) half-milliseconds at any rate; upper
    // strings and harder strikes lose less per round trip; strings 0 to 22 (keys 41 to 63)
    // are damped more than the rest; the wood noise follows the velocity at 0.12.
    struct Case
    {
        int key, velocity;
        float peak, attackMs, releaseMs, loopGain, lossPole, woodNoiseGain;
    };
    const Case cases[] = {
        {41, 127, 1.0f, 0.05f, 30.5f, 0.992f, 0.26f, 0.12f},
        {63, 127, 1.0f, 0.05f, 19.5f, 0.9949333f, 0.26f, 0.12f},
        {64, 127, 0.715f, 0.05f, 19.0f, 0.9950667f, 0.02f, 0.12f},
        {100, 64, 0.3851181f, 0.2980315f, 1.0f, 0.9949061f, 0.02f, 0.0604724f},
        {41, 0, 0.05f, 0.55f, 30.5f, 0.982f, 0.26f, 0.0f},
        {100, 0, 0.05f, 0.55f, 1.0f, 0.9898667f, 0.02f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.key) + "/" + std::to_string (c.velocity));
        auto e = makeEngine();
        // Key 41 is string 0 and key 100 is string 59, so key 64 is string 23, the first past the
        // more damped group.
        const int i = c.key - 41;
        e->noteOn (c.key, c.velocity);
        const auto& s = e->bank;
        // Turns a per-sample step into the milliseconds a ramp from 0 to 1 takes at 44.1 kHz.
        // Velocity 127 gives 1.1 - 1 = 0.1 half-ms of attack, that is 0.05 ms. Velocity 64 gives
        // 1.1 - 0.504 = 0.596 half-ms, about 0.298 ms. Key 41 releases in 61 half-ms, 30.5 ms.
        const auto milliseconds = [] (float step) { return 1000.0f / (step * 44100.0f); };
        EXPECT_NEAR (s.peak[i], c.peak, 1.0e-6f);
        EXPECT_NEAR (milliseconds (s.attackStep[i]), c.attackMs, 1.0e-4f);
        EXPECT_NEAR (milliseconds (s.releaseStep[i]), c.releaseMs, 1.0e-3f);
        // The envelope starts one attack step below zero, in the attack state.
        EXPECT_EQ (s.envelopeValue[i], -s.attackStep[i]);
        EXPECT_EQ (s.envelopeState[i], RampEnvelope::attack);
        EXPECT_NEAR (s.loopGain[i], c.loopGain, 1.0e-6f);
        EXPECT_NEAR (s.lossPole[i], c.lossPole, 1.0e-7f);
        EXPECT_NEAR (s.lossComplement[i], 1.0f - c.lossPole, 1.0e-7f);
        EXPECT_EQ (e->releaseFollower[i], 1.0f);
        EXPECT_TRUE (e->noteActive[c.key - 12]);
        EXPECT_FALSE (e->noteReleased[c.key - 12]);
        // The wood noise gain is 0.12 x velocity / 127, so velocity 64 gives about 0.0605 and
        // velocity 0 gives none.
        EXPECT_NEAR (e->sampler.voices[0].gain, c.woodNoiseGain, 1.0e-6f); // restarted at this velocity
    }
}

TEST (ClaviEngineNotes, NoteOffAppliesTheReleaseSettings)
{
    auto e = makeEngine();
    e->setReleaseLength (1.0f);
    e->noteOn (70, 100);
    // Key 70 is string 29 and note flag 58.
    e->noteOff (70);
    EXPECT_TRUE (e->noteReleased[58]);
    EXPECT_EQ (e->bank.lossPole[29], e->releaseLossPole);
    EXPECT_EQ (e->bank.loopGain[29], e->releaseLoopGain);
    EXPECT_EQ (e->bank.envelopeState[29], RampEnvelope::attack); // left alone
}

TEST (ClaviEngineNotes, KeysOutsideTheStringsDoNothing)
{
    auto e = makeEngine();
    // Keys 3 to 40 lie between the bend keys and the strings, and 101 and up lie above the
    // strings. None may mark a note, start the bend or start a sampler voice, and every note flag
    // must still read released.
    for (int key : {3, 20, 40, 101, 127, 300})
    {
        e->noteOn (key, 100);
        e->noteOff (key);
    }
    for (int n = 0; n < 128; ++n)
    {
        EXPECT_FALSE (e->noteActive[n]) << n;
        EXPECT_TRUE (e->noteReleased[n]) << n;
    }
    EXPECT_EQ (e->bendEnvelope.state, RampEnvelope::idle);
    EXPECT_EQ (e->sampler.voices[0].note, -1);
}

TEST (ClaviEngineNotes, BendKeysRaiseThePitchAndAnyLowKeyReleases)
{
    // Key 2 starts the bend, and a note-off on any of keys 0 to 2 releases it, not only on the key
    // that started it.
    for (int releaseKey : {0, 1, 2})
    {
        auto e = makeEngine();
        e->noteOn (2, 100);
        EXPECT_EQ (e->bendEnvelope.peak, 0.6f);
        render (*e, 6000); // 130 ms to the peak at 44,100 Hz
        // Key 2 bends every string up by 2.69 semitones (its delay shortened by 14.4 %).
        EXPECT_NEAR (12.0 * std::log2 (e->bank.nominalDelay[10] / e->bank.currentDelay[10]), 2.6918, 1.0e-4);
        e->noteOff (releaseKey);
        EXPECT_EQ (e->bendEnvelope.state, RampEnvelope::release);
        render (*e, 6000);
        // After the release, another 6000 samples bring the offset back to exactly zero and the
        // delay to its nominal length.
        EXPECT_EQ (e->pitchBendOffset, 0.0f);
        EXPECT_EQ (e->bank.currentDelay[10], e->bank.nominalDelay[10]);
    }
    auto e = makeEngine();
    e->noteOn (1, 100);
    EXPECT_EQ (e->bendEnvelope.peak, 0.1f);
}

TEST (ClaviEngineNotes, PitchBendAndPressureScaleEveryDelay)
{
    struct Case
    {
        float bend, pressure, scale;
    };
    // Each scale is one minus the summed offsets. Bend adds 0.24 per unit upward, up to 0.12 at
    // 0.5, and -0.025 at -0.5. Pressure adds 0.01 per unit, up to 1. A NaN for either leaves the
    // delays at nominal.
    const Case cases[] = {{0.5f, 0.0f, 1.0f - 0.12f},
                          {-0.5f, 0.0f, 1.0f - -0.025f},
                          {0.0f, 1.0f, 1.0f - 0.01f},
                          {0.25f, 0.5f, 1.0f - (0.0f + 0.06f + 0.005f)},
                          {40.0f, 7.0f, 1.0f - (0.0f + 0.12f + 0.01f)}, // limited to the ranges
                          {NAN, NAN, 1.0f}};
    for (const auto& c : cases)
    {
        auto e = makeEngine();
        e->setPitchBend (c.bend);
        e->setAftertouch (c.pressure);
        // Strings 0, 30 and 59 take in the lowest, a middle and the highest string; setting both
        // controls back to zero must then restore the nominal delay exactly.
        for (int i : {0, 30, 59})
            EXPECT_FLOAT_EQ (e->bank.currentDelay[i], c.scale * e->bank.nominalDelay[i])
                << c.bend << " " << c.pressure;
        e->setPitchBend (0.0f);
        e->setAftertouch (0.0f);
        EXPECT_EQ (e->bank.currentDelay[30], e->bank.nominalDelay[30]);
    }

    // A note struck while pressure is applied starts at the pressed pitch.
    auto e = makeEngine();
    // Key 60 is string 19; the pressure offset of 0.01 is already in place when the note is
    // struck.
    e->setAftertouch (1.0f);
    e->noteOn (60, 100);
    EXPECT_EQ (e->bank.currentDelay[19], (1.0f - (0.0f + 0.0f + 0.01f)) * e->bank.nominalDelay[19]);
}

TEST (ClaviEngineNotes, AllNotesOffReleasesEveryStringButNotTheBend)
{
    auto e = makeEngine();
    for (int key = 41; key <= 100; ++key)
        e->noteOn (key, 100);
    // Key 2 starts the bend; allNotesOff releases every string but leaves the bend envelope in its
    // attack.
    e->noteOn (2, 100);
    e->allNotesOff();
    for (int key = 41; key <= 100; ++key)
        EXPECT_TRUE (e->noteReleased[key - 12]) << key;
    EXPECT_EQ (e->bendEnvelope.state, RampEnvelope::attack);
}

TEST (ClaviEngineNotes, PickupSwitchesAndToneGains)
{
    struct Mix
    {
        bool cd, ab;
        float bridge, neck;
    };
    // Bridge and neck gains for each position of the two switches; with both off the bridge pickup
    // is inverted.
    for (const Mix m : {Mix{true, true, 0.0f, 1.0f}, Mix{true, false, 1.0f, 0.0f},
                        Mix{false, true, 0.5f, 0.5f}, Mix{false, false, -1.0f, 1.0f}})
    {
        auto e = makeEngine();
        e->setPickupSwitchCD (m.cd);
        e->setPickupSwitchAB (m.ab);
        EXPECT_EQ (e->bridgeGain, m.bridge);
        EXPECT_EQ (e->neckGain, m.neck);
    }

    struct Tone
    {
        bool brilliant, treble, medium, soft;
        float outputGain;
    };
    // Each tone gain is either its fixed value or zero; the output gain is 1.0 with all four
    // switches on and 1.4 in the other three combinations shown.
    for (const Tone t : {Tone{true, true, true, true, 1.0f}, Tone{false, true, true, true, 1.4f},
                         Tone{true, false, false, true, 1.4f}, Tone{false, false, false, false, 1.4f}})
    {
        auto e = makeEngine();
        e->setBrilliant (t.brilliant);
        e->setTreble (t.treble);
        e->setMedium (t.medium);
        e->setSoft (t.soft);
        EXPECT_EQ (e->brilliantGain, t.brilliant ? 1.1f : 0.0f);
        EXPECT_EQ (e->trebleGain, t.treble ? 1.4f : 0.0f);
        EXPECT_EQ (e->mediumGain, t.medium ? 0.8f : 0.0f);
        EXPECT_EQ (e->softGain, t.soft ? 1.0f : 0.0f);
        EXPECT_NEAR (e->outputGain, t.outputGain, 1.0e-6f);
    }
}

TEST (ClaviEngineNotes, PickupPositionsMoveOnlyTheLength)
{
    struct Case
    {
        float x;
        int bridge, neck;
    };
    // Positions 0, 0.5 and 1 give bridge lengths 13, 23 and 32 and neck lengths 45, 65 and 85; -3
    // and NaN fall back to the lengths of position 0.
    for (const Case c :
         {Case{0.0f, 13, 45}, Case{0.5f, 23, 65}, Case{1.0f, 32, 85}, Case{-3.0f, 13, 45}, Case{NAN, 13, 45}})
    {
        auto e = makeEngine();
        const float* bridgeStorage = e->bridgePickup.buffer.data();
        const float* neckStorage = e->neckPickup.buffer.data();
        render (*e, 77); // leave the write positions past the shortest length
        e->setBridgePickupPosition (c.x);
        e->setNeckPickupPosition (c.x);
        EXPECT_EQ (e->bridgePickup.length, c.bridge) << c.x;
        EXPECT_EQ (e->neckPickup.length, c.neck) << c.x;
        // A length change stays inside the 88-sample buffer: the storage keeps its address and the
        // write position ends below the new length, so a note can still be struck and rendered
        // afterwards.
        EXPECT_EQ (e->bridgePickup.capacity, 88);
        EXPECT_LT (e->bridgePickup.write, e->bridgePickup.length);
        EXPECT_LT (e->neckPickup.write, e->neckPickup.length);
        EXPECT_EQ (e->bridgePickup.buffer.data(), bridgeStorage);
        EXPECT_EQ (e->neckPickup.buffer.data(), neckStorage);
        e->noteOn (80, 127);
        render (*e, 500);
    }
}

TEST (ClaviEngineNotes, HammerHardnessSetsCombLengthsWithoutAllocating)
{
    auto e = makeEngine();
    const float* block = e->playingMemory.data();
    const std::size_t blockSize = e->playingMemory.size();
    // 0.25 comes last, so the comb is also checked when it shortens after the hardest setting.
    for (float x : {0.0f, 0.5f, 1.0f, 0.25f})
    {
        e->setHammerTipsHardness (x);
        for (int i : {0, 22, 23, 59})
        {
            // The strike comb spans 10 % to 30 % of the string's period (13 % to 33 % from
            // string 23 on), longer for a harder hammer, in whole samples.
            const float period = 44100.0f / (e->tuningData.target[i] + e->tuningData.adjust[i]);
            const float share = (i < 23 ? 0.1f : 0.13f) + 0.2f * x;
            // The comb length must lie within one sample below the period x share.
            EXPECT_LE ((float) e->bank.combLength[i], period * share + 1.0e-3f) << i << " at " << x;
            EXPECT_GT ((float) e->bank.combLength[i], period * share - 1.0f) << i << " at " << x;
            EXPECT_EQ (e->bank.combWrite[i], 0);
        }
    }
    // String 0 at 0.5: 44100 / 48.9535 x 0.2 = 180 samples.
    e->setHammerTipsHardness (0.5f);
    EXPECT_EQ (e->bank.combLength[0], 180);
    // Changing comb lengths must neither move nor resize the engine's block of playing memory.
    EXPECT_EQ (e->playingMemory.data(), block);
    EXPECT_EQ (e->playingMemory.size(), blockSize);
}

namespace
{
// The peak of a note's sound in a window of its life: struck, held, and (when
// releaseAfter > 0) let go after that many samples.
float peakOfNote (float (*setUp) (ClaviEngine&, float), float setting, int key, int releaseAfter, int from,
                  int to)
{
    // setUp's return value is discarded; the test's lambdas use the comma operator only so that
    // void setters fit this function-pointer type.
    auto e = makeEngine();
    (void) setUp (*e, setting);
    e->noteOn (key, 100);

    if (releaseAfter > 0)
    {
        render (*e, releaseAfter);
        e->noteOff (key);
        // from and to count from the strike; after the release they are shifted to count from it,
        // so from must be at least releaseAfter.
        from -= releaseAfter;
        to -= releaseAfter;
    }

    // The first render only advances to the window; the return of the second is taken as the peak
    // over from..to.
    render (*e, from);
    return render (*e, to - from);
}
} // namespace

// Each setting moves the sound the way its control is named, measured on the output
// rather than on the formula behind it.
TEST (ClaviEngineNotes, SettingsMoveTheSoundTheWayTheyAreNamed)
{
    struct Case
    {
        const char* what;
        float (*setUp) (ClaviEngine&, float);
        int key, releaseAfter, from, to;
        int direction; // +1 louder with more of the setting, -1 quieter, 0 only different
    };

    const Case cases[] = {
        {"more damper, a held low note dies sooner",
         [] (ClaviEngine& e, float x) { return e.setDamper (x), x; }, 45, 0, 20000, 24000, -1},
        {"more damper, a held high note dies sooner",
         [] (ClaviEngine& e, float x) { return e.setDamper (x), x; }, 90, 0, 8000, 12000, -1},
        // The release setting trades the string's loss against its loop gain; which
        // way a let-go note's level moves is the instrument's voicing, not asserted here.
        {"the release setting changes how a let-go note dies away",
         [] (ClaviEngine& e, float x) { return e.setReleaseLength (x), x; }, 60, 2000, 4000, 8000, 0},
        {"more wood noise, a louder knock at the strike",
         [] (ClaviEngine& e, float x) { return e.setWoodNoise (x), x; }, 100, 0, 0, 400, +1},
    };

    for (const auto& c : cases)
    {
        // The same case runs on fresh engines with its setting at 0 and at 1, so only the setting
        // differs.
        const auto little = peakOfNote (c.setUp, 0.0f, c.key, c.releaseAfter, c.from, c.to);
        const auto much = peakOfNote (c.setUp, 1.0f, c.key, c.releaseAfter, c.from, c.to);
        EXPECT_GT (little, 0.0f) << c.what;
        EXPECT_NE (little, much) << c.what;
        if (c.direction != 0)
        {
            // Whether more of the setting gave the louder result must match the sign of direction.
            EXPECT_EQ (much > little, c.direction > 0) << c.what << ": " << little << " against " << much;
        }
    }
}

TEST (ClaviEngineNotes, StringQualityChangesTheStrike)
{
    auto play = [] (float quality)
    {
        auto e = makeEngine();
        e->setStringQuality (quality);
        e->noteOn (60, 100);
        std::vector<float> out;
        // The first 2000 samples after the strike are compared as a whole; only a difference is
        // required.
        for (int n = 0; n < 2000; ++n)
            out.push_back (e->renderSample());
        return out;
    };

    EXPECT_NE (play (0.0f), play (1.0f));
}

TEST (ClaviEngineNotes, EachEngineStartsFromItsOwnDefaults)
{
    auto e = makeEngine();
    e->setWoodNoise (1.0f);
    auto other = makeEngine();
    // A fresh engine's sampler zone keeps the 0.12 default even after another engine raised its
    // wood noise to 1.
    EXPECT_EQ (other->sampler.zones[0].gain, 0.12f); // each engine has its own zones
    e->processFeedbackInput (1.0f);
    // An input of 1 passes through the feedback filter, whose high output becomes the external
    // input.
    EXPECT_EQ (e->externalInput, e->feedbackFilter.high);
    EXPECT_NE (e->externalInput, 0.0f);
}

TEST (ClaviEngineHandle, ForwardsToItsEngine)
{
    engine_test::TemporaryFolder folder;
    // The handle loads its tuning from the cache written for 48 kHz; key 60 maps to note flag 48,
    // as in the engine tests.
    ClaviEngineHandle handle (48000.0f, 440.0f, engine_test::writeCraftedCache (folder.path, 48000.0f));
    ASSERT_TRUE (handle.engine->tuningLoadedFromFile);
    EXPECT_EQ (handle.engine->sampleRate, 48000.0f);
    handle.noteOn (60, 100);
    EXPECT_TRUE (handle.engine->noteActive[48]);
    handle.setTreble (false);
    EXPECT_EQ (handle.engine->trebleGain, 0.0f);
    handle.setPickupSwitchAB (false);
    EXPECT_EQ (handle.engine->bridgeGain, 1.0f);
    handle.setPitchBend (0.5f);
    EXPECT_EQ (handle.engine->pitchBendOffset, 0.12f);
    // The special sample plays on sampler voice 1 as note 1. The peak over the next 4800 samples,
    // 0.1 s at 48 kHz, shows that the handle renders sound.
    handle.triggerSpecialSample();
    EXPECT_EQ (handle.engine->sampler.voices[1].note, 1);
    float peak = 0.0f;
    for (int n = 0; n < 4800; ++n)
        peak = std::max (peak, std::abs (handle.renderSample()));
    EXPECT_GT (peak, 0.01f);
    handle.allNotesOff();
    EXPECT_TRUE (handle.engine->noteReleased[48]);
}
