// The whole instrument through processBlock, against the same engine and effect chain
// driven directly: what the processor's MIDI handling, hand-over checks and hold logic
// add on top of the sound itself.
//
// Load: all 60 keys struck once and held, or struck again every 100 ms (third argument
// 1), every effect on (wah, phaser, amplifier with drive, delay, reverb); the fourth
// argument picks the strings' path (StringPath). Reported per
// run: real-time factor (audio seconds per CPU second) and the worst block's time as a
// fraction of the block's duration.

#include "BenchSupport.h"
#include "InstrumentCore.h"
#include "InstrumentLoad.h"
#include "VelmoraAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
using instrument_load::effectSettings;
using instrument_load::KeyStrikes;

struct BlockClock
{
    double worstSeconds = 0.0;

    template<typename Function>
    void time (Function&& fn)
    {
        const auto start = std::chrono::steady_clock::now();
        fn();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        worstSeconds = std::max (worstSeconds, elapsed.count());
    }
};

// The strings' path named by the fourth argument (0 SSE2, 1 AVX2, 2 AVX-512, 3 AVX2 with
// loads, 4 AVX-512 with loads: StringPath); false, and the benchmark skipped, when the
// processor lacks it.
template<typename Player>
bool useArgumentInstructionSet (benchmark::State& state, Player& player)
{
    if (player.useStringPath ((StringPath) state.range (3)))
        return true;
    state.SkipWithError ("the processor lacks this instruction set");
    return false;
}

void report (benchmark::State& state, double hostRate, int blockSize, const BlockClock& clock)
{
    const auto blocks = static_cast<double> (state.iterations());
    const auto blockSeconds = blockSize / hostRate;
    state.counters["rtf"] = benchmark::Counter (blocks * blockSeconds, benchmark::Counter::kIsRate);
    state.counters["worst_block"] = clock.worstSeconds / blockSeconds;
}

void processorEndToEnd (benchmark::State& state)
{
    // Held for the processor's lifetime and no longer: a framework kept alive by a static
    // would be shut down after the list of objects it deletes at shutdown is gone.
    const juce::ScopedJuceInitialiser_GUI framework;
    const auto hostRate = static_cast<double> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));

    VelmoraAudioProcessor processor (instrument_load::settingsFolder());
    processor.setPlayConfigDetails (0, 2, hostRate, blockSize);
    processor.prepareToPlay (hostRate, blockSize);

    for (auto [index, value] : effectSettings)
        processor.getParameters()[index]->setValueNotifyingHost (value);
    if (!useArgumentInstructionSet (state, processor))
        return;

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    KeyStrikes strikes (hostRate, state.range (2) != 0);
    BlockClock clock;

    for (auto _ : state)
    {
        midi.clear();
        strikes.beforeBlock (blockSize, [&] (int key)
                             { midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0); });
        clock.time ([&] { processor.processBlock (buffer, midi); });
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    report (state, hostRate, blockSize, clock);
}

