#pragma once

#include <array>
#include <atomic>
#include <cmath>

// Seven first-order all-pass sections sharing one coefficient that a triangle LFO sweeps,
// fed with a high-passed input and 0.4 feedback, subtracted from the input.
// Single precision throughout.
//
// Threading: rate, depth and bypass are independent scalars in relaxed atomics; any thread
// may set them while the audio thread runs process, which reads them once per sample.
class Phaser
{
public:
    static constexpr int stageCount = 7;

    explicit Phaser (float sampleRate);

    // Any thread. LFO increment = hz * invSampleRate, limited to 0..1 of a cycle per sample
    // so the phase always stays within -0.5..0.5. Non-finite values are ignored.
    void setRate (float hz);

    // Any thread. The sweep's peak coefficient, limited to 0..0.99 so that every section
    // stays stable. Non-finite values are ignored.
    void setDepth (float newDepth);

    // Any thread. While bypassed the owner skips process.
    void setBypassed (bool shouldBeBypassed) { bypassed.store (shouldBeBypassed, std::memory_order_relaxed); }
    bool isBypassed() const { return bypassed.load (std::memory_order_relaxed); }

    // Audio thread: one sample.
    float process (float x);

    // The phaser over a run of consecutive samples with its state held in locals, for
    // loops that step several effects sample by sample (EffectPath): the settings are read
    // once, when the run begins, and finish() writes the state back. process (x) is one
    // such run of one sample, so both give the same samples to the bit. Audio thread.
    class Run
    {
    public:
        explicit Run (Phaser& phaser);

        float process (float x)
        {
            phase += increment;
            if (phase > 0.5f)
                phase -= 1.0f;

            // A triangle between 0 and depth, one cycle per LFO period.
            const float a = std::fabs (phase) * 2.0f * depth;

            // The complement of a one-pole low-pass (using its state before this sample).
            const float highPassed = x - inputState;
            inputState = inputState - (inputState - x) * inputCoefficient;
            float u = highPassed - feedbackState;

            // Each section is the all-pass (-a + z^-1) / (1 - a z^-1).
            coefficient = a;
            for (float& state : stageStates)
            {
                const float m = state - u * a;
                state = m * a + u;
                u = m;
            }

            feedbackState = u * 0.4f;
            return x - u;
        }

        void finish();

    private:
        Phaser& phaser;
        std::array<float, stageCount> stageStates;
        float coefficient;
        float inputState;
        const float inputCoefficient;
        float phase;
        const float increment;
        const float depth;
        float feedbackState;
    };

    float getIncrement() const { return lfo.increment.load (std::memory_order_relaxed); }
    float getDepth() const { return depth.load (std::memory_order_relaxed); }
    float getPhase() const { return lfo.phase; }
    float getInputFilterCoefficient() const { return inputFilter.coefficient; }
    // The coefficient the sections used for the last sample.
    float getStageCoefficient() const { return coefficient; }

private:
    struct InputFilter
    {
        float coefficient;
        float state = 0.0f;
    };

    struct Lfo
    {
        float invSampleRate;
        float phase = 0.0f;
        std::atomic<float> increment;
    };

    // The sections share one coefficient, so it is kept once.
    std::array<float, stageCount> stageStates{};
    float coefficient = 0.5f;
    InputFilter inputFilter;
    Lfo lfo;
    std::atomic<bool> bypassed{false};
    std::atomic<float> depth{0.0f};
    float feedbackState = 0.0f;
};
