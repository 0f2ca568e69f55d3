#include "StereoDelay.h"

#include "EnvelopeFollower.h"
#include "LimitedSetting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Equal to the bit: a zero's sign and a NaN's payload count.
bool sameBits (float a, float b)
{
    std::uint32_t x, y;
    std::memcpy (&x, &a, sizeof x);
    std::memcpy (&y, &b, sizeof y);
    return x == y;
}
} // namespace

StereoDelay::StereoDelay (float sampleRate_)
    : sampleRate (sampleRate_), timeCoefficient (EnvelopeFollower::coefficientFor (sampleRate_, 250.0f))
{
    const int length = std::max (1, static_cast<int> (0.5f * sampleRate_));
    for (DelayLine* line : {&left, &right})
    {
        line->resize (length);
        line->coefficient = 0.5f;
    }
}

void StereoDelay::setLevel (float newLevel)
{
    storeLimited (level, newLevel, 0.0f, 1.0f);
}

void StereoDelay::setTime (float newTime)
{
    storeLimited (time, newTime, 0.0f, 1.0f);
}

void StereoDelay::setFeedback (float newFeedback)
{
    storeLimited (feedback, newFeedback, 0.0f, 0.95f);
}

void StereoDelay::setSpread (float newSpread)
{
    storeLimited (spread, newSpread, 0.0f, 1.0f);
}

// Reads delayFraction * n + 1 samples back, interpolating linearly between neighbours.
// The read offset is limited to the line: at the longest settings the plain formula would
// reach a sample before the oldest one, so the delay stops at n samples.
inline int StereoDelay::readOffset (int n, float delayFraction, float& fraction)
{
    const float length = static_cast<float> (n);
    const float offset = std::clamp (length - delayFraction * length - 1.0f, 0.0f, length - 1.0f);
    const int k = static_cast<int> (offset);
    fraction = offset - static_cast<float> (k);
    return k;
}

// The value k samples after write position `at` (so written n - k pushes before it), and
// its neighbour after it, mixed by `fraction`.
inline float StereoDelay::readAt (const DelayLine& line, int at, int k, float fraction)
{
    const int n = line.length;
    int i = at + k;
    if (i >= n)
        i -= n;
    int j = i + 1;
    if (j >= n)
        j -= n;
    const float* buffer = line.buffer.data();
    return fraction * (buffer[j] - buffer[i]) + buffer[i];
}

inline float StereoDelay::readFractional (const DelayLine& line, float delayFraction)
{
    float fraction;
    const int k = readOffset (line.length, delayFraction, fraction);
    return readAt (line, line.write, k, fraction);
}

void StereoDelay::process (float x, float& outLeft, float& outRight)
{
    if (clearRequested.load (std::memory_order_acquire))
    {
        clearRequested.store (false, std::memory_order_relaxed);
        smoothedTime = time.load (std::memory_order_relaxed);
        left.clear();
        right.clear();
        // The left line takes the right one's last output back with the next sample: of
        // the emptied line that is silence, whatever the old sound left as its last echo.
        lastRight = 0.0f;
    }

    const float targetTime = time.load (std::memory_order_relaxed);
    smoothedTime = (smoothedTime - targetTime) * timeCoefficient + targetTime;

    lastLeft = readFractional (left, smoothedTime);
    left.push (lastRight * feedback.load (std::memory_order_relaxed) + x);

    lastRight = readFractional (right, smoothedTime * spread.load (std::memory_order_relaxed));
    right.push (lastLeft);

    smoothedLevel =
        (smoothedLevel + 0.000001f) * levelCoefficient + level.load (std::memory_order_relaxed) * levelInput;

    outLeft = x + smoothedLevel * lastLeft;
    outRight = x + smoothedLevel * lastRight;
}

// The stretches built for every instruction set (InstructionSet.h), as the effect path's
// stages are: the whole stretch in one function, so its loops run as the set's vectors
// (the reads as gathers).
struct StereoDelayWiderSets
{
    using Chunk = bool (*) (StereoDelay&, const float*, float*, float*, int);

    static bool plain (StereoDelay& delay, const float* x, float* outLeft, float* outRight, int count)
    {
        return delay.processChunk (x, outLeft, outRight, count);
    }

    static Chunk chunkFor (InstructionSet set)
    {
        constexpr auto builds = builtForEachInstructionSet<plain>();
        return builds.pick (set);
    }
};

void StereoDelay::process (const float* x, float* outLeft, float* outRight, int count, InstructionSet set)
{
    const auto processStretch = StereoDelayWiderSets::chunkFor (set);
    for (int done = 0; done < count;)
    {
        const int stretch = std::min (count - done, chunk);
        if (!processStretch (*this, x + done, outLeft + done, outRight + done, stretch))
            for (int n = done; n < done + stretch; ++n)
                process (x[n], outLeft[n], outRight[n]);
        done += stretch;
    }
}

