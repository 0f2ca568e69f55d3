#pragma once

#include "DelayLine.h"
#include "InstructionSet.h"

#include <atomic>

// Ping-pong stereo delay: two fractional delay lines, the right one echoing the left one
// and the left one taking the right one's output back as feedback. Time and level are
// smoothed so that moving them never clicks. Single precision throughout.
//
// Threading: level, time, feedback and spread are independent scalars in relaxed atomics;
// any thread may set them while the audio thread runs process, which reads each once per
// sample. clear() only raises an atomic flag (release; process takes it with acquire, so a
// time set just before the clear is the one it jumps to) and process empties the lines
// before its next sample, so a clear from another thread never races with a read.
class StereoDelay
{
public:
    explicit StereoDelay (float sampleRate);

    // Any thread. Each value is limited to the range the instrument's control gives, so
    // the echoes always decay; non-finite values are ignored.
    void setLevel (float newLevel);       // wet level 0..1 (the processor passes v^2)
    void setTime (float newTime);         // left delay as a fraction 0..1 of the line
    void setFeedback (float newFeedback); // right output into the left line, 0..0.95 (0.95 v)
    void setSpread (float newSpread);     // right delay as a fraction 0..1 of the left one

    // Any thread. Before the next sample: both lines empty with write positions 0 and the
    // smoothed time jumps to the set time; the last outputs and the smoothed level stay.
    void clear() { clearRequested.store (true, std::memory_order_release); }

    // Audio thread: one mono sample in, one stereo pair out.
    void process (float x, float& outLeft, float& outRight);

    // Audio thread: `count` samples, the same to the bit as one process call per sample
    // (the settings are read once per stretch of up to `chunk` samples). While both echoes
    // are longer than such a stretch, no read within it reaches a value written within it,
    // so the stretch runs as whole-array steps; shorter echoes run sample by sample.
    // outLeft may be x itself.
    // The stretch runs as built for the instruction set (one the processor runs).
    void process (const float* x, float* outLeft, float* outRight, int count,
                  InstructionSet set = InstructionSet::sse2);

    static constexpr int chunk = 64;

    int getLineLength() const { return left.length; }
    float getTimeCoefficient() const { return timeCoefficient; }
    float getLevelInput() const { return levelInput; }
    float getSmoothedTime() const { return smoothedTime; }
    float getSmoothedLevel() const { return smoothedLevel; }
    float getLevel() const { return level.load (std::memory_order_relaxed); }
    float getTime() const { return time.load (std::memory_order_relaxed); }
    float getFeedback() const { return feedback.load (std::memory_order_relaxed); }
    float getSpread() const { return spread.load (std::memory_order_relaxed); }
    float getSampleRate() const { return sampleRate; }

private:
    static float readFractional (const DelayLine& line, float delayFraction);

    // The read of readFractional split in two: where in the line (k samples after the
    // write position, and the fraction towards the next one) and the value found there.
    static int readOffset (int n, float delayFraction, float& fraction);
    static float readAt (const DelayLine& line, int at, int k, float fraction);
    void readEchoes (DelayLine& line, const int* offsets, const float* fractions, float* echoes, int count);

    // One stretch of at most `chunk` samples as whole-array steps; false, with nothing
    // changed, when an echo is too short for it.
    bool processChunk (const float* x, float* outLeft, float* outRight, int count);
    friend struct StereoDelayWiderSets;

    DelayLine left;
    DelayLine right;
    std::atomic<float> level{0.0f};
    std::atomic<float> time{0.0f};
    std::atomic<float> feedback{0.0f};
    std::atomic<float> spread{0.0f};
    float lastLeft = 0.0f;
    float lastRight = 0.0f;
    float sampleRate;
    float smoothedTime = 0.0f;
    float timeCoefficient;
    float smoothedLevel = 0.0f;
    float levelCoefficient = 0.99f;
    float levelInput = 1.0f - 0.99f;
    std::atomic<bool> clearRequested{false};

    // Working rows of one stretch, kept with the delay rather than on the stack: the wider
    // sets' loops would align a stack frame for their vectors, which not every platform's
    // compiler can do.
    struct Rows
    {
        int leftOffset[chunk], rightOffset[chunk];
        float times[chunk], levels[chunk], leftFraction[chunk], rightFraction[chunk], leftEcho[chunk];
        float echoes[chunk + 1], window[chunk + 1];
    } rows;
};
