#include "ClaviEngine.h"

#include "ScopedFlushDenormals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
void setUpFilter (StateVariableFilter& filter, float hz, float q)
{
    filter.setFrequency (hz);
    filter.setResonance (q);
}
} // namespace

ClaviEngine::ClaviEngine (float rate, float pitch, const std::filesystem::path& tuningFile,
                          const std::atomic<bool>* abortRequested)
    : referencePitch (pitch), sampleRate (rate), sampler (rate, pitch / 440.0f), brilliantFilter (rate),
      trebleFilter (rate), mediumFilter (rate), softFilter (rate), noiseFilter (rate), bodyFilter (rate),
      couplingFilter (rate), feedbackFilter (rate)
{
    abortTuning = abortRequested;

    // Each rate keeps a cache of its own, since a string's correction depends on the rate.
    std::filesystem::path base = tuningFile;
    if (!base.empty())
    {
        std::error_code ignored;
        if (std::filesystem::is_directory (base, ignored))
            base /= "ClaviTuning.bin";
    }
    tuningFilePath = TuningData::fileForRate (base, sampleRate);

    computeNoteFrequencies (referencePitch, noteFrequency);

    // Every string starts silent and released, so the first note-on is what wakes it.
    for (int n = 0; n < 128; ++n)
    {
        noteActive[n] = false;
        noteReleased[n] = true;
    }

    // The strings start at their nominal pitches: the tuning below needs them built, and
    // corrects them afterwards.
    for (int i = 0; i < numStrings; ++i)
    {
        const auto& row = StringDispersionTable[(std::size_t) i];
        strings[(std::size_t) i].tune (sampleRate, noteFrequency[soundingNote (i)], row.stages,
                                       row.coefficient);
        strikeEnvelopes[(std::size_t) i] = RampEnvelope();
        strikeEnvelopes[(std::size_t) i].sampleRate = sampleRate;
    }

    // The release glide and the follower that ends a released string are set per second,
    // so the same release sounds at every rate (the follower's decay is taken in double).
    glideRate = 0.0001f * 44100.0f / sampleRate;
    followerDecay = (float) std::exp (std::log (0.01) / (double) (0.01f * sampleRate));

    // The strike noise's band follows the string-quality setting (set last, below); the
    // body resonance and the high-passes that keep the coupling and the pickup feedback
    // free of rumble are fixed.
    noiseFilter.setResonance (15.0f);
    setUpFilter (bodyFilter, 3300.0f, 5.0f);
    setUpFilter (couplingFilter, 100.0f, 0.0f);
    setUpFilter (feedbackFilter, 100.0f, 0.0f);

    // Pickup combs: one capacity of 2 ms, so that the position settings only move the
    // length and never allocate.
    const int pickupCapacity = std::max (1, (int) (0.002f * sampleRate));
    bridgePickup.allocate (pickupCapacity, (int) ((float) pickupCapacity * 0.262f));
    bridgePickup.coefficient = 0.75f;
    neckPickup.allocate (pickupCapacity, (int) ((float) pickupCapacity * 0.745f));
    neckPickup.coefficient = 0.275f;

    // The tone filters all run all the time (see renderSample); the switches only choose
    // which of them are heard.
    updatePickupMix();
    setUpFilter (brilliantFilter, 1100.0f, 1.0f);
    setUpFilter (trebleFilter, 760.0f, 2.0f);
    setUpFilter (mediumFilter, 2800.0f, 0.05f);
    setUpFilter (softFilter, 1200.0f, 0.01f);

    // The bend keys glide into and out of their bend in 130 ms.
    bendEnvelope.sampleRate = sampleRate;
    bendEnvelope.peak = 1.0f;
    bendEnvelope.attackStep = 1.0f / (0.13f * sampleRate);
    bendEnvelope.releaseStep = bendEnvelope.attackStep;

    // Tuning needs the strings, damper and envelopes above, and the strike combs below need
    // the tuned frequencies.
    checkTuningDataFile();

    // Strike combs: allocated once at the longest length the hardness setting can ask
    // for, so that changing it later never allocates.
    for (int i = 0; i < numStrings; ++i)
    {
        const float f = tuningData.target[i] + tuningData.adjust[i];
        const float hardest = i < firstTrebleString ? 0.2f * 1.0f + 0.1f : 0.2f * 1.0f + 0.13f;
        const float longest = (sampleRate / f) * hardest;
        strikeCombs[(std::size_t) i].allocate (std::isfinite (longest) ? std::max (1, (int) longest) : 1, 1);
    }

    // From here on the strings play from the bank, their memories in one block (the
    // block's offsets stay far inside an int: a string's capacity is at most 16 million).
    std::size_t needed = 0;
    for (int i = 0; i < numStrings; ++i)
        needed += StringBank::memoryNeeded (strings[(std::size_t) i], strikeCombs[(std::size_t) i]);
    playingMemory.assign (needed, 0.0f);
    std::size_t offset = 0;
    for (int i = 0; i < numStrings; ++i)
    {
        auto& string = strings[(std::size_t) i];
        auto& comb = strikeCombs[(std::size_t) i];
        bank.attach (i, string, strikeEnvelopes[(std::size_t) i], comb,
                     i <= lastDeepGlideString ? -0.13f : -0.03f, playingMemory.data(), (int) offset);
        offset += StringBank::memoryNeeded (string, comb);
        std::vector<float>().swap (string.buffer);
        std::vector<float>().swap (comb.buffer);
    }
    stringPass.bank = &bank;
    stringPass.dispersion = &dispersion;
    stringPass.noteActive = noteActive + soundingNote (0);
    stringPass.noteReleased = noteReleased + soundingNote (0);
    stringPass.glideOffset = glideOffset;
    stringPass.releaseFollower = releaseFollower;
    stringPass.samplesSinceStrike = samplesSinceStrike;
    useStringPath (chosenStringPath());

    setHammerTipsHardness (0.5f);

    // The remaining settings start at their controls' middle positions, as a new
    // instrument does before the processor sends its own values.
    setStringQuality (0.5f);
    releaseLossPole = 0.96f;
    releaseLoopGain = 0.95f;
    sampler.setZoneGain (NoiseSampler::woodNoiseZone, NoiseSampler::defaultWoodNoiseGain);
}

