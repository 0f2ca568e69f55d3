#pragma once

#include "EnvelopeFollower.h"
#include "StateVariableFilter.h"
#include "WahLfo.h"

#include <algorithm>
#include <atomic>
#include <cmath>

// The wah-wah: a resonant state-variable band-pass swept between 640 Hz and 2600 Hz by
// one of three sources, then clipped and soft-saturated. Single precision throughout.
//
// Threading: mode, sensitivity, pedal and the LFO rate are independent scalars held in
// relaxed atomics; any thread may set them (the pedal usually comes from the audio
// thread's MIDI handling) while the audio thread runs process, which reads each once per
// sample. reset() only raises an atomic flag; process clears the states before its next
// sample, so a reset from another thread never races with the filter step.
class WahFilter
{
public:
    enum Mode
    {
        lfoMode = 1,
        dynamicMode = 2,
        manualMode = 3
    };

    explicit WahFilter (float sampleRate);

    // Any thread. 1 LFO, 2 Dynamic, 3 Manual; values outside are limited to 1..3, so the
    // processor's 4 plays as Manual.
    void setMode (int newMode);

    // Any thread. The LFO rate in Hz. Non-finite values are ignored.
    void setRate (float hz) { lfo.setRate (hz); }

    // Any thread. x is the control value 0..1 (limited to it); the envelope follower's
    // input gain becomes 15 x. Non-finite values are ignored.
    void setSensitivity (float x);

    // Any thread. Pedal position, limited to 0..1 (beyond it the filter would leave its
    // stable range). Non-finite values are ignored.
    void setPedal (float x);

    // Any thread. Zeroes the filter's states and the modulation before the next sample;
    // the smoother, the LFO phase and the follower keep theirs.
    void reset() { resetRequested.store (true, std::memory_order_relaxed); }

    // Audio thread: one sample.
    float process (float x);

    // The wah over a run of consecutive samples with its state held in locals, for loops
    // that step several effects sample by sample (EffectPath): the mode and settings are
    // read once, when the run begins (a pending reset is applied then), and finish()
    // writes the state back. process (x) is one such run of one sample, so both give the
    // same samples to the bit. Audio thread.
    class Run
    {
    public:
        explicit Run (WahFilter& wah);

        float process (float x) { return shape (sweep (x)); }

        // process() in two parts: the filter step, which returns the band output, and the
        // clip and saturation of it, which carry nothing from one sample to the next (so a
        // loop may run them over many samples at once).
        float sweep (float x)
        {
            // The 0.000001 added before each smoothing step keeps the smoother clear of
            // denormals.
            switch (mode)
            {
                case lfoMode:
                {
                    const float square = WahLfo::step (phase, increment);
                    smoothed = (smoothed + 0.000001f) * smoothingCoefficient + square * smoothingInput;
                    modulation = smoothed;
                    break;
                }
                case dynamicMode:
                    // The follower keeps its unlimited value; only the sweep is limited.
                    modulation = std::min (follower.process (std::fabs (x * sensitivity)), 1.0f);
                    break;
                default:
                    smoothed = (smoothed + 0.000001f) * smoothingCoefficient + pedal * smoothingInput;
                    modulation = smoothed;
                    break;
            }

            filter.setFrequency (modulation * range + 640.0f);
            filter.process (2.0f * x);
            return filter.band;
        }

        static float shape (float band)
        {
            const float y = std::clamp (band * 0.4f, -1.0f, 1.0f);
            return 1.5f * y - 0.5f * (y * y * y);
        }

        void finish();

    private:
        WahFilter& wah;
        const int mode;
        const float range;
        const float sensitivity;
        const float pedal;
        const float smoothingCoefficient;
        const float smoothingInput;
        const float increment;
        float modulation;
        float smoothed;
        float phase;
        StateVariableFilter filter;
        EnvelopeFollower follower;
    };

    int getMode() const { return mode.load (std::memory_order_relaxed); }
    float getRange() const { return range; }
    float getSensitivity() const { return sensitivity.load (std::memory_order_relaxed); }
    float getPedal() const { return pedal.load (std::memory_order_relaxed); }
    float getModulation() const { return modulation; }
    float getSmoothed() const { return smoothed; }
    float getSmoothingInput() const { return smoothingInput; }
    const StateVariableFilter& getFilter() const { return filter; }
    const WahLfo& getLfo() const { return lfo; }
    const EnvelopeFollower& getFollower() const { return follower; }

private:
    std::atomic<int> mode{lfoMode};
    float range = 1960.0f;
    std::atomic<float> sensitivity{7.5f};
    std::atomic<float> pedal{0.5f};
    float modulation = 0.0f;
    StateVariableFilter filter;
    float smoothed = 0.0f;
    float smoothingCoefficient = 0.999f;
    float smoothingInput = 1.0f - 0.999f;
    WahLfo lfo;
    EnvelopeFollower follower;
    std::atomic<bool> resetRequested{false};
};
