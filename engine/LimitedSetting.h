#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>

// How a setting from outside the engine is taken: a value that is not finite is ignored
// (what was set before stays), any other is limited to [low, high]. False when ignored.
inline bool limitFinite (float& value, float low, float high) noexcept
{
    if (!std::isfinite (value))
        return false;
    value = std::clamp (value, low, high);
    return true;
}

// The same for a setting the audio thread reads while another thread may write it.
inline void storeLimited (std::atomic<float>& setting, float value, float low, float high) noexcept
{
    if (limitFinite (value, low, high))
        setting.store (value, std::memory_order_relaxed);
}
