// Notes, pitch offsets and the sound settings of ClaviEngine.
#include "ClaviEngine.h"

#include "ScopedFlushDenormals.h"

#include <algorithm>
#include <cmath>

namespace
{
// Settings that become lengths or indexes must stay inside 0..1 (NaN counts as 0).
float unitRange (float x)
{
    // Values above 1 become 1 and values below 0 become 0, so 1.5 gives 1 and -0.2 gives 0.
    return x >= 0.0f ? std::min (x, 1.0f) : 0.0f;
}
} // namespace

void ClaviEngine::noteOn (int key, int velocity)
{
    // The special-sample, small-bend and large-bend keys return before any string state is
    // touched.
    if (key == specialSampleKey)
    {
        sampler.trigger (1, 127, 1);
        return;
    }
    if (key == smallBendKey || key == largeBendKey)
    {
        bendEnvelope.peak = key == smallBendKey ? 0.1f : 0.6f;
        bendEnvelope.start(); // a running bend restarts from 0
        return;
    }

    // c is the string index: keys below lowestKey, or at or past lowestKey + numStrings, are
    // ignored.
    const int c = key - lowestKey;
    if (c < 0 || c >= numStrings)
        return;

    velocity = std::clamp (velocity, 0, 127);
    glideOffset[c] = 0.0f;
    setStringDelay (c, 0.0f);
    // The pole depends on the damper setting at strike time. With damper 0, bass strings get 1.3 *
    // 0.2 = 0.26 and treble strings get 1.0 * 0.02 = 0.02.
    bank.setLossPole (c, c < firstTrebleString ? damperLow * 0.2f : damperHigh * 0.02f);

    const float e = (float) velocity * perVelocityStep;
    bank.loopGain[c] = (float) c * loopGainStepPerString * 0.008f + 0.982f + e * 0.01f;

    // A larger e gives a shorter attack, as long as e stays below 1.1.
    bank.attackStep[c] = 1.0f / ((1.1f - e) * 0.0005f * sampleRate);
    // The strike dies away faster up the keyboard: from 61 units on the lowest string
    // down to 2 on the highest.
    bank.releaseStep[c] = 1.0f / ((float) (numStrings + 1 - c) * 0.0005f * sampleRate);
    // Treble strings get 70% of the strike. The 0.05 floor means velocity 0 still peaks at 0.05.
    bank.peak[c] = (c >= firstTrebleString ? 0.7f * e : e) * 0.95f + 0.05f;
    bank.startEnvelope (c);

    releaseFollower[c] = 1.0f;
    samplesSinceStrike[c] = 0;
    sampler.trigger (0, velocity, 0); // the wood noise restarts with this note's velocity
    // The note flags are indexed by sounding note, not by string index.
    noteActive[soundingNote (c)] = true;
    noteReleased[soundingNote (c)] = false;
}

void ClaviEngine::noteOff (int key)
{
    // The special-sample key releases the bend as the bend keys do.
    if (key <= largeBendKey)
    {
        // Only the bend state changes here; the bend peak stays as the last noteOn set it.
        bendEnvelope.state = RampEnvelope::release;
        return;
    }
    const int c = key - lowestKey;
    if (c < 0 || c >= numStrings)
        return;

    // The string is not stopped. It switches to the release pole and loop gain last set by
    // setReleaseLength, and decays under them.
    noteReleased[soundingNote (c)] = true;
    bank.setLossPole (c, releaseLossPole);
    bank.loopGain[c] = releaseLoopGain;
}

void ClaviEngine::allNotesOff()
{
    for (int key = lowestKey; key <= highestKey; ++key)
        noteOff (key);
}

void ClaviEngine::updatePickupMix()
{
    // With CD on, AB selects one pickup alone. With CD off, AB on blends both at 0.5, and AB off
    // gives the neck signal minus the bridge signal.
    if (switchCD)
    {
        bridgeGain = switchAB ? 0.0f : 1.0f;
        neckGain = switchAB ? 1.0f : 0.0f;
    }
    else
    {
        bridgeGain = switchAB ? 0.5f : -1.0f;
        neckGain = switchAB ? 0.5f : 1.0f;
    }
}

// The delay stays within the string's 16-fold buffer only for offsets in the intended
// ranges, so out-of-range values are limited rather than trusted.
void ClaviEngine::setPitchBend (float bend)
{
    // The bend is held to -0.5..0.5, and NaN becomes 0.
    bend = bend >= -0.5f ? std::min (bend, 0.5f) : (bend < -0.5f ? -0.5f : 0.0f);
    // Upward and downward bends scale differently: 0.5 gives 0.12 and -0.5 gives -0.025.
    pitchBendOffset = bend > 0.0f ? 0.24f * bend : (bend < 0.0f ? 0.05f * bend : 0.0f);
    updateStringDelays();
}