// The same sound without the processor: one instrument core rendering the model samples as the
// block callback does, each held for its host samples.
void engineAndChainAlone (benchmark::State& state)
{
    const ScopedFlushDenormals flushDenormals; // as the block callback does
    const auto hostRate = static_cast<double> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));
    const auto modelRate = hostRate == 96000.0 ? 48000.0f : static_cast<float> (hostRate);
    const bool restrikes = state.range (2) != 0;
    const auto hold = static_cast<int> (hostRate / modelRate) - 1;

    InstrumentCore core (
        modelRate, 440.0f,
        instrument_load::settingsFolder().getChildFile ("ClaviTuning.bin").getFullPathName().toStdString());
    core.applySwitchAction (ClickFreeSwitcher::wahEnabled, 1.0f);
    core.setWahMode (1.0f);
    core.setWahRate (2.5f);
    core.applySwitchAction (ClickFreeSwitcher::phaserEnabled, 1.0f);
    core.setPhaserRate (0.8f);
    core.setPhaserDepth (0.77f);
    core.applySwitchAction (ClickFreeSwitcher::ampEnabled, 1.0f);
    core.applySwitchAction (ClickFreeSwitcher::ampType, 2.0f);
    core.setAmpDrive (0.6f);
    core.setDelayLevel (0.36f);
    core.setDelayTime (0.6f);
    core.setDelayFeedback (0.38f);
    core.setDelaySpread (1.0f);
    core.setReverbLevel (0.25f);
    if (!useArgumentInstructionSet (state, core))
        return;

    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    KeyStrikes strikes (hostRate, restrikes);
    BlockClock clock;

    for (auto _ : state)
    {
        clock.time (
            [&]
            {
                strikes.beforeBlock (blockSize, [&] (int key) { core.noteOn (key, 100); });
                const int repeat = hold + 1;
                const int modelSamples = blockSize / repeat;

                for (int done = 0; done < modelSamples; done += InstrumentCore::stretchLength)
                {
                    const int count = std::min (InstrumentCore::stretchLength, modelSamples - done);
                    core.render (core.spareLeft(), core.spareRight(), count);

                    for (int model = 0; model < count; ++model)
                        for (int copy = 0; copy < repeat; ++copy)
                        {
                            left[(size_t) ((done + model) * repeat + copy)] = core.spareLeft()[model];
                            right[(size_t) ((done + model) * repeat + copy)] = core.spareRight()[model];
                        }
                }
            });

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    report (state, hostRate, blockSize, clock);
}

// The string model by itself (no effects, no processor) under the same load: what the
// sound costs before the chain and the processor add theirs.
void engineOnly (benchmark::State& state)
{
    const ScopedFlushDenormals flushDenormals; // as the block callback does
    const auto hostRate = static_cast<double> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));
    const auto modelRate = hostRate == 96000.0 ? 48000.0f : static_cast<float> (hostRate);
    const auto hold = static_cast<int> (hostRate / modelRate) - 1;
    const bool restrikes = state.range (2) != 0;

    ClaviEngine engine (
        modelRate, 440.0f,
        instrument_load::settingsFolder().getChildFile ("ClaviTuning.bin").getFullPathName().toStdString());
    if (!engine.useStringPath ((StringPath) state.range (3)))
    {
        state.SkipWithError ("the processor lacks this instruction set");
        return;
    }

    std::vector<float> out ((size_t) blockSize);
    KeyStrikes strikes (hostRate, restrikes);
    BlockClock clock;

    for (auto _ : state)
    {
        clock.time (
            [&]
            {
                strikes.beforeBlock (blockSize, [&] (int key) { engine.noteOn (key, 100); });
                float held = 0.0f;
                int h = 0;

                for (int i = 0; i < blockSize; ++i)
                {
                    if (h == 0)
                        held = engine.renderSample();

                    out[(size_t) i] = held;
                    h = h + 1 > hold ? 0 : h + 1;
                }
            });

        benchmark::DoNotOptimize (out.data());
    }

    report (state, hostRate, blockSize, clock);
}

void blockConfigurations (benchmark::internal::Benchmark* benchmark)
{
    // 60 keys held at the two rates a reader compares first, then the re-struck load.
    for (int rate : {44100, 96000})
        for (int set = 0; set < numStringPaths; ++set)
            benchmark->Args ({rate, 512, 0, set});

    for (int rate : {48000, 96000})
        for (int block : {64, 512})
            for (int set = 0; set < numStringPaths; ++set)
                benchmark->Args ({rate, block, 1, set});

    benchmark->Unit (benchmark::kMicrosecond);
}
} // namespace

BENCHMARK (engineOnly)->Apply (blockConfigurations);
BENCHMARK (engineAndChainAlone)->Apply (blockConfigurations);
BENCHMARK (processorEndToEnd)->Apply (blockConfigurations);
