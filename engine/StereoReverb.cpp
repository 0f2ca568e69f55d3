#include "StereoReverb.h"

#include "LimitedSetting.h"

#include <algorithm>
#include <cmath>

namespace
{
// Line lengths in samples at 32,768 Hz and size 1, in the order of StereoReverb::Line.
constexpr int baseLengths[StereoReverb::lineCount] = {123,  245,  725,  1156, 1975,
                                                      2274, 3123, 2156, 1856, 2945};
} // namespace

StereoReverb::StereoReverb (float sampleRate) : scale (sampleRate * (1.0f / 32768.0f))
{
    for (int i = 0; i < lineCount; ++i)
    {
        DelayLine& line = lines[static_cast<size_t> (i)];
        line.allocate (lengthFor (i, largestSize), lengthFor (i, 1.0f));
        line.coefficient = 0.5f; // the all-pass gain, for whoever inspects the line
    }
}

int StereoReverb::lengthFor (int line, float size) const
{
    return std::max (1, static_cast<int> ((scale * static_cast<float> (baseLengths[line])) * size));
}

void StereoReverb::setWetLevel (float newWet)
{
    storeLimited (wet, newWet, 0.0f, 1.0f);
}

void StereoReverb::setFeedback (float newFeedback)
{
    storeLimited (feedback, newFeedback, 0.0f, 0.85f);
}

void StereoReverb::setDamping (float coefficient)
{
    storeLimited (damping, coefficient, 0.0f, 1.0f);
}

void StereoReverb::setSize (float size)
{
    // Beyond the largest size every line is at its allocated length anyway.
    if (!limitFinite (size, 0.0f, largestSize))
        return;
    requestedSize.store (size, std::memory_order_relaxed);
    sizeRequested.store (true, std::memory_order_release);
}

void StereoReverb::applySize (float size)
{
    for (int i = 0; i < lineCount; ++i)
        lines[static_cast<size_t> (i)].setLength (lengthFor (i, size));
    emptyLines();
}

void StereoReverb::emptyLines()
{
    for (DelayLine& line : lines)
        line.clear();

    keptA += dampStateA;
    keptB += dampStateB;
    dampStateA = 0.0f;
    dampStateB = 0.0f;
}

void StereoReverb::applyPendingRequests()
{
    // Exchange, not load-then-store: a request raised between the two would be lost.
    if (sizeRequested.exchange (false, std::memory_order_acquire))
        applySize (requestedSize.load (std::memory_order_relaxed));

    if (clearRequested.exchange (false, std::memory_order_acquire))
        emptyLines();
}

void StereoReverb::process (float& left, float& right)
{
    if (hasPendingRequests())
        applyPendingRequests();

    const float x = (left + right) * 0.5f;
    const float h = allpass (ap4, allpass (ap3, allpass (ap2, allpass (ap1, x))));

    const float cross = feedback.load (std::memory_order_relaxed);
    const float dampCoefficient = damping.load (std::memory_order_relaxed);
    const float dampInput = 1.0f - dampCoefficient;

    // Branch A reads delayB as written delayB-length samples ago.
    float a = lines[delayB].front() * cross + h;
    a = allpass (apA2, allpass (apA1, a));
    const float vA = dampCoefficient * dampStateA + dampInput * a;
    dampStateA = vA;
    lines[delayA].push (vA);

    // Branch B reads delayA after branch A's push: written delayA-length - 1 samples ago.
    float b = lines[delayA].front() * cross + h;
    b = allpass (apB2, allpass (apB1, b));
    const float vB = b * dampInput + dampCoefficient * dampStateB;
    dampStateB = vB;
    lines[delayB].push (vB);

    const float wetLevel = wet.load (std::memory_order_relaxed);
    if (keptA != 0.0f || keptB != 0.0f)
    {
        keptA = dampCoefficient * keptA;
        keptB = dampCoefficient * keptB;
        left = left + (vA + keptA) * wetLevel;
        right = right + (vB + keptB) * wetLevel;
        return;
    }

    left = left + vA * wetLevel;
    right = right + vB * wetLevel;
}

// The stretches built for every instruction set (InstructionSet.h), as the effect path's
// stages are: the whole stretch in one function, so its whole-line loops run as the set's
// vectors.
struct StereoReverbWiderSets
{
    using Chunk = bool (*) (StereoReverb&, float*, float*, int);

    static bool plain (StereoReverb& reverb, float* left, float* right, int count)
    {
        return reverb.processChunk (left, right, count);
    }

