#include "EffectPath.h"

#include "ClaviEngine.h"

namespace
{
// A stage that is out of the path.
struct Bypassed
{
    float process (float x) { return x; }
    void finish() {}
};

// The wah is fed twice the engine's sample.
struct WahStage
{
    explicit WahStage (WahFilter& wah) : run (wah) {}
    float process (float s) { return run.process (2.0f * s); }
    void finish() { run.finish(); }
    WahFilter::Run run;
};

struct AmpStage
{
    explicit AmpStage (AmpSimulator& amp) : run (amp) {}
    float process (float s) { return run.process (s); }
    void finish() { run.finish(); }
    AmpSimulator::Run run;
};

// One loop over the stretch with every stage in it: each stage's state is carried from
// one sample to the next on its own, so the processor works on several stages (and
// samples) at once instead of waiting for each stage's chain of operations in turn.
template<class Wah, class Phaser, class Amp, class Input, class Output>
void runFrontStages (Wah& wah, Phaser& phaser, Amp& amp, int count, Input&& input, Output&& output)
{
    for (int t = 0; t < count; ++t)
    {
        float s = wah.process (input (t));
        s = phaser.process (s);
        s = amp.process (s);
        cubicSoftClip (s);
        output (t, s);
    }
}
} // namespace

void EffectPath::renderFront (ClaviEngine& engine, float feedbackGain, float* clipped, int count)
{
    // Each switch in or out; a bypassed stage is left alone, as process() leaves it.
    const auto run = [&] (auto&& input, auto&& output)
    {
        const auto withAmp = [&] (auto& wahStage, auto& phaserStage)
        {
            if (amp.isEnabled())
            {
                AmpStage ampStage (amp.getAmp());
                runFrontStages (wahStage, phaserStage, ampStage, count, input, output);
                ampStage.finish();
            }
            else
            {
                Bypassed ampStage;
                runFrontStages (wahStage, phaserStage, ampStage, count, input, output);
            }
        };
        const auto withPhaser = [&] (auto& wahStage)
        {
            if (!phaser.isBypassed())
            {
                Phaser::Run phaserStage (phaser);
                withAmp (wahStage, phaserStage);
                phaserStage.finish();
            }
            else
            {
                Bypassed phaserStage;
                withAmp (wahStage, phaserStage);
            }
        };
        if (wah.isEnabled())
        {
            WahStage wahStage (wah.getWah());
            withPhaser (wahStage);
            wahStage.finish();
        }
        else
        {
            Bypassed wahStage;
            withPhaser (wahStage);
        }
    };

    if (feedbackGain == 0.0f)
    {
        // The fed-back value would be a signed zero: it reaches only the strings' coupling
        // input, where a zero of either sign adds nothing to any sample. Once the feedback
        // filter has settled, zeros leave it as it is.
        const bool silent = engine.feedbackInputIsSilent();
        for (int t = 0; t < count; ++t)
        {
            clipped[t] = engine.renderSample();
            if (!silent)
                engine.processFeedbackInput (0.0f);
        }
        run ([clipped] (int t) { return clipped[t]; }, [clipped] (int t, float s) { clipped[t] = s; });
        return;
    }

    run ([&engine] (int) { return engine.renderSample(); },
         [&engine, clipped, feedbackGain] (int t, float s)
         {
             auto fedBack = s * feedbackGain;
             rationalSoftClip (fedBack);
             engine.processFeedbackInput (fedBack);
             clipped[t] = s;
         });
}

void EffectPath::applySwitchAction (ClickFreeSwitcher::ActionKind kind, float value)
{
    switch (kind)
    {
        case ClickFreeSwitcher::wahEnabled:
            wah.setEnabled (value > 0.0f);
            break;
        case ClickFreeSwitcher::phaserEnabled:
            phaser.setBypassed (!(value > 0.0f));
            break;
        case ClickFreeSwitcher::ampEnabled:
            amp.setEnabled (value > 0.0f);
            break;
        case ClickFreeSwitcher::ampType:
            amp.setType (static_cast<int> (value));
            break;
        case ClickFreeSwitcher::numActionKinds:
            break;
    }
}
