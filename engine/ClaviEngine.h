#pragma once

#include "DelayLine.h"
#include "DispersionBank.h"
#include "NoiseSampler.h"
#include "RampEnvelope.h"
#include "StateVariableFilter.h"
#include "StringBank.h"
#include "StringDispersionTable.h"
#include "StringPass.h"
#include "StringWaveguide.h"
#include "TuningData.h"
#include "Velocity.h"

#include <array>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

// The instrument's sound source: sixty waveguide strings (keys 41..100, each sounding an
// octave below its note), a noise-modulated strike per string, coupling between the
// strings, a bridge and a neck pickup comb, four switchable tone filters, and the wood
// noise and special sample voices. One mono sample per renderSample() at its own rate.
//
// Threads: construction (which may rebuild the tuning cache: a fifth of a second on
// eight cores, most of a second on one) runs on whichever thread builds the engine,
// before the engine is handed to the audio thread.
// Everything else belongs to one thread at a time, normally the audio thread, and never
// allocates, locks, waits or touches files: the owner hands setting changes over to that
// thread (the engine has no locks of its own).
//
// Fields are public so that the owner can read state and tests can check exact values;
// change state through the operations.
class ClaviEngine
{
public:
    // The keyboard. String i belongs to key lowestKey + i and sounds an octave below it,
    // so the note tables (frequencies, active and released flags) index it by
    // soundingNote (i).
    static constexpr int lowestKey = 41;
    static constexpr int highestKey = 100;
    static constexpr int numStrings = highestKey - lowestKey + 1;
    static_assert (numStrings == numClaviStrings, "one dispersion row per string");
    static constexpr int semitonesPerOctave = 12;
    static constexpr int soundingNote (int string) noexcept
    {
        return lowestKey - semitonesPerOctave + string;
    }

    // Keys below the strings play no string: the special sample and two pitch bends.
    static constexpr int specialSampleKey = 0;
    static constexpr int smallBendKey = 1;
    static constexpr int largeBendKey = 2;

    // Where the keyboard's ranges meet. From firstTrebleString up the strings take the
    // treble damper, a longer strike comb and a softer strike; up to lastDeepGlideString
    // a released string glides further down in pitch than the top ones do.
    static constexpr int firstTrebleString = 23;   // key 64
    static constexpr int lastDeepGlideString = 51; // key 92

    // The loop gain rises by a sixtieth of its spread per string. This is the factor the
    // strings were voiced with: one float step above 1.0f / 60.0f, and every note's decay
    // (and so every stored recording of the instrument) depends on it to the bit.
    static constexpr float loopGainStepPerString = 0.016666669f;

    // tuningFile: the full path of the 44,100 Hz cache ("ClaviTuning.bin"), or a folder to
    // hold it; other rates use a sibling file (TuningData::fileForRate). Empty: no file,
    // the tuning is computed every time.
    // abortTuning, when given, is polled by the tuning search: once it reads true the
    // search gives up, the cache file is left alone and tuningAborted is set (the engine
    // is then not fit to play).
    ClaviEngine (float sampleRate, float referencePitch, const std::filesystem::path& tuningFile,
                 const std::atomic<bool>* abortTuning = nullptr);
    ~ClaviEngine();
    ClaviEngine (const ClaviEngine&) = delete;
    ClaviEngine& operator= (const ClaviEngine&) = delete;

    // audio thread. Renders with denormals flushed (ScopedFlushDenormals), as does
    // processFeedbackInput.
    float renderSample();

    // The same for a caller that holds that mode already (EffectPath's stretches).
    float renderSampleWithDenormalsFlushed();

    // Notes, pitch and settings (audio thread, or whichever thread owns the engine).
    void noteOn (int key, int velocity);
    void noteOff (int key);
    void allNotesOff();
    void updateStringDelays();
    void updatePickupMix();
    void setPitchBend (float bend);      // -0.5..0.5
    void setAftertouch (float pressure); // 0..1
    void setDamper (float x);
    void setStringQuality (float x);
    void setHammerTipsHardness (float x); // never allocates after construction
    void setReleaseLength (float x);
    void setWoodNoise (float x);
    void setBridgePickupPosition (float x);
    void setNeckPickupPosition (float x);
    void setBrilliant (bool on);
    void setTreble (bool on);
    void setMedium (bool on);
    void setSoft (bool on);
    void setPickupSwitchAB (bool on);
    void setPickupSwitchCD (bool on);
    void processFeedbackInput (float x);
    // Whether the feedback input holds nothing but zeros, so that feeding it zeros changes
    // no sample (only, at most, the sign of a zero in its own state).
    bool feedbackInputIsSilent() const noexcept
    {
        return feedbackFilter.low == 0.0f && feedbackFilter.band == 0.0f && externalInput == 0.0f;
    }
    void triggerSpecialSample() { sampler.trigger (1, 127, 1); }

