#pragma once

#include <cstdint>

struct StringBank;
class DispersionBank;

// The instruction sets the strings' per-sample pass is built for. Every one performs the
// same IEEE operations in the same order on each string (no fused multiply-add anywhere),
// so all of them render the same samples to the bit; they differ only in how many strings
// one instruction carries and how (AVX-512's masks and scatters on eight strings).
enum class InstructionSet
{
    sse2,
    avx2,
    avx512
};

// One sample of every sounding string: strike envelope and comb, fractional read,
// dispersion, loss filter and write-back, the release glide and follower. The engine
// fills the inputs, runs the pass and reads the outputs. Rows indexed by string hold
// StringBank::stride values.
struct StringPass
{
    // Set once by the engine.
    StringBank* bank = nullptr;
    DispersionBank* dispersion = nullptr;
    const bool* noteActive = nullptr;   // by string
    const bool* noteReleased = nullptr; // by string
    float* glideOffset = nullptr;
    float* releaseFollower = nullptr;
    int* samplesSinceStrike = nullptr;
    float glideRate = 0.0f;
    float followerDecay = 0.0f;

    // Inputs of this sample.
    float strikeNoise = 0.0f; // the band-passed noise that modulates every strike
    float couplingSignal = 0.0f;
    float pitchBendOffset = 0.0f;
    float aftertouchOffset = 0.0f;

    // Outputs of this sample: the strike signals and the string outputs summed from the
    // top string down, and the released strings that have died away (bit i: string i),
    // which the engine then clears.
    float strikeSum = 0.0f;
    float stringSum = 0.0f;
    std::uint64_t ended = 0;
};

using StringPassFunction = void (*) (StringPass&);

// The ways the strings' pass can run: an instruction set, and for the wide ones how each
// string's own memories (delay line and strike comb) are reached and the rows written.
// Every path renders the same bits; which one is fastest depends on the processor. The
// first three keep the numbers the instruction sets have.
enum class StringPath
{
    sse2,
    avx2,        // gathers; masked stores
    avx512,      // gathers and scatters; masked stores
    avx2Loads,   // one load per lane put together in registers, one store per lane; rows
                 // written whole (a blend with what they held) instead of masked stores
    avx512Loads, // one load and one store per lane; masked stores
};
constexpr int numStringPaths = 5;

InstructionSet instructionSetOf (StringPath path);

// The path's name as the render tool and the benchmarks' README write it ("avx2-loads").
const char* nameOf (StringPath path);

// Whether this processor (and its operating system) runs the set.
bool isSupported (InstructionSet set);
bool isSupported (StringPath path);

// The widest supported set, found once per process on first use, within the limit below.
InstructionSet widestSupportedInstructionSet();

// The path of `set` for processors whose gathers, scatters and vector masked stores are
// slow (`slowGathers`: broken into many micro-operations, as on AMD's cores) or fast.
StringPath fastestPathOf (InstructionSet set, bool slowGathers);

// Whether the processor that makes `vendor` (CPUID's twelve-character name) breaks gathers
// and the AVX2 masked stores into many micro-operations. And for this processor.
bool hasSlowGathers (const char* vendor);
bool processorHasSlowGathers();

// The path new engines take: the one forced below, else the fastest of the widest
// supported set for this processor (fastestPathOf).
StringPath chosenStringPath();

// Engines built from now on take `path`, and every other wide loop at most its set: the
// render tool renders each path of the whole instrument with it, whose engines are built
// out of its reach. False (and nothing changed) for a path this processor cannot run.
// Any thread.
bool forceStringPath (StringPath path);

// Back to the processor's own choice (tests that forced a path).
void stopForcingStringPath();

// The pass built for `path`; the SSE2 pass for a path this build or processor does not have.
StringPassFunction stringPassFor (StringPath path);

// Of the builds of one function for each set, the one for `set`: the SSE2 build for a set
// the processor cannot run.
template<class Function>
Function forInstructionSet (InstructionSet set, Function sse2, Function avx2, Function avx512)
{
    if (!isSupported (set))
        return sse2;
    switch (set)
    {
        case InstructionSet::avx2:
            return avx2;
        case InstructionSet::avx512:
            return avx512;
        case InstructionSet::sse2:
            break;
    }
    return sse2;
}

// Compilers that build a function for a wider set by a target attribute on it, as the
// effects' stretches are built (EffectPath.cpp, StereoDelay.cpp, StereoReverb.cpp).
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define VELMORA_TARGET_ATTRIBUTES 1
#endif

// AVX-512 at 256-bit vectors, for loops whose runs are too short to fill 512-bit ones:
// GCC takes that preference in the target attribute; clang has no such attribute and
// rejects it, so it gets the plain set. The width changes no result, only the speed.
#if defined(__clang__)
#define VELMORA_AVX512_SHORT_RUNS "avx512f,avx512vl"
#else
#define VELMORA_AVX512_SHORT_RUNS "avx512f,avx512vl,prefer-vector-width=256"
#endif

// The passes themselves, one per unit built for its instruction set. audio thread
void runStringPassSse2 (StringPass& pass);
void runStringPassAvx2 (StringPass& pass);
void runStringPassAvx512 (StringPass& pass);
void runStringPassAvx2Loads (StringPass& pass);
void runStringPassAvx512Loads (StringPass& pass);
