#pragma once

#include "StringDispersionTable.h"

#include <cstddef>

struct StringWaveguide;
struct DelayLine;
struct RampEnvelope;

// What the engine's sixty strings change or read every sample, laid out string by string
// in rows ([field][string]) so that one step of many strings is one vector operation: the
// delay-line read and write-back of each string, its loss filter, its strike envelope and
// its strike comb. The delay memories of all strings and combs lie in one block (owned by
// the engine), so that each is reached by a 32-bit offset from the block's start and one
// vector of offsets reaches many of them in one instruction.
//
// Each string's arithmetic is exactly that of StringWaveguide, RampEnvelope and DelayLine
// in the same order; only the layout differs, so a render does not change by a bit.
//
// While the engine renders, this is the only home of these values: the engine's
// StringWaveguide, RampEnvelope and DelayLine objects keep the tuning and serve the tuning
// simulation, not the playing state.
//
// The header holds data and out-of-line declarations only: the vector passes include it in
// units built for wider instruction sets, and an inline function here could be emitted
// there and then chosen by the linker for every caller.
struct StringBank
{
    static constexpr int stride = 64;             // strings per row, padded to whole vectors
    static constexpr int countLimit = 0x3fffffff; // counts of samples saturate here

    // Delay line and loss filter (StringWaveguide).
    alignas (64) float* memory[stride] = {};    // capacity + 1 values; null past the last string
    alignas (64) int memoryOffset[stride] = {}; // of memory[i] from `origin`, in floats
    alignas (64) int capacity[stride] = {};
    alignas (64) int write[stride] = {};
    alignas (64) float nominalDelay[stride] = {};
    alignas (64) float currentDelay[stride] = {};
    alignas (64) float interpolatorState[stride] = {};
    alignas (64) float lossPole[stride] = {};
    alignas (64) float lossComplement[stride] = {};
    alignas (64) float lossState[stride] = {};
    alignas (64) float loopGain[stride] = {};

    // Strike envelope (RampEnvelope, strike rule), with RampEnvelope's states.
    static constexpr int envelopeIdle = 0, envelopeAttack = 1, envelopeRelease = 2;
    alignas (64) int envelopeState[stride] = {};
    alignas (64) float envelopeValue[stride] = {};
    alignas (64) float attackStep[stride] = {};
    alignas (64) float releaseStep[stride] = {};
    alignas (64) float peak[stride] = {};

    // Strike comb (DelayLine used as a comb).
    alignas (64) float* combMemory[stride] = {}; // comb capacity + 1 values
    alignas (64) int combOffset[stride] = {};
    alignas (64) int combLength[stride] = {};
    alignas (64) int combWrite[stride] = {};
    // Samples in a row whose strike envelope started idle (and so pushed exactly +0),
    // saturating. From combLength on the comb holds nothing but +0 and gives +0: it then
    // stands still (its write position no longer moves; with nothing but zeros in it, where
    // it stands makes no difference to what it gives once a new strike starts).
    alignas (64) int combQuietSamples[stride] = {};

    // The lowest offset a released string's pitch glides to (fixed per string).
    alignas (64) float glideFloor[stride] = {};

    // What string i takes from the block of memories: its delay memory, then its comb's.
    // Construction only.
    static std::size_t memoryNeeded (const StringWaveguide& string, const DelayLine& comb);

    // Takes over string i's tuning, settings and state (the memories start zeroed) with
    // its memories at `offset` in the block at `block` (memoryNeeded values).
    void attach (int i, const StringWaveguide& string, const RampEnvelope& envelope, const DelayLine& comb,
                 float floor, float* block, int offset);

    // Comb i's new length; zeroes its memory and puts its write position back to 0.
    void setCombLength (int i, int length);

    // Zeroes string i's delay memory and filter states (StringWaveguide::clear).
    void clearString (int i);

    // Restarts strike envelope i (RampEnvelope::start).
    void startEnvelope (int i);

    void setLossPole (int i, float pole);

    // The memory sizes attach() found; setCombLength never exceeds them.
    int combCapacity[stride] = {};

    float* origin = nullptr; // the start of the block of memories
};
