// String-model benchmarks: real-time factor (rendered seconds per wall second) and
// nanoseconds per sample. Denormals are flushed, as a host does for the audio thread.
#include "BenchSupport.h"
#include "ClaviEngine.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void report (benchmark::State& state, float sampleRate, long long samples)
{
    state.counters["realtime_x"] =
        benchmark::Counter ((double) samples / sampleRate, benchmark::Counter::kIsRate);
    state.counters["s_per_sample"] =
        benchmark::Counter ((double) samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

constexpr int blockSize = 4410; // 100 ms at 44,100 Hz

// The strings' path named by the benchmark's argument (0 SSE2, 1 AVX2, 2 AVX-512, 3 AVX2
// with loads, 4 AVX-512 with loads: StringPath), or false when this processor lacks it (the
// benchmark is then skipped).
bool useArgumentInstructionSet (benchmark::State& state, ClaviEngine& engine)
{
    if (engine.useStringPath ((StringPath) state.range (0)))
        return true;
    state.SkipWithError ("the processor lacks this instruction set");
    return false;
}

// keys: first and last key held; restrike: strike them again every 100 ms.
void renderKeys (benchmark::State& state, int firstKey, int lastKey, bool restrike)
{
    const ScopedFlushDenormals flushDenormals;
    const float rate = 44100.0f;
    ClaviEngine engine (rate, 440.0f, cacheFolder());
    if (!useArgumentInstructionSet (state, engine))
        return;
    for (int key = firstKey; key <= lastKey; ++key)
        engine.noteOn (key, 127);
    for (int n = 0; n < 44100; ++n) // past the attack
        engine.renderSample();

    long long samples = 0;
    float sink = 0.0f;
    for (auto _ : state)
    {
        if (restrike)
            for (int key = firstKey; key <= lastKey; ++key)
                engine.noteOn (key, 127);
        for (int n = 0; n < blockSize; ++n)
            sink += engine.renderSample();
        samples += blockSize;
    }
    benchmark::DoNotOptimize (sink);
    report (state, rate, samples);
}

void BM_IdleEngine (benchmark::State& state)
{
    renderKeys (state, 0, -1, false);
}

void BM_AllKeysHeld (benchmark::State& state)
{
    renderKeys (state, 41, 100, false);
}

void BM_AllKeysRestruckEvery100ms (benchmark::State& state)
{
    renderKeys (state, 41, 100, true);
}

void BM_Key41Alone (benchmark::State& state)
{
    renderKeys (state, 41, 41, false);
}

void BM_Key100Alone (benchmark::State& state)
{
    renderKeys (state, 100, 100, false);
}

// The rebuild of every string's adjustment, on one thread and on the pool the
// constructor uses (args: model rate, threads; 0 threads means the constructor's pool).
void BM_TuningRebuild (benchmark::State& state)
{
    const ScopedFlushDenormals flushDenormals;
    const auto rate = (float) state.range (0);
    const auto threads =
        state.range (1) > 0 ? (int) state.range (1) : ClaviEngine::defaultTuningThreadCount();
    ClaviEngine engine (rate, 440.0f, std::filesystem::path());

    for (auto _ : state)
    {
        engine.rebuildTuning (threads);
        benchmark::DoNotOptimize (engine.tuningData.adjust[0]);
    }

    state.counters["threads"] = threads;
}
} // namespace

// Each string benchmark once per path of the strings: /0 SSE2, /1 AVX2, /2 AVX-512,
// /3 AVX2 with loads, /4 AVX-512 with loads.
BENCHMARK (BM_IdleEngine)->DenseRange (0, numStringPaths - 1);
BENCHMARK (BM_AllKeysHeld)->DenseRange (0, numStringPaths - 1);
BENCHMARK (BM_AllKeysRestruckEvery100ms)->DenseRange (0, numStringPaths - 1);
BENCHMARK (BM_Key41Alone)->DenseRange (0, numStringPaths - 1);
BENCHMARK (BM_Key100Alone)->DenseRange (0, numStringPaths - 1);
BENCHMARK (BM_TuningRebuild)
    ->Args ({44100, 1})
    ->Args ({44100, 0})
    ->Args ({48000, 1})
    ->Args ({48000, 0})
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);