    // Note frequencies of reference pitch A: A/64 x r^(n+3), accumulated in double.
    static void computeNoteFrequencies (float referencePitch, float* frequencies128);

    // Period in samples of x by normalised autocorrelation over minLag..maxLag, or 0.
    static double estimatePeriod (const double* x, int count, int minLag, int maxLag);

    // Whether the values read from a cache file fit this engine (pitch, targets, ranges).
    bool isUsableTuning (const TuningData& data) const;

    // Searches every string's adjustment again on threadCount threads (the calling one
    // among them) and fills tuningData; the result does not depend on the thread count.
    // Only while the engine is private to the calling thread (it retunes every string).
    void rebuildTuning (int threadCount);

    // The thread count the constructor's rebuild uses: the machine's cores, at most 8.
    static int defaultTuningThreadCount();

    // State ---------------------------------------------------------------------------
    std::filesystem::path tuningFilePath; // the file actually used for this rate; empty: none
    float referencePitch;
    float sampleRate;
    float noteFrequency[128] = {};
    float pitchBendOffset = 0.0f;
    float aftertouchOffset = 0.0f;
    float couplingSignal = 0.0f;
    float damperLow = 1.3f;
    float damperHigh = 1.0f;
    float outputGain = 1.0f;
    float releaseLossPole = 0.96f;
    float releaseLoopGain = 0.95f;
    float externalInput = 0.0f;
    bool noteActive[128] = {};
    bool noteReleased[128] = {};
    // Per-string rows, padded to whole vectors for the strings' pass (StringBank::stride).
    alignas (64) float glideOffset[StringBank::stride] = {};
    float glideRate = 0.0f;
    alignas (64) float releaseFollower[StringBank::stride] = {};
    float followerDecay = 0.0f;
    float bridgeGain = 0.0f, neckGain = 1.0f;
    float brilliantGain = 1.0f, trebleGain = 1.0f, mediumGain = 1.0f, softGain = 1.0f;
    bool switchCD = true, switchAB = true;
    // The strings' tunings and dispersion settings, the strike combs' sizes and the
    // strike envelopes. While the engine renders, everything the strings change or read
    // per sample lives string by string in `bank` (read position, interpolator, loss
    // filter, loop gain, strike envelope, comb position and length), their delay memories
    // and the combs' in `playingMemory`, and their dispersion states section by section in
    // `dispersion`. The StringWaveguide, RampEnvelope and DelayLine objects here serve the
    // tuning simulation; once the engine is built their memories are released and they
    // are not run.
    std::array<StringWaveguide, numStrings> strings;
    StringBank bank;
    std::vector<float> playingMemory; // every string's delay memory, then its comb's
    DispersionBank dispersion;
    DelayLine bridgePickup, neckPickup;
    std::array<DelayLine, numStrings> strikeCombs;
    std::array<RampEnvelope, numStrings> strikeEnvelopes;
    RampEnvelope bendEnvelope;
    double noiseState = 1900.0 / 99.0;
    NoiseSampler sampler;
    StateVariableFilter brilliantFilter, trebleFilter, mediumFilter, softFilter;
    StateVariableFilter noiseFilter, bodyFilter, couplingFilter, feedbackFilter;
    TuningData tuningData;

    // Samples each string has run since its last note-on (saturating): a released string
    // may not end before its first reflections have come round (see the strings' pass).
    alignas (64) int samplesSinceStrike[StringBank::stride] = {};

    // Whether the last construction loaded the cache (false: it was computed).
    bool tuningLoadedFromFile = false;
    // Whether the tuning search was abandoned on request (see the constructor).
    bool tuningAborted = false;

    // The path the strings' pass takes: the fastest for this processor, chosen once per
    // process (chosenStringPath). Tests and benchmarks may pick another one the processor
    // runs, to compare the paths, or the fastest path of another instruction set; false
    // (and no change) for one it cannot run. Not while rendering.
    bool useStringPath (StringPath path);
    bool useInstructionSet (InstructionSet set);
    StringPath stringPath() const noexcept { return chosenPath; }
    InstructionSet instructionSet() const noexcept { return instructionSetOf (chosenPath); }

private:
    const std::atomic<bool>* abortTuning = nullptr;

    void checkTuningDataFile();
    bool tuneStringForCache (int string);
    void setStringDelay (int i, float glide);
    void endString (int i);

    StringPath chosenPath = StringPath::sse2;
    StringPassFunction runStringPass = nullptr;
    StringPass stringPass;
};