// The reads of a stretch (see readAt). Once the smoothed time has settled, every sample
// reads at the same offset from its write position: the values then lie side by side and
// are copied out once, in at most two runs, and mixed as whole vectors.
inline void StereoDelay::readEchoes (DelayLine& line, const int* offsets, const float* fractions,
                                     float* echoes, int count)
{
    const int n = line.length;
    bool steady = true;
    for (int t = 1; t < count; ++t)
        steady = steady && offsets[t] == offsets[0];

    if (!steady)
    {
        for (int t = 0; t < count; ++t)
            echoes[t] = readAt (line, line.write + t < n ? line.write + t : line.write + t - n, offsets[t],
                                fractions[t]);
        return;
    }

    float* window = rows.window;
    line.forEachRun (offsets[0], count + 1,
                     [window] (const float* memory, int first, int length)
                     {
                         for (int t = 0; t < length; ++t)
                             window[first + t] = memory[t];
                     });
    for (int t = 0; t < count; ++t)
        echoes[t] = fractions[t] * (window[t + 1] - window[t]) + window[t];
}

inline bool StereoDelay::processChunk (const float* x, float* outLeft, float* outRight, int count)
{
    const int n = left.length;
    if (clearRequested.load (std::memory_order_relaxed) || right.length != n)
        return false; // the per-sample step clears the lines

    const float targetTime = time.load (std::memory_order_relaxed);
    const float rightShare = spread.load (std::memory_order_relaxed);
    const float wetLevel = level.load (std::memory_order_relaxed);
    const float feedbackGain = feedback.load (std::memory_order_relaxed);

    float* times = rows.times;
    float* levels = rows.levels;
    float nextTime = smoothedTime, nextLevel = smoothedLevel;
    for (int t = 0; t < count; ++t)
    {
        const float time = (nextTime - targetTime) * timeCoefficient + targetTime;
        const float levelNow = (nextLevel + 0.000001f) * levelCoefficient + wetLevel * levelInput;
        times[t] = time;
        levels[t] = levelNow;

        // Each smoother's step is a fixed function of its value: once a step gives back
        // the very bits it started from, every later step does too, and the rest of the
        // stretch is that value without the chain of dependent steps.
        const bool settled = sameBits (time, nextTime) && sameBits (levelNow, nextLevel);
        nextTime = time;
        nextLevel = levelNow;
        if (settled)
        {
            std::fill (times + t + 1, times + count, time);
            std::fill (levels + t + 1, levels + count, levelNow);
            break;
        }
    }

    // Where each sample reads. A read at sample t of the stretch that lies k and k + 1
    // samples after the write position finds values written before the stretch as long as
    // k + t + 1 < n.
    int* leftOffset = rows.leftOffset;
    int* rightOffset = rows.rightOffset;
    float* leftFraction = rows.leftFraction;
    float* rightFraction = rows.rightFraction;
    int reach = 0;
    for (int t = 0; t < count; ++t)
    {
        leftOffset[t] = readOffset (n, times[t], leftFraction[t]);
        rightOffset[t] = readOffset (n, times[t] * rightShare, rightFraction[t]);
        reach = std::max (reach, std::max (leftOffset[t], rightOffset[t]) + t + 1);
    }
    if (reach >= n)
        return false;

    // echoes[0] is the right echo of the sample before the stretch: the left line takes
    // each right echo back one sample later.
    float* leftEcho = rows.leftEcho;
    float* echoes = rows.echoes;
    float* rightEcho = echoes + 1;
    echoes[0] = lastRight;
    readEchoes (left, leftOffset, leftFraction, leftEcho, count);
    readEchoes (right, rightOffset, rightFraction, rightEcho, count);

    left.forEachRun (0, count,
                     [&] (float* memory, int first, int length)
                     {
                         for (int t = first; t < first + length; ++t)
                             memory[t - first] = echoes[t] * feedbackGain + x[t];
                     });
    left.advance (count);
    right.forEachRun (0, count,
                      [&] (float* memory, int first, int length)
                      {
                          for (int t = first; t < first + length; ++t)
                              memory[t - first] = leftEcho[t];
                      });
    right.advance (count);

    for (int t = 0; t < count; ++t)
    {
        const float dry = x[t];
        outLeft[t] = dry + levels[t] * leftEcho[t];
        outRight[t] = dry + levels[t] * rightEcho[t];
    }

    smoothedTime = nextTime;
    smoothedLevel = nextLevel;
    lastLeft = leftEcho[count - 1];
    lastRight = rightEcho[count - 1];
    return true;
}
