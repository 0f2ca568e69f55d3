#include "StereoDelay.h"

#include "EnvelopeFollower.h"

#include <algorithm>
#include <cmath>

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
    if (std::isfinite (newLevel))
        level.store (std::clamp (newLevel, 0.0f, 1.0f), std::memory_order_relaxed);
}

void StereoDelay::setTime (float newTime)
{
    if (std::isfinite (newTime))
        time.store (std::clamp (newTime, 0.0f, 1.0f), std::memory_order_relaxed);
}

void StereoDelay::setFeedback (float newFeedback)
{
    if (std::isfinite (newFeedback))
        feedback.store (std::clamp (newFeedback, 0.0f, 0.95f), std::memory_order_relaxed);
}

void StereoDelay::setSpread (float newSpread)
{
    if (std::isfinite (newSpread))
        spread.store (std::clamp (newSpread, 0.0f, 1.0f), std::memory_order_relaxed);
}

// Reads delayFraction * n + 1 samples back, interpolating linearly between neighbours.
// The read offset is limited to the line: at the longest settings the plain formula would
// reach a sample before the oldest one, so the delay stops at n samples.
inline float StereoDelay::readFractional (const DelayLine& line, float delayFraction)
{
    const int n = line.length;
    const float length = static_cast<float> (n);
    const float offset = std::clamp (length - delayFraction * length - 1.0f, 0.0f, length - 1.0f);
    const int k = static_cast<int> (offset);
    int i = line.write + k;
    if (i >= n)
        i -= n;
    int j = i + 1;
    if (j >= n)
        j -= n;
    const float* buffer = line.buffer.data();
    return (offset - static_cast<float> (k)) * (buffer[j] - buffer[i]) + buffer[i];
}

void StereoDelay::process (float x, float& outLeft, float& outRight)
{
    if (clearRequested.load (std::memory_order_acquire))
    {
        clearRequested.store (false, std::memory_order_relaxed);
        smoothedTime = time.load (std::memory_order_relaxed);
        left.clear();
        right.clear();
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
