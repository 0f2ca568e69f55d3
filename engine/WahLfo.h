#pragma once

#include <atomic>
#include <cmath>

// The wah's low-frequency oscillator: a 50 % square wave, 1 in the first and last quarter
// of each cycle. The rate may be set from any thread (an atomic increment); the phase
// belongs to the audio thread.
class WahLfo
{
public:
    explicit WahLfo (float sampleRate);

    // Any thread. increment = hz * invSampleRate. Non-finite values are ignored.
    void setRate (float hz);

    // Audio thread: advances the phase one sample and returns the square wave, 1 or 0.
    float advance() { return step (phase, increment.load (std::memory_order_relaxed)); }

    // The same step on a phase held elsewhere over a run of samples (WahFilter::Run).
    static float step (float& phase, float increment)
    {
        phase += increment;
        if (phase > 1.0f)
            phase -= 1.0f;
        return std::fabs (2.0f * phase - 1.0f) > 0.5f ? 1.0f : 0.0f;
    }

    float getPhase() const { return phase; }
    void setPhase (float newPhase) { phase = newPhase; } // audio thread
    float getInvSampleRate() const { return invSampleRate; }
    float getIncrement() const { return increment.load (std::memory_order_relaxed); }

private:
    float phase = 0.0f;
    float invSampleRate;
    std::atomic<float> increment;
};
