#pragma once

#include "AmpTypeTable.h"
#include "SimpleStateVariableFilter.h"

#include <atomic>

// Amplifier simulation on the mono chain signal: drive into a rational soft-saturation
// curve with a resonant two-pole smoother, an undamped tone-stack filter mixed in, and a
// four-stage all-pass chain with feedback subtracted. Single precision throughout.
//
// Threading: the setters may run on any thread while the audio thread runs processMono.
// They never touch the signal state. The drive and its make-up gain travel together in
// one lock-free atomic so the audio thread never sees a drive with the other's make-up.
// A type change or a reset clears the states, so it is only requested here (an atomic
// type number, an atomic flag) and carried out by processMono before its next sample;
// for the caller this is the same as applying it between two samples.
class AmpSimulator
{
public:
    explicit AmpSimulator (float sampleRate);

    // Any thread. Types outside the table are limited to it; setting the type that is
    // already set clears nothing.
    void setType (int newType);

    // Any thread. overdrive is the control value 0..1 (limited to it): drive = 65 x^2 + 1
    // and make-up gain = (x + 0.5) / (drive * 0.5). Non-finite values are ignored.
    void setDrive (float overdrive);

    // Any thread. Clears the same states as a type change.
    void reset();

    // Audio thread: one sample in place.
    void processMono (float& x);

    // Inspection (audio thread, or when nothing is processing).
    int getType() const { return type; }
    float getDrive() const { return driveGains.load (std::memory_order_relaxed).drive; }
    float getMakeup() const { return driveGains.load (std::memory_order_relaxed).makeup; }
    float getSampleRate() const { return sampleRate; }
    float getSmoothingCoefficient() const { return smoothingCoefficient; }
    float getResonance() const { return resonance; }
    float getFeedback() const { return feedback; }
    float getMix() const { return mix; }
    float getAllpassCoefficient (int stage) const { return allpassCoefficients[stage]; }
    const SimpleStateVariableFilter& getFilter() const { return filter; }

private:
    struct DriveGains
    {
        float drive;
        float makeup;
    };
    static_assert (std::atomic<DriveGains>::is_always_lock_free);

    void applyPendingChanges();
    void applyType (int newType);
    void clearStates();

    float sampleRate;
    std::atomic<DriveGains> driveGains{DriveGains{1.0f, 1.0f}};
    float lowGain = 0.6f;
    float bandGain1 = 0.6f;
    float bandGain2 = 0.6f;
    float feedback = 0.0f;
    float feedbackState = 0.0f;
    float allpassStates[4] = {};
    float allpassCoefficients[4] = {};
    float mix = 0.0f;
    int type = -1;
    float smoothingCoefficient;
    float resonance;
    float smoothState1 = 0.0f;
    float smoothState2 = 0.0f;
    SimpleStateVariableFilter filter;

    std::atomic<int> requestedType{0};
    std::atomic<bool> resetRequested{false};
};
