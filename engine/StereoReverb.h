#pragma once

#include "DelayLine.h"
#include "InstructionSet.h"

#include <array>
#include <atomic>

// Stereo reverb: the summed input diffuses through four all-passes into a tank of two
// cross-coupled branches (two all-passes, a one-pole damping low-pass and a delay each);
// branch A feeds the left output, branch B the right. Line lengths scale with the sample
// rate and a size setting. Single precision throughout.
//
// Threading: wet level, feedback and damping are independent scalars in relaxed atomics;
// any thread may set them while the audio thread runs process. A size change must empty
// and re-length all ten lines, which only the audio thread may touch, so setSize merely
// records the wanted size and raises a flag (release); process takes the flag (acquire)
// and applies the new lengths between two samples. Every line is allocated once, at
// construction, for the largest size, so applying a size never allocates and the lines
// never move; no output sample is muted while it happens. clear() works the same way.
class StereoReverb
{
public:
    static constexpr int lineCount = 10;
    static constexpr float largestSize = 1.5f;

    // The lines in the order their lengths are listed and set.
    enum Line
    {
        ap1,
        ap2,
        ap3,
        ap4,
        apA1,
        apA2,
        delayA,
        apB1,
        apB2,
        delayB
    };

    explicit StereoReverb (float sampleRate);

    // Any thread. Each value is limited to the range the instrument's control gives, so
    // the tank stays stable; non-finite values are ignored.
    void setWetLevel (float newWet);      // 0..1 (the processor passes v^2)
    void setFeedback (float newFeedback); // branch cross-feed 0..0.85 (0.85 v)
    void setDamping (float coefficient);  // pole of both damping low-passes, 0..1 (v)

    // Any thread. Lines become max (1, trunc (sampleRate / 32768 * base length * size)) long
    // and empty, applied before the next sample; sizes are limited to 0..1.5 (the control
    // gives 0.5..1.5). Non-finite values are ignored.
    void setSize (float size);

    // Any thread. Before the next sample all ten lines are emptied; the damping states stay,
    // heard as they decay but never fed back into the emptied tank.
    void clear() { clearRequested.store (true, std::memory_order_release); }

    // Audio thread: one stereo sample in place.
    void process (float& left, float& right);

    // Audio thread: `count` stereo samples in place, the same to the bit as one process
    // call per sample (the settings are read once per stretch of up to `chunk` samples).
    // No line is shorter than such a stretch at the sizes the instrument's control gives,
    // so no read within it reaches a value written within it: each line runs over the
    // whole stretch at once, and only the two damping low-passes go sample by sample.
    // Lines shorter than that run sample by sample.
    // The stretch runs as built for the instruction set (one the processor runs).
    void process (float* left, float* right, int count, InstructionSet set = InstructionSet::sse2);

    static constexpr int chunk = 64;

    const DelayLine& getLine (Line line) const { return lines[line]; }
    float getScale() const { return scale; }
    float getWetLevel() const { return wet.load (std::memory_order_relaxed); }
    float getFeedback() const { return feedback.load (std::memory_order_relaxed); }
    float getDamping() const { return damping.load (std::memory_order_relaxed); }

private:
    int lengthFor (int line, float size) const;
    void applySize (float size);
    void applyPendingRequests();
    void emptyLines();

    bool hasPendingRequests() const
    {
        return sizeRequested.load (std::memory_order_relaxed) ||
               clearRequested.load (std::memory_order_relaxed);
    }

    // One stretch of at most `chunk` samples as whole-line steps; false, with nothing
    // changed, when a line is too short for it.
    bool processChunk (float* left, float* right, int count);
    friend struct StereoReverbWiderSets;

    // The all-pass section on `line` over `count` samples in place.
    void allpass (Line line, float* x, int count);

    float allpass (Line line, float x)
    {
        DelayLine& l = lines[line];
        const float d = l.front();
        const float y = d - 0.5f * x;
        l.push (x + 0.5f * y);
        return y;
    }

    float scale;
    std::atomic<float> wet{0.25f};
    std::atomic<float> feedback{0.425f};
    std::array<DelayLine, lineCount> lines;
    std::atomic<float> damping{0.5f};
    float dampStateA = 0.0f;
    float dampStateB = 0.0f;

    // What the damping states held when the lines were last emptied. A damper's output is
    // both heard and pushed into its branch's delay, so a state kept across the emptying
    // would come back into the tank one delay later, an echo of the sound that was cleared.
    // Each damper therefore carries that part apart: it decays by the same pole and is
    // added to what is heard only, until it has decayed to zero. The sum is the damper's
    // output as if nothing had been taken apart.
    float keptA = 0.0f;
    float keptB = 0.0f;

    // Working rows of one stretch, kept with the reverb rather than on the stack: the
    // wider sets' loops would align a stack frame for their vectors, which not every
    // platform's compiler can do.
    struct Rows
    {
        float h[chunk], a[chunk], b[chunk];
    } rows;

    std::atomic<float> requestedSize{1.0f};
    std::atomic<bool> sizeRequested{false};
    std::atomic<bool> clearRequested{false};
};
