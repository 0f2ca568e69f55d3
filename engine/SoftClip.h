#pragma once

#include <cmath>

// The two shaping curves of the output chain, applied in place.

// Halves the signal, limits it to -1..1 and bends it with a cubic that meets the limits
// with zero slope, so loud passages saturate smoothly instead of clipping hard.
inline void cubicSoftClip (float& x) noexcept
{
    x = 0.5f * x;
    x = x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
    x = 1.5f * x - 0.5f * x * x * x;
}

// Keeps the pickup feedback below unity whatever the gain, so the loop cannot run away.
inline void rationalSoftClip (float& x) noexcept
{
    x = x / (std::abs (x) + 1.0f);
}
