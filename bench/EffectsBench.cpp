// Effect benchmarks: each effect alone, the whole chain alone, and the string model with
// all sixty keys held followed by the chain. Counters as in EngineBench.cpp: real-time
// factor (rendered seconds per wall second, 44,100 Hz) and seconds per sample. Denormals
// are flushed, as a host does for the audio thread.

#include "BenchSupport.h"
#include "ClaviEngine.h"
#include "InstrumentCore.h"
#include "SoftClip.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int blockSize = 4410; // 100 ms
constexpr float sampleRate = 44100.0f;

void report (benchmark::State& state)
{
    const double samples = (double) state.iterations() * blockSize;
    state.counters["realtime_x"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
    state.counters["s_per_sample"] =
        benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A block of quiet noise, roughly the engine's level.
std::vector<float> noiseBlock()
{
    std::vector<float> block (blockSize);
    std::uint32_t state = 1u;
    for (float& x : block)
    {
        state = state * 1664525u + 1013904223u;
        x = 0.3f * ((float) (state >> 8) / 8388608.0f - 1.0f);
    }
    return block;
}

// The effect chain as the render tool plays it: the instrument core's, fed one sample at
// a time, with the pickup feedback into the core's own engine.
struct EffectChain
{
    EffectChain() : core (sampleRate, 440.0f, cacheFolder()) {}

    void process (float x, float& left, float& right) { core.renderChainSample (x, left, right); }

    InstrumentCore core;
};

// Every effect in, at middling settings.
void setUpChain (EffectChain& chain)
{
    auto& core = chain.core;
    core.applySwitchAction (ClickFreeSwitcher::wahEnabled, 1.0f);
    core.setWahMode (1.0f);
    core.applySwitchAction (ClickFreeSwitcher::ampEnabled, 1.0f);
    core.setAmpDrive (0.5f);
    core.setPhaserRate (2.0f);
    core.setPhaserDepth (0.7f);
    core.setDelayLevel (0.5f);
    core.setDelayTime (0.6f);
    core.setDelayFeedback (0.5f);
    core.setDelaySpread (0.5f);
    core.setReverbLevel (0.3f);
    core.setReverbFeedback (0.6f);
}

// The same effects as objects of their own, for arrangements the core does not play.
struct LooseEffects
{
    LooseEffects()
    {
        wah.setMode (1);
        amp.setDrive (0.5f);
        phaser.setRate (2.0f);
        phaser.setDepth (0.7f);
        delay.setLevel (0.5f);
        delay.setTime (0.6f);
        delay.setFeedback (0.5f);
        delay.setSpread (0.5f);
        reverb.setWetLevel (0.3f);
        reverb.setFeedback (0.6f);
    }

    WahFilterHandle wah{sampleRate};
    Phaser phaser{sampleRate};
    AmpSimulatorHandle amp{sampleRate};
    StereoDelay delay{sampleRate};
    StereoReverb reverb{sampleRate};
};

// All sixty keys struck at full velocity (as BM_AllKeysHeld).
template<typename Player>
void strikeAllKeys (Player& engine)
{
    for (int key = ClaviEngine::lowestKey; key <= ClaviEngine::highestKey; ++key)
        engine.noteOn (key, 127);
}

std::unique_ptr<ClaviEngine> engineWithAllKeysStruck()
{
    auto engine = std::make_unique<ClaviEngine> (sampleRate, 440.0f, cacheFolder());
    strikeAllKeys (*engine);
    return engine;
}

// Runs process(x) -> float over the noise block each iteration.
template<typename Process>
void runOverNoise (benchmark::State& state, Process&& process)
{
    const ScopedFlushDenormals flushDenormals;
    const auto input = noiseBlock();
    float sink = 0.0f;
    for (auto _ : state)
        for (float x : input)
            sink += process (x);
    benchmark::DoNotOptimize (sink);
    report (state);
}

void BM_Wah (benchmark::State& state) // argument: mode
{
    WahFilter wah (sampleRate);
    wah.setMode ((int) state.range (0));
    runOverNoise (state, [&] (float x) { return wah.process (2.0f * x); });
}
BENCHMARK (BM_Wah)->Arg (1)->Arg (2)->Arg (3);

void BM_Phaser (benchmark::State& state)
{
    Phaser phaser (sampleRate);
    phaser.setRate (2.0f);
    phaser.setDepth (0.7f);
    runOverNoise (state, [&] (float x) { return phaser.process (x); });
}
BENCHMARK (BM_Phaser);

void BM_Amp (benchmark::State& state) // argument: overdrive in percent (0 skips the saturation)
{
    AmpSimulator amp (sampleRate);
    amp.setType (2);
    amp.setDrive ((float) state.range (0) / 100.0f);
    runOverNoise (state,
                  [&] (float x)
                  {
                      amp.processMono (x);
                      return x;
                  });
}
BENCHMARK (BM_Amp)->Arg (0)->Arg (50);

void BM_StereoDelay (benchmark::State& state)
{
    StereoDelay delay (sampleRate);
    delay.setLevel (0.5f);
    delay.setTime (0.6f);
    delay.setFeedback (0.5f);
    delay.setSpread (0.5f);
    runOverNoise (state,
                  [&] (float x)
                  {
                      float left, right;
                      delay.process (x, left, right);
                      return left + right;
                  });
}
BENCHMARK (BM_StereoDelay);

void BM_StereoReverb (benchmark::State& state)
{
    StereoReverb reverb (sampleRate);
    reverb.setWetLevel (0.3f);
    reverb.setFeedback (0.6f);
    runOverNoise (state,
                  [&] (float x)
                  {
                      float left = x, right = x;
                      reverb.process (left, right);
                      return left + right;
                  });
}
BENCHMARK (BM_StereoReverb);

void BM_EffectChain (benchmark::State& state)
{
    EffectChain chain;
    setUpChain (chain);
    runOverNoise (state,
                  [&] (float x)
                  {
                      float left, right;
                      chain.process (x, left, right);
                      return left + right;
                  });
}
BENCHMARK (BM_EffectChain);

// The same arithmetic with the five effects interleaved across samples over a block:
// each pass runs the wah on sample n, the phaser on n - 1, the amplifier and soft clip on
// n - 2, the delay on n - 3 and the reverb on n - 4. Each effect still sees its samples in
// order, so the output is the same to the bit, but the five dependency chains overlap
// instead of queuing one behind the other. Legal wherever no sample's result feeds the
// next one: after the pickup-feedback tap always, before it while the feedback is 0.
struct PipelinedChain
{
    void process (const float* input, float* left, float* right, int count)
    {
        for (int n = 0; n < count + 4; ++n)
        {
            if (n < count)
                wahOut[(size_t) n] = chain.wah.process (2.0f * input[n]);
            if (n >= 1 && n - 1 < count)
                phaserOut[(size_t) (n - 1)] = chain.phaser.process (wahOut[(size_t) (n - 1)]);
            if (n >= 2 && n - 2 < count)
            {
                float v = phaserOut[(size_t) (n - 2)];
                chain.amp.process (v);
                cubicSoftClip (v);
                clipped[(size_t) (n - 2)] = v;
            }
            if (n >= 3 && n - 3 < count)
                chain.delay.process (clipped[(size_t) (n - 3)], left[n - 3], right[n - 3]);
            if (n >= 4)
                chain.reverb.process (left[n - 4], right[n - 4]);
        }
    }

    LooseEffects chain;
    std::vector<float> wahOut = std::vector<float> (blockSize), phaserOut = std::vector<float> (blockSize),
                       clipped = std::vector<float> (blockSize);
};

void BM_EffectChainPipelined (benchmark::State& state)
{
    const ScopedFlushDenormals flushDenormals;
    PipelinedChain pipelined;
    const auto input = noiseBlock();
    std::vector<float> left (blockSize), right (blockSize);
    float sink = 0.0f;
    for (auto _ : state)
    {
        pipelined.process (input.data(), left.data(), right.data(), blockSize);
        sink += left[blockSize - 1];
    }
    benchmark::DoNotOptimize (sink);
    report (state);
}
BENCHMARK (BM_EffectChainPipelined);

// The string model with all sixty keys held (as BM_AllKeysHeld), then the whole chain,
// with the pickup feedback path active as in the instrument.
void BM_AllKeysHeldThroughTheChain (benchmark::State& state)
{
    const ScopedFlushDenormals flushDenormals;
    EffectChain chain;
    strikeAllKeys (chain.core);
    setUpChain (chain);
    chain.core.setPickupFeedback (0.025f);
    float left = 0.0f, right = 0.0f;
    for (int n = 0; n < 44100; ++n) // past the attack
        chain.core.renderChainSample (left, right);

    float sink = 0.0f;
    for (auto _ : state)
        for (int n = 0; n < blockSize; ++n)
        {
            chain.core.renderChainSample (left, right);
            sink += left + right;
        }
    benchmark::DoNotOptimize (sink);
    report (state);
}
BENCHMARK (BM_AllKeysHeldThroughTheChain);

// Without pickup feedback: the engine renders 256-sample slices, then the pipelined chain
// processes each slice.
void BM_AllKeysHeldThenPipelinedChain (benchmark::State& state)
{
    const ScopedFlushDenormals flushDenormals;
    const auto held = engineWithAllKeysStruck();
    auto& engine = *held;
    PipelinedChain pipelined;
    for (int n = 0; n < 44100; ++n) // past the attack
        engine.renderSample();

    constexpr int slice = 256;
    std::vector<float> mono (slice), left (slice), right (slice);
    float sink = 0.0f;
    for (auto _ : state)
    {
        for (int done = 0; done < blockSize; done += slice)
        {
            const int count = std::min (slice, blockSize - done);
            for (int n = 0; n < count; ++n)
                mono[(size_t) n] = engine.renderSample();
            pipelined.process (mono.data(), left.data(), right.data(), count);
            sink += left[0] + right[0];
        }
    }
    benchmark::DoNotOptimize (sink);
    report (state);
}
BENCHMARK (BM_AllKeysHeldThenPipelinedChain);
} // namespace
