#pragma once

#include <array>
#include <atomic>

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
