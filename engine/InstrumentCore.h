#pragma once

#include "AmpSimulatorHandle.h"
#include "ClaviEngineHandle.h"
#include "ClickFreeSwitcher.h"
#include "EffectPath.h"
#include "OutputLevelMeter.h"
#include "Phaser.h"
#include "StereoDelay.h"
#include "StereoReverb.h"
#include "WahFilterHandle.h"

#include <filesystem>
#include <memory>

// Everything the block callback renders with, built whole for one model rate. A rate
// change builds a new set rather than re-rating objects in place; new objects start from
// their own defaults until every parameter is sent to them again.
struct DspSet
{
    // switchTarget receives the click-free switcher's actions at its silent point.
    DspSet (float sampleRate, float referencePitch, const std::filesystem::path& tuningFilePath,
            ClickFreeSwitcher::Target* switchTarget);

    // The effects of this set as the block callback plays them.
    EffectPath effects() { return {*wah, *phaser, *amp, *delay, *reverb}; }

    // Renders `count` model samples into left and right: the engine through the effects
    // (feedbackGain: the pickup feedback's), the output volume and level meter and the
    // click-free switch gain. The same to the bit as rendering one sample at a time
    // (EffectPath::process, OutputLevelMeter::processSample, ClickFreeSwitcher::process),
    // but in stretches: each stage runs over a stretch at once, and a stretch ends where
    // the switcher may run its actions, which change the effects. Audio thread.
    void render (float feedbackGain, float* left, float* right, int count);

    // The longest stretch render() takes at once.
    static constexpr int stretchLength = 256;

    // A stretch's worth of rows a caller may render into when it cannot render straight
    // into its own output (held samples, a missing channel).
    float* spareLeft() noexcept { return stretch->left; }
    float* spareRight() noexcept { return stretch->right; }

    float sampleRate;
    std::unique_ptr<ClaviEngineHandle> engine;
    std::unique_ptr<WahFilterHandle> wah;
    std::unique_ptr<Phaser> phaser;
    std::unique_ptr<AmpSimulatorHandle> amp;
    std::unique_ptr<StereoDelay> delay;
    std::unique_ptr<StereoReverb> reverb;
    std::unique_ptr<OutputLevelMeter> outputLevel;
    std::unique_ptr<ClickFreeSwitcher> switcher;

private:
    // Working rows for one stretch, allocated with the set.
    struct Stretch
    {
        float clipped[stretchLength];
        float volumes[stretchLength];
        float gains[stretchLength];
        float left[stretchLength];
        float right[stretchLength];
    };
    std::unique_ptr<Stretch> stretch;
};
