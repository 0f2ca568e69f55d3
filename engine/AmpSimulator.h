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
    struct DriveGains
    {
        float drive;
        float makeup;
    };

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

    // The amplifier over a run of consecutive samples with its state held in locals, for
    // loops that step several effects sample by sample (EffectPath): a pending type change
    // or reset is applied and the drive read when the run begins, and finish() writes the
    // state back. processMono is one such run of one sample, so both give the same samples
    // to the bit. Audio thread.
    class Run
    {
    public:
        explicit Run (AmpSimulator& amp);

        float process (float x) { return processSaturated (saturate (x)); }

        // process() in two parts: the saturation and make-up, which carry nothing from one
        // sample to the next (so a loop may run them over many samples at once), and the
        // rest, given what saturate() returned.
        float saturate (float x) const
        {
            // At drive 1 the saturation, make-up and smoother are skipped entirely, so a
            // clean setting is exactly linear.
            if (!(drive > 1.0f))
                return x;
            const float a = drive * x;
            // Rational approximation of tanh; unbounded for large a (about 7.37 at a = 66).
            const float y = ((a * a + 27.0f) * a) / (9.0f * a * a + 27.0f);
            return y * makeup;
        }

        float processSaturated (float x)
        {
            if (drive > 1.0f)
            {
                const float c = smoothingCoefficient;
                smoothState1 =
                    smoothState1 + c * ((x - smoothState1) + resonance * (smoothState1 - smoothState2));
                smoothState2 = smoothState2 + c * (smoothState1 - smoothState2);
                x = smoothState2;
            }

            x = x * 0.75f;

            // The band output enters twice, once with each band gain; the high output is unused.
            filter.process (x);
            x = lowGain * filter.getLow() + bandGain1 * filter.getBand() + bandGain2 * filter.getBand() + x;

            float u = x - feedback * feedbackState;
            for (int k = 0; k < 4; ++k)
            {
                const float m = allpassStates[k] - allpassCoefficients[k] * u;
                allpassStates[k] = allpassCoefficients[k] * m + u;
                u = m;
            }
            feedbackState = u;

            return x - mix * u;
        }

        void finish();

    private:
        Run (AmpSimulator& amp, DriveGains gains);

        AmpSimulator& amp;
        const float drive;
        const float makeup;
        const float lowGain;
        const float bandGain1;
        const float bandGain2;
        const float feedback;
        const float mix;
        const float smoothingCoefficient;
        const float resonance;
        float feedbackState;
        float allpassStates[4];
        float allpassCoefficients[4];
        float smoothState1;
        float smoothState2;
        SimpleStateVariableFilter filter;
    };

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
    static_assert (std::atomic<DriveGains>::is_always_lock_free);

    DriveGains beginRun();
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
