#include "EffectPath.h"

#include "ClaviEngine.h"

#include <algorithm>
#include <type_traits>

namespace
{
// A stage that is out of the path: left alone, as process() leaves it.
struct Bypassed
{
    template<class Effect>
    explicit Bypassed (Effect&)
    {
    }
    float process (float x) { return x; }
    float sweep (float x) { return x; }
    float shape (float x) const { return x; }
    float saturate (float x) const { return x; }
    float processSaturated (float x) { return x; }
    void finish() {}
};

// The wah is fed twice the engine's sample.
struct WahStage
{
    explicit WahStage (WahFilterHandle& wah) : run (wah.getWah()) {}
    float process (float s) { return run.process (2.0f * s); }
    float sweep (float s) { return run.sweep (2.0f * s); }
    float shape (float band) const { return WahFilter::Run::shape (band); }
    void finish() { run.finish(); }
    WahFilter::Run run;
};

struct PhaserStage
{
    explicit PhaserStage (Phaser& phaser) : run (phaser) {}
    float process (float s) { return run.process (s); }
    void finish() { run.finish(); }
    Phaser::Run run;
};

struct AmpStage
{
    explicit AmpStage (AmpSimulatorHandle& amp) : run (amp.getAmp()) {}
    float process (float s) { return run.process (s); }
    float saturate (float s) const { return run.saturate (s); }
    float processSaturated (float s) { return run.processSaturated (s); }
    void finish() { run.finish(); }
    AmpSimulator::Run run;
};

// One loop over the stretch with every stage in it: each stage's state is carried from
// one sample to the next on its own, so the processor works on several stages (and
// samples) at once instead of waiting for each stage's chain of operations in turn.
template<bool withWah, bool withPhaser, bool withAmp, class Input, class Output>
void runStages (EffectPath& path, int count, Input& input, Output& output)
{
    std::conditional_t<withWah, WahStage, Bypassed> wah (path.wah);
    std::conditional_t<withPhaser, PhaserStage, Bypassed> phaser (path.phaser);
    std::conditional_t<withAmp, AmpStage, Bypassed> amp (path.amp);

    for (int t = 0; t < count; ++t)
    {
        float s = wah.process (input (t));
        s = phaser.process (s);
        s = amp.process (s);
        cubicSoftClip (s);
        output (t, s);
    }

    amp.finish();
    phaser.finish();
    wah.finish();
}

// How far each stage of runStagesInPlace runs behind the one before it, in samples (and
// so how many samples its vector steps take at once).
constexpr int lag = 8;

// Calls run (wah, phaser, amplifier) with a std::bool_constant for each stage that is in
// the path, so that each combination is a loop of its own without a test per sample.
template<class Run>
void withStagesInPath (EffectPath& path, Run&& run)
{
    using In = std::true_type;
    using Out = std::false_type;
    const int stages =
        (path.wah.isEnabled() ? 4 : 0) | (path.phaser.isBypassed() ? 0 : 2) | (path.amp.isEnabled() ? 1 : 0);
    switch (stages)
    {
        case 0:
            run (Out{}, Out{}, Out{});
            break;
        case 1:
            run (Out{}, Out{}, In{});
            break;
        case 2:
            run (Out{}, In{}, Out{});
            break;
        case 3:
            run (Out{}, In{}, In{});
            break;
        case 4:
            run (In{}, Out{}, Out{});
            break;
        case 5:
            run (In{}, Out{}, In{});
            break;
        case 6:
            run (In{}, In{}, Out{});
            break;
        default:
            run (In{}, In{}, In{});
            break;
    }
}

template<class Input, class Output>
void runStages (EffectPath& path, int count, Input& input, Output& output)
{
    withStagesInPath (path,
                      [&] (auto wah, auto phaser, auto amp)
                      {
                          runStages<decltype (wah)::value, decltype (phaser)::value, decltype (amp)::value> (
                              path, count, input, output);
                      });
}

// The stages over samples the engine has already rendered, in place, each stage `lag`
// samples behind the one before it: in one step, the wah's filter on sample t, the phaser
// on t - lag and the amplifier's filters on t - 2 lag. From a sample's input to its output
// the stages are one long path of dependent operations (the amplifier's alone, division
// and all, takes longer than two of the phaser's samples), while each stage passes only
// its own state from one sample to the next. In the same step, the amplifier would wait
// for the phaser's sample and hold the processor's window of waiting work full, so the
// phaser's next samples could not start; on a sample finished several steps before, each
// stage has its input at once, and the phaser's chain of sixteen dependent operations a
// sample sets the pace. What carries nothing from one sample to the next (the wah's clip
// and saturation, the amplifier's saturation, the soft clip) runs over `lag` samples or
// the whole stretch at once, as vectors, so that fewer operations compete with the chain
// in the per-sample loop. Each stage still steps through the samples in order, so the
// output is the same to the bit.
template<bool withWah, bool withPhaser, bool withAmp>
void runStagesInPlace (EffectPath& path, float* samples, int count)
{
    std::conditional_t<withWah, WahStage, Bypassed> wah (path.wah);
    std::conditional_t<withPhaser, PhaserStage, Bypassed> phaser (path.phaser);
    std::conditional_t<withAmp, AmpStage, Bypassed> amp (path.amp);

    const int chunks = (count + lag - 1) / lag;
    const auto length = [count, chunks] (int k)
    { return k < 0 || k >= chunks ? 0 : std::min (lag, count - k * lag); };
    const auto wahStep = [&] (int t) { samples[t] = wah.sweep (samples[t]); };
    const auto phaserStep = [&] (int t) { samples[t] = phaser.process (samples[t]); };
    const auto ampStep = [&] (int t) { samples[t] = amp.processSaturated (samples[t]); };

    // Step k: the wah on chunk k, the phaser on chunk k - 1, the amplifier on chunk k - 2
    // (chunks of `lag` samples, the last one shorter; at either end of the stretch some of
    // them lie outside it and are empty).
    for (int k = 0; k < chunks + 2; ++k)
    {
        const int a = k * lag, b = a - lag, c = b - lag;
        const int na = length (k), nb = length (k - 1), nc = length (k - 2);
        if (na == lag && nb == lag && nc == lag)
        {
            for (int j = 0; j < lag; ++j)
            {
                wahStep (a + j);
                phaserStep (b + j);
                ampStep (c + j);
            }
        }
        else
        {
            for (int j = 0; j < na; ++j)
                wahStep (a + j);
            for (int j = 0; j < nb; ++j)
                phaserStep (b + j);
            for (int j = 0; j < nc; ++j)
                ampStep (c + j);
        }
        for (int j = 0; j < na; ++j)
            samples[a + j] = wah.shape (samples[a + j]);
        for (int j = 0; j < nb; ++j)
            samples[b + j] = amp.saturate (samples[b + j]);
    }
    for (int t = 0; t < count; ++t)
        cubicSoftClip (samples[t]);

    amp.finish();
    phaser.finish();
    wah.finish();
}

void runStagesInPlace (EffectPath& path, float* samples, int count)
{
    withStagesInPath (
        path,
        [&] (auto wah, auto phaser, auto amp)
        {
            runStagesInPlace<decltype (wah)::value, decltype (phaser)::value, decltype (amp)::value> (
                path, samples, count);
        });
}

using StagesInPlace = void (*) (EffectPath&, float*, int);

// The stages for the instruction set the engine plays its strings on (which the
// processor runs: the engine takes no other). With AVX's three-operand instructions fewer
// values are copied, and AVX-512's 32 registers hold every stage's state, so nothing goes
// through memory between samples; the functions of other units (the runs' beginnings and
// ends) stay as built for every processor.
StagesInPlace stagesInPlaceFor (InstructionSet set)
{
    constexpr auto builds = builtForEachInstructionSet<static_cast<StagesInPlace> (runStagesInPlace)>();
    return builds.pick (set);
}

// With the pickup feedback on, each sample's feedback reaches the engine before it
// renders the next.
struct FedBack
{
    ClaviEngine& engine;
    float* clipped;
    float feedbackGain;

    float operator() (int) const { return engine.renderSampleWithDenormalsFlushed(); }
    void operator() (int t, float s) const
    {
        auto fedBack = s * feedbackGain;
        rationalSoftClip (fedBack);
        engine.processFeedbackInput (fedBack);
        clipped[t] = s;
    }
};
} // namespace

void EffectPath::renderFront (ClaviEngine& engine, float feedbackGain, float* clipped, int count)
{
    const ScopedFlushDenormals flushDenormals;

    if (feedbackGain != 0.0f)
    {
        FedBack fedBack{engine, clipped, feedbackGain};
        runStages (*this, count, fedBack, fedBack);
        return;
    }

    // The fed-back value would be a signed zero: it reaches only the strings' coupling
    // input, where a zero of either sign adds nothing to any sample. Once the feedback
    // filter has settled, zeros leave it as it is.
    const bool silent = engine.feedbackInputIsSilent();
    for (int t = 0; t < count; ++t)
    {
        clipped[t] = engine.renderSampleWithDenormalsFlushed();
        if (!silent)
            engine.processFeedbackInput (0.0f);
    }
    stagesInPlaceFor (engine.instructionSet()) (*this, clipped, count);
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
