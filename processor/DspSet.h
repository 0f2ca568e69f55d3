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

#include <memory>
#include <string>

// Everything the block callback renders with, built whole for one model rate. A rate
// change builds a new set rather than re-rating objects in place; new objects start from
// their own defaults until every parameter is sent to them again.
struct DspSet
{
    // switchTarget receives the click-free switcher's actions at its silent point.
    DspSet (float sampleRate, float referencePitch, const std::string& tuningFilePath,
            ClickFreeSwitcher::Target* switchTarget);

    // The effects of this set as the block callback plays them.
    EffectPath effects() { return {*wah, *phaser, *amp, *delay, *reverb}; }

    float sampleRate;
    std::unique_ptr<ClaviEngineHandle> engine;
    std::unique_ptr<WahFilterHandle> wah;
    std::unique_ptr<Phaser> phaser;
    std::unique_ptr<AmpSimulatorHandle> amp;
    std::unique_ptr<StereoDelay> delay;
    std::unique_ptr<StereoReverb> reverb;
    std::unique_ptr<OutputLevelMeter> outputLevel;
    std::unique_ptr<ClickFreeSwitcher> switcher;
};
