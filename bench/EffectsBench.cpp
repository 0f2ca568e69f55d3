// Effect benchmarks: each effect alone, the whole chain alone, and the string model with
// all sixty keys held followed by the chain. Counters as in EngineBench.cpp: real-time
// factor (rendered seconds per wall second, 44,100 Hz) and seconds per sample. Denormals
// are flushed, as a host does for the audio thread.

#include "ClaviEngine.h"
#include "EffectChain.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#if defined(__SSE__) || defined(_M_X64)
    #include <xmmintrin.h>
#endif

namespace
{
constexpr int blockSize = 4410; // 100 ms
constexpr float sampleRate = 44100.0f;

void flushDenormals()
{
#if defined(__SSE__) || defined(_M_X64)
    _mm_setcsr (_mm_getcsr() | 0x8040); // flush-to-zero and denormals-are-zero
#endif
}

void report (benchmark::State& state)
{
    const double samples = (double) state.iterations() * blockSize;
    state.counters["realtime_x"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
    state.counters["s_per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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

// Every effect in, at middling settings.
void setUpChain (EffectChain& chain)
{
    chain.wah.setEnabled (true);
    chain.wah.setMode (1);
    chain.amp.setEnabled (true);
    chain.amp.setDrive (0.5f);
    chain.phaser.setRate (2.0f);
    chain.phaser.setDepth (0.7f);
    chain.delay.setLevel (0.5f);
    chain.delay.setTime (0.6f);
    chain.delay.setFeedback (0.5f);
    chain.delay.setSpread (0.5f);
    chain.reverb.setWetLevel (0.3f);
    chain.reverb.setFeedback (0.6f);
}

// Runs process(x) -> float over the noise block each iteration.
template <typename Process>
void runOverNoise (benchmark::State& state, Process&& process)
{
    flushDenormals();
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
    runOverNoise (state, [&] (float x) {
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
    runOverNoise (state, [&] (float x) {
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
    runOverNoise (state, [&] (float x) {
        float left = x, right = x;
        reverb.process (left, right);
        return left + right;
    });
}
BENCHMARK (BM_StereoReverb);

void BM_EffectChain (benchmark::State& state)
{
    EffectChain chain (sampleRate);
    setUpChain (chain);
    runOverNoise (state, [&] (float x) {
        float left, right;
        chain.process (x, nullptr, left, right);
        return left + right;
    });
}
BENCHMARK (BM_EffectChain);

// The string model with all sixty keys held (as BM_AllKeysHeld), then the whole chain,
// with the pickup feedback path active as in the instrument.
void BM_AllKeysHeldThroughTheChain (benchmark::State& state)
{
    flushDenormals();
    auto folder = std::filesystem::temp_directory_path() / "velmora-bench";
    std::filesystem::create_directories (folder);
    ClaviEngine engine (sampleRate, 440.0f, folder);
    EffectChain chain (sampleRate);
    setUpChain (chain);
    chain.pickupFeedback = 0.025f;
    for (int key = 41; key <= 100; ++key)
        engine.noteOn (key, 127);
    float left = 0.0f, right = 0.0f;
    for (int n = 0; n < 44100; ++n) // past the attack
        chain.process (engine.renderSample(), &engine, left, right);

    float sink = 0.0f;
    for (auto _ : state)
        for (int n = 0; n < blockSize; ++n)
        {
            chain.process (engine.renderSample(), &engine, left, right);
            sink += left + right;
        }
    benchmark::DoNotOptimize (sink);
    report (state);
}
BENCHMARK (BM_AllKeysHeldThroughTheChain);
} // namespace
