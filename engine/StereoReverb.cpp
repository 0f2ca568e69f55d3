#include "StereoReverb.h"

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
    if (std::isfinite (newWet))
        wet.store (std::clamp (newWet, 0.0f, 1.0f), std::memory_order_relaxed);
}

void StereoReverb::setFeedback (float newFeedback)
{
    if (std::isfinite (newFeedback))
        feedback.store (std::clamp (newFeedback, 0.0f, 0.85f), std::memory_order_relaxed);
}

void StereoReverb::setDamping (float coefficient)
{
    if (std::isfinite (coefficient))
        damping.store (std::clamp (coefficient, 0.0f, 1.0f), std::memory_order_relaxed);
}

void StereoReverb::setSize (float size)
{
    if (!std::isfinite (size))
        return;
    // Beyond the largest size every line is at its allocated length anyway.
    requestedSize.store (std::clamp (size, 0.0f, largestSize), std::memory_order_relaxed);
    sizeRequested.store (true, std::memory_order_release);
}

void StereoReverb::applySize (float size)
{
    for (int i = 0; i < lineCount; ++i)
    {
        DelayLine& line = lines[static_cast<size_t> (i)];
        line.setLength (lengthFor (i, size));
        line.clear();
    }
}

void StereoReverb::applyPendingRequests()
{
    // Exchange, not load-then-store: a request raised between the two would be lost.
    if (sizeRequested.exchange (false, std::memory_order_acquire))
        applySize (requestedSize.load (std::memory_order_relaxed));

    if (clearRequested.exchange (false, std::memory_order_acquire))
        for (DelayLine& line : lines)
            line.clear();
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
    left = left + vA * wetLevel;
    right = right + vB * wetLevel;
}