void ClaviEngine::setAftertouch (float pressure)
{
    aftertouchOffset = 0.01f * unitRange (pressure);
    updateStringDelays();
}

void ClaviEngine::setDamper (float x)
{
    // The damper spans 1.3..4.0 for bass and 1..28 for treble as x goes from 0 to 1. It is read
    // only at the next noteOn.
    damperLow = 2.7f * x + 1.3f;
    damperHigh = 27.0f * x + 1.0f;
}

void ClaviEngine::setStringQuality (float x)
{
    // Setting 0 gives 360 Hz and setting 1 gives 2360 Hz.
    noiseFilter.setFrequency (2000.0f * x + 360.0f);
}

// Never allocates: the combs were allocated at their longest length at construction.
void ClaviEngine::setHammerTipsHardness (float x)
{
    x = unitRange (x);
    for (int i = 0; i < numStrings; ++i)
    {
        const float f = tuningData.target[i] + tuningData.adjust[i];
        const float share = i < firstTrebleString ? 0.2f * x + 0.1f : 0.2f * x + 0.13f;
        // The comb length is a share of the string's period in samples. At 48000 Hz and 440 Hz the
        // period is about 109.1 samples, so a bass share of 0.1 gives a length of 10.
        const float length = (sampleRate / f) * share;
        bank.setCombLength (i, std::isfinite (length) ? std::max (1, (int) length) : 1);
    }
}

void ClaviEngine::setReleaseLength (float x)
{
    // These values apply from the next noteOff; strings already released keep the values they were
    // given.
    releaseLossPole = 0.06f * x + 0.93f;
    releaseLoopGain = 0.99f - 0.08f * x;
}

void ClaviEngine::setWoodNoise (float x)
{
    sampler.setZoneGain (NoiseSampler::woodNoiseZone, 0.22f * x + 0.01f);
}

void ClaviEngine::setBridgePickupPosition (float x)
{
    // Position runs 0.6..1.4, so the length is 0.157..0.367 of capacity.
    const float position = (float) (0.8 * (double) unitRange (x) + 0.6);
    bridgePickup.setLength ((int) ((position * 0.262f) * (float) bridgePickup.capacity));
    bridgePickup.coefficient = 0.75f;
}

void ClaviEngine::setNeckPickupPosition (float x)
{
    // Position runs 0.7..1.3, so the length is 0.52..0.97 of capacity.
    const float position = (float) (0.6 * (double) unitRange (x) + 0.7);
    neckPickup.setLength ((int) ((position * 0.745f) * (float) neckPickup.capacity));
    neckPickup.coefficient = 0.275f;
}

namespace
{
float toneOutputGain (float brilliant, float treble, float medium, float soft)
{
    // Any combination of three or fewer switches sums to 3.5 or less, which leaves the cap of 1.4.
    // All four on sum to 4.3, which gives 1.0.
    return std::min (1.4f, 5.3f - (brilliant + treble + medium + soft));
}
} // namespace

void ClaviEngine::setBrilliant (bool on)
{
    brilliantGain = on ? 1.1f : 0.0f;
    outputGain = toneOutputGain (brilliantGain, trebleGain, mediumGain, softGain);
}

void ClaviEngine::setTreble (bool on)
{
    trebleGain = on ? 1.4f : 0.0f;
    outputGain = toneOutputGain (brilliantGain, trebleGain, mediumGain, softGain);
}

void ClaviEngine::setMedium (bool on)
{
    mediumGain = on ? 0.8f : 0.0f;
    outputGain = toneOutputGain (brilliantGain, trebleGain, mediumGain, softGain);
}

void ClaviEngine::setSoft (bool on)
{
    softGain = on ? 1.0f : 0.0f;
    outputGain = toneOutputGain (brilliantGain, trebleGain, mediumGain, softGain);
}

void ClaviEngine::setPickupSwitchAB (bool on)
{
    switchAB = on;
    updatePickupMix();
}

void ClaviEngine::setPickupSwitchCD (bool on)
{
    switchCD = on;
    updatePickupMix();
}

void ClaviEngine::processFeedbackInput (float x)
{
    const ScopedFlushDenormals flushDenormals;
    feedbackFilter.process (x);
    // Only the filter's high output is kept as the external input.
    externalInput = feedbackFilter.high;
}
