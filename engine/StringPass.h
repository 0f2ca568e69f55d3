#pragma once

#include "InstructionSet.h"

#include <cstdint>

struct StringBank;
class DispersionBank;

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

// Whether this processor (and its operating system) runs the path's set.
bool isSupported (StringPath path);

// The path of `set` for processors whose gathers, scatters and vector masked stores are
// slow (`slowGathers`: broken into many micro-operations, as on AMD's cores) or fast.
StringPath fastestPathOf (InstructionSet set, bool slowGathers);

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

// The passes themselves, one per unit built for its instruction set. audio thread
void runStringPassSse2 (StringPass& pass);
void runStringPassAvx2 (StringPass& pass);
void runStringPassAvx512 (StringPass& pass);
void runStringPassAvx2Loads (StringPass& pass);
void runStringPassAvx512Loads (StringPass& pass);