ClaviEngine::~ClaviEngine() = default;

void ClaviEngine::computeNoteFrequencies (float pitch, float* frequencies)
{
    // Written out rather than 2^(1/12): the last digits are part of every tuning cache.
    const double semitoneRatio = 1.059463094359;
    // A / 64 is the A six octaves down, three semitones below note 0.
    double a = (double) pitch * (1.0 / 64.0) * semitoneRatio * semitoneRatio * semitoneRatio;
    for (int n = 0; n < 128; ++n)
    {
        frequencies[n] = (float) a;
        a *= semitoneRatio;
    }
}

bool ClaviEngine::useInstructionSet (InstructionSet set)
{
    return useStringPath (fastestPathOf (set, processorHasSlowGathers()));
}

bool ClaviEngine::useStringPath (StringPath path)
{
    if (!isSupported (path))
        return false;
    chosenPath = path;
    runStringPass = stringPassFor (path);
    return true;
}

void ClaviEngine::setStringDelay (int i, float glide)
{
    bank.currentDelay[i] = (1.0f - (glide + pitchBendOffset + aftertouchOffset)) * bank.nominalDelay[i];
}

void ClaviEngine::updateStringDelays()
{
    for (int i = 0; i < numStrings; ++i)
        setStringDelay (i, glideOffset[i]);
}

// audio thread
float ClaviEngine::renderSample()
{
    const ScopedFlushDenormals flushDenormals;
    return renderSampleWithDenormalsFlushed();
}

// audio thread
float ClaviEngine::renderSampleWithDenormalsFlushed()
{
    // Strike noise: a chaotic squaring sequence in double, band-passed. It is the same on
    // every run, so renders are reproducible.
    const double q = noiseState * noiseState;
    const double fraction = q - std::trunc (q);
    noiseState = fraction + 19.0;
    const float noise = 0.35f * (float) (2.0 * (fraction - 0.5));
    noiseFilter.process (noise);
    const float b = noiseFilter.band;

    // A bend in progress moves every string's delay each sample.
    if (bendEnvelope.state != RampEnvelope::idle)
    {
        const float v = bendEnvelope.stepBend();
        pitchBendOffset = v > 0.0f ? 0.24f * v : (v < 0.0f ? 0.05f * v : 0.0f);
        updateStringDelays();
    }

    // Strings. Within one sample every string is independent of the others, so the pass
    // runs them side by side, as wide as the processor allows (StringPass.h); the two sums
    // are formed strictly from the top string down, since their order is part of the
    // sound. Released strings that have died away are cleared afterwards.
    stringPass.strikeNoise = b;
    stringPass.couplingSignal = couplingSignal;
    stringPass.pitchBendOffset = pitchBendOffset;
    stringPass.aftertouchOffset = aftertouchOffset;
    stringPass.glideRate = glideRate;
    stringPass.followerDecay = followerDecay;
    runStringPass (stringPass);
    if (stringPass.ended != 0)
        for (int i = 0; i < numStrings; ++i)
            if ((stringPass.ended >> i & 1) != 0)
                endString (i);
    const float strikeSum = stringPass.strikeSum, stringSum = stringPass.stringSum;

    // The strings' sum, high-passed, comes back into every string on the next sample: this
    // coupling lets the sounding strings colour one another.
    couplingFilter.process ((strikeSum + stringSum) * 0.09f);
    float t = couplingFilter.high;
    couplingSignal = strikeSum * 0.01f + t * 0.005f + externalInput;
    bodyFilter.process (t * 1.5f);
    t += bodyFilter.band;
    t += sampler.renderVoice (0);

    // Pickups: the two combs see the same signal at their own positions on the string.
    neckPickup.push (t);
    const float neckOut = t - neckPickup.coefficient * neckPickup.front();
    bridgePickup.push (t);
    const float bridgeOut = t - bridgePickup.coefficient * bridgePickup.front();
    const float p = bridgeGain * bridgeOut + neckGain * neckOut;

    // Tone paths: all four filters run whatever their gains, so switching is seamless.
    trebleFilter.process (p);
    brilliantFilter.process (p);
    mediumFilter.process (p);
    softFilter.process (p);
    float o = trebleGain * trebleFilter.high + brilliantGain * brilliantFilter.high +
              mediumGain * mediumFilter.low + softGain * softFilter.low;

    // The special sample bypasses pickups and tone filters: it is not a string sound.
    o += sampler.renderVoice (1);
    return o * outputGain;
}

// A released string that has died away (StringPass) falls silent and idle.
void ClaviEngine::endString (int i)
{
    bank.clearString (i);
    dispersion.clearString (i);
    noteActive[soundingNote (i)] = false;
}