    static Chunk chunkFor (InstructionSet set)
    {
        constexpr auto builds = builtForEachInstructionSet<plain>();
        return builds.pick (set);
    }
};

void StereoReverb::process (float* left, float* right, int count, InstructionSet set)
{
    const auto processStretch = StereoReverbWiderSets::chunkFor (set);
    for (int done = 0; done < count;)
    {
        const int stretch = std::min (count - done, chunk);
        if (!processStretch (*this, left + done, right + done, stretch))
            for (int n = done; n < done + stretch; ++n)
                process (left[n], right[n]);
        done += stretch;
    }
}

inline void StereoReverb::allpass (Line line, float* x, int count)
{
    DelayLine& l = lines[line];
    l.forEachRun (0, count,
                  [x] (float* __restrict memory, int first, int n)
                  {
                      float* __restrict signal = x + first;
                      for (int t = 0; t < n; ++t)
                      {
                          const float d = memory[t];
                          const float y = d - 0.5f * signal[t];
                          memory[t] = signal[t] + 0.5f * y;
                          signal[t] = y;
                      }
                  });
    l.advance (count);
}

inline bool StereoReverb::processChunk (float* left, float* right, int count)
{
    if (hasPendingRequests())
        applyPendingRequests();

    // Every section reads the value written `length` pushes before, and branch B reads
    // delayA one push later than that: within the stretch no read meets a write of it.
    for (const DelayLine& line : lines)
        if (line.length < count)
            return false;
    if (lines[delayA].length <= count)
        return false;

    const float cross = feedback.load (std::memory_order_relaxed);
    const float dampCoefficient = damping.load (std::memory_order_relaxed);
    const float dampInput = 1.0f - dampCoefficient;
    const float wetLevel = wet.load (std::memory_order_relaxed);

    float* h = rows.h;
    float* a = rows.a;
    float* b = rows.b;
    for (int t = 0; t < count; ++t)
        h[t] = (left[t] + right[t]) * 0.5f;
    allpass (ap1, h, count);
    allpass (ap2, h, count);
    allpass (ap3, h, count);
    allpass (ap4, h, count);

    // Branch A reads delayB as written delayB-length samples ago; branch B reads delayA
    // after branch A's push, as written delayA-length - 1 samples ago.
    DelayLine& lineA = lines[delayA];
    DelayLine& lineB = lines[delayB];
    const auto crossFed = [h, cross] (float* into)
    {
        return [into, h, cross] (const float* memory, int first, int n)
        {
            for (int t = 0; t < n; ++t)
                into[first + t] = memory[t] * cross + h[first + t];
        };
    };
    lineB.forEachRun (0, count, crossFed (a));
    lineA.forEachRun (1, count, crossFed (b));

    allpass (apA1, a, count);
    allpass (apA2, a, count);
    allpass (apB1, b, count);
    allpass (apB2, b, count);

    // The two dampers in one loop: each carries a multiply and an add from sample to
    // sample, and side by side the processor runs both chains at once.
    float stateA = dampStateA;
    float stateB = dampStateB;
    for (int t = 0; t < count; ++t)
    {
        stateA = dampCoefficient * stateA + dampInput * a[t];
        a[t] = stateA;
        stateB = b[t] * dampInput + dampCoefficient * stateB;
        b[t] = stateB;
    }
    dampStateA = stateA;
    dampStateB = stateB;

    const auto pushAll = [] (const float* from)
    {
        return [from] (float* memory, int first, int n)
        {
            for (int t = 0; t < n; ++t)
                memory[t] = from[first + t];
        };
    };
    lineA.forEachRun (0, count, pushAll (a));
    lineA.advance (count);
    lineB.forEachRun (0, count, pushAll (b));
    lineB.advance (count);

    if (keptA != 0.0f || keptB != 0.0f)
    {
        // Sample by sample, as process() takes the kept part apart.
        for (int t = 0; t < count; ++t)
        {
            if (keptA != 0.0f || keptB != 0.0f)
            {
                keptA = dampCoefficient * keptA;
                keptB = dampCoefficient * keptB;
                left[t] = left[t] + (a[t] + keptA) * wetLevel;
                right[t] = right[t] + (b[t] + keptB) * wetLevel;
            }
            else
            {
                left[t] = left[t] + a[t] * wetLevel;
                right[t] = right[t] + b[t] * wetLevel;
            }
        }
        return true;
    }

    for (int t = 0; t < count; ++t)
    {
        left[t] = left[t] + a[t] * wetLevel;
        right[t] = right[t] + b[t] * wetLevel;
    }
    return true;
}
