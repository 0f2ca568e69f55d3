#pragma once

#include "AmpSimulatorHandle.h"
#include "ClickFreeSwitcher.h"
#include "EffectPath.h"
#include "Phaser.h"
#include "StereoDelay.h"
#include "StereoReverb.h"
#include "WahFilterHandle.h"

class ClaviEngine;

// The instrument's per-sample effect path after the string model, for the render tool,
// the benchmarks and the tests: the EffectPath the processor plays through (wah (fed
// twice the engine's sample) -> phaser -> amplifier -> cubic soft clip -> pickup feedback
// into the engine -> stereo delay -> reverb), then the click-free switch gain. The output volume
// and level meter belong to the processor and are left out. The effect switches and the amplifier type go
// through the click-free switcher, as in the instrument; the objects start as constructed (wah and amplifier
// off, phaser in, delay level 0, reverb wet 0.25).
class EffectChain : private ClickFreeSwitcher::Target
{
public:
    explicit EffectChain (float sampleRate);

    // One model sample: s is the engine's output. The engine (may be null) receives the
    // pickup feedback for its next sample.
    void process (float s, ClaviEngine* engine, float& left, float& right);

    // Switches, faded by the switcher: 50 ms hold, 50 ms out, applied at silence, 50 ms in.
    void postSwitch (ClickFreeSwitcher::ActionKind kind, float value) { switcher.post (kind, value); }

    // Switches applied at once, for an initial state before any sound.
    void applySwitchAction (ClickFreeSwitcher::ActionKind kind, float value) override;

    WahFilterHandle wah;
    Phaser phaser;
    AmpSimulatorHandle amp;
    StereoDelay delay;
    StereoReverb reverb;
    ClickFreeSwitcher switcher;
    float pickupFeedback = 0.0f; // gain of the fed-back signal (the instrument uses 0.05 x its control)

private:
    EffectPath path() { return {wah, phaser, amp, delay, reverb}; }
};
