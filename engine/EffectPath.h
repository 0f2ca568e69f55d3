#pragma once

#include "AmpSimulatorHandle.h"
#include "ClickFreeSwitcher.h"
#include "Phaser.h"
#include "ScopedFlushDenormals.h"
#include "SoftClip.h"
#include "StereoDelay.h"
#include "StereoReverb.h"
#include "WahFilterHandle.h"

class ClaviEngine;

// The instrument's per-sample effect path after the string model: wah (fed twice the
// engine's sample) -> phaser -> amplifier -> cubic soft clip -> stereo delay -> reverb,
// with the pickup feedback taken after the soft clip. It owns nothing: the instrument
// core hands in its own objects. What follows the reverb (the volume and level meter,
// the click-free switcher's gain) stays with the core.
struct EffectPath
{
    WahFilterHandle& wah;
    Phaser& phaser;
    AmpSimulatorHandle& amp;
    StereoDelay& delay;
    StereoReverb& reverb;

    // One model sample; s is the engine's output. Writes the reverb's stereo output and
    // returns the engine's feedback input for its next sample: the clipped signal times
    // feedbackGain, kept below unity. Renders with denormals flushed (ScopedFlushDenormals).
    // Audio thread; inline, as it runs once per sample.
    float process (float s, float feedbackGain, float& left, float& right)
    {
        const ScopedFlushDenormals flushDenormals;

        if (wah.isEnabled())
            s = wah.process (2.0f * s);

        if (!phaser.isBypassed())
            s = phaser.process (s);

        if (amp.isEnabled())
            amp.process (s);

        cubicSoftClip (s);

        auto fedBack = s * feedbackGain;
        rationalSoftClip (fedBack);

        delay.process (s, left, right);
        reverb.process (left, right);
        return fedBack;
    }

    // The same path over `count` samples in two halves, the same to the bit as process()
    // per sample with the engine's feedback input fed as the instrument does; the caller
    // ends the stretch where a switch action runs, since that changes the path. The
    // switches and settings are read once per stretch. Audio thread.
    //
    // Both render with denormals flushed (ScopedFlushDenormals), as process() does.
    //
    // renderFront renders the engine through wah, phaser, amplifier and soft clip into
    // `clipped`. Each sample's pickup feedback reaches the engine before its next sample;
    // with a feedback gain of 0 that is a zero whatever the sample, so the engine renders
    // the whole stretch first and the effects then run over it without waiting for it.
    void renderFront (ClaviEngine& engine, float feedbackGain, float* clipped, int count);

    // The stereo delay and the reverb over what renderFront rendered.
    // They run as built for the instruction set (the engine's, one the processor runs).
    void renderBack (const float* clipped, float* left, float* right, int count, InstructionSet set)
    {
        const ScopedFlushDenormals flushDenormals;
        delay.process (clipped, left, right, count, set);
        reverb.process (left, right, count, set);
    }

    // What the click-free switcher applies at its silent point: the effect switches (on
    // above 0) and the amplifier type. Audio thread.
    void applySwitchAction (ClickFreeSwitcher::ActionKind kind, float value);
};
