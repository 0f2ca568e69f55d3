#pragma once

#include "EnvelopeFollower.h"
#include "StateVariableFilter.h"
#include "WahLfo.h"

#include <atomic>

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
