#pragma once

// The model runs at 44,100 or 48,000 samples per second only; a host running at a
// multiple of either gets each model sample repeated.
namespace InternalRate
{
// 48,000 for the exact members of its family, 44,100 for everything else.
inline float choose (double hostSampleRate) noexcept
{
    if (hostSampleRate == 48000.0 || hostSampleRate == 96000.0 || hostSampleRate == 192000.0 ||
        hostSampleRate == 384000.0)
        return 48000.0f;

    return 44100.0f;
}

// How many extra host samples repeat each model sample: 0 at the model's own rate,
// 1 at twice it. Below the model rate this is -1, which the block callback treats as 0.
// A nonsensical host rate (not a number, negative, absurdly high) is kept within bounds
// so the conversion to an integer stays defined.
inline int holdFactorFor (double hostSampleRate, float internalRate) noexcept
{
    auto ratio = static_cast<float> (hostSampleRate) / internalRate;

    if (!(ratio >= 0.0f))
        ratio = 0.0f;

    if (ratio > 1024.0f)
        ratio = 1024.0f;

    return static_cast<int> (ratio) - 1;
}
} // namespace InternalRate
