// Cost of each effect alone and of the whole effect chain, in nanoseconds per model
// sample ("ns_per_sample"; the library prints it with a trailing "s", read it as ns).
// Each iteration processes one block of noise.

#include "AmpSimulatorHandle.h"
#include "EffectChain.h"
#include "Phaser.h"
#include "StereoDelay.h"
#include "StereoReverb.h"
#include "WahFilterHandle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr float sampleRate = 44100.0f;

std::vector<float> noiseBlock()
{
    std::vector<float> block (blockSize);
    std::uint32_t state = 1u;
    for (float& x : block)
    {
        state = state * 1664525u + 1013904223u;
        x = 0.3f * (static_cast<float> (state >> 8) / 8388608.0f - 1.0f);
    }
    return block;
}

void reportPerSample (benchmark::State& state)
{
    // Inverted rate of samples scaled by 1e-9: nanoseconds per sample.
    state.counters["ns_per_sample"] = benchmark::Counter (static_cast<double> (state.iterations()) * blockSize * 1e-9,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Wah (benchmark::State& state)
{
    WahFilter wah (sampleRate);
    wah.setMode (static_cast<int> (state.range (0)));
    const auto input = noiseBlock();
    for (auto _ : state)
        for (float x : input)
            benchmark::DoNotOptimize (wah.process (2.0f * x));
    reportPerSample (state);
}
BENCHMARK (BM_Wah)->Arg (1)->Arg (2)->Arg (3);

void BM_Phaser (benchmark::State& state)
{
    Phaser phaser (sampleRate);
    phaser.setRate (2.0f);
    phaser.setDepth (0.7f);
    const auto input = noiseBlock();
    for (auto _ : state)
        for (float x : input)
            benchmark::DoNotOptimize (phaser.process (x));
    reportPerSample (state);
}
BENCHMARK (BM_Phaser);

// Argument: overdrive in percent (0 skips the saturation entirely).
void BM_Amp (benchmark::State& state)
{
    AmpSimulator amp (sampleRate);
    amp.setType (2);
    amp.setDrive (static_cast<float> (state.range (0)) / 100.0f);
    const auto input = noiseBlock();
    for (auto _ : state)
        for (float x : input)
        {
            amp.processMono (x);
            benchmark::DoNotOptimize (x);
        }
    reportPerSample (state);
}
BENCHMARK (BM_Amp)->Arg (0)->Arg (50);

void BM_StereoDelay (benchmark::State& state)
{
    StereoDelay delay (sampleRate);
    delay.setLevel (0.5f);
    delay.setTime (0.6f);
    delay.setFeedback (0.5f);
    delay.setSpread (0.5f);
    const auto input = noiseBlock();
    for (auto _ : state)
        for (float x : input)
        {
            float left, right;
            delay.process (x, left, right);
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }
    reportPerSample (state);
}
BENCHMARK (BM_StereoDelay);

void BM_StereoReverb (benchmark::State& state)
{
    StereoReverb reverb (sampleRate);
    reverb.setWetLevel (0.3f);
    reverb.setFeedback (0.6f);
    const auto input = noiseBlock();
    for (auto _ : state)
        for (float x : input)
        {
            float left = x, right = x;
            reverb.process (left, right);
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }
    reportPerSample (state);
}
BENCHMARK (BM_StereoReverb);
} // namespace

// The whole chain as the render tool runs it, every effect switched in.
static void setUpChain (EffectChain& chain)
{
    chain.wah.setEnabled (true);
    chain.amp.setEnabled (true);
    chain.amp.setDrive (0.5f);
    chain.phaser.setRate (2.0f);
    chain.phaser.setDepth (0.7f);
    chain.delay.setLevel (0.5f);
    chain.delay.setTime (0.6f);
    chain.delay.setFeedback (0.5f);
    chain.delay.setSpread (0.5f);
    chain.reverb.setWetLevel (0.3f);
}

static void BM_EffectChain (benchmark::State& state)
{
    EffectChain chain (sampleRate);
    setUpChain (chain);
    const auto input = noiseBlock();
    for (auto _ : state)
        for (float x : input)
        {
            float left, right;
            chain.process (x, nullptr, left, right);
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }
    reportPerSample (state);
}
BENCHMARK (BM_EffectChain);
