#include "StringBank.h"

#include "DelayLine.h"
#include "RampEnvelope.h"
#include "StringWaveguide.h"

#include <algorithm>
#include <cstdint>
#include <limits>

void StringBank::attach (int i, const StringWaveguide& string, const RampEnvelope& envelope,
                         const DelayLine& comb, float floor)
{
    // The memories are never resized after construction, so these pointers stay valid for
    // the engine's life.
    memory[i] = const_cast<float*> (string.buffer.data());
    capacity[i] = string.capacity;
    write[i] = string.write;
    nominalDelay[i] = string.nominalDelay;
    currentDelay[i] = string.currentDelay;
    interpolatorState[i] = string.interpolatorState;
    lossPole[i] = string.lossPole;
    lossComplement[i] = string.lossComplement;
    lossState[i] = string.lossState;
    loopGain[i] = string.loopGain;

    envelopeState[i] = envelope.state;
    envelopeValue[i] = envelope.value;
    attackStep[i] = envelope.attackStep;
    releaseStep[i] = envelope.releaseStep;
    peak[i] = envelope.peak;

    combMemory[i] = const_cast<float*> (comb.buffer.data());
    combCapacity[i] = comb.capacity;
    combLength[i] = comb.length;
    combWrite[i] = comb.write;

    glideFloor[i] = floor;
}

void StringBank::setCombLength (int i, int length)
{
    if (combCapacity[i] < 1)
        return;
    combLength[i] = std::clamp (length, 1, combCapacity[i]);
    std::fill (combMemory[i], combMemory[i] + combCapacity[i] + 1, 0.0f);
    combWrite[i] = 0;
}

void StringBank::clearString (int i)
{
    if (memory[i] != nullptr)
        std::fill (memory[i], memory[i] + capacity[i] + 1, 0.0f);
    write[i] = 0;
    interpolatorState[i] = 0.0f;
    lossState[i] = 0.0f;
}

void StringBank::startEnvelope (int i)
{
    envelopeValue[i] = -attackStep[i];
    envelopeState[i] = RampEnvelope::attack;
    combQuietSamples[i] = 0;
}

void StringBank::setLossPole (int i, float pole)
{
    lossPole[i] = pole;
    lossComplement[i] = 1.0f - pole;
}

void StringBank::locateMemories()
{
    // Addresses compared as numbers: the memories are separate allocations, so their
    // distances are not pointer arithmetic within one array.
    std::uintptr_t lowest = std::numeric_limits<std::uintptr_t>::max(), end = 0;
    const auto include = [&] (const float* memory, int size)
    {
        const auto address = reinterpret_cast<std::uintptr_t> (memory);
        lowest = std::min (lowest, address);
        end = std::max (end, address + (std::uintptr_t) size * sizeof (float));
    };
    for (int i = 0; i < stride; ++i)
    {
        if (memory[i] != nullptr)
            include (memory[i], capacity[i] + 1);
        if (combMemory[i] != nullptr)
            include (combMemory[i], combCapacity[i] + 1);
    }
    offsetsReachEveryMemory = false;
    if (end == 0 || end - lowest > (std::uintptr_t) std::numeric_limits<int>::max())
        return;

    origin = reinterpret_cast<float*> (lowest);
    const auto offsetOf = [lowest] (const float* memory)
    {
        return memory == nullptr
                   ? 0
                   : (int) ((reinterpret_cast<std::uintptr_t> (memory) - lowest) / sizeof (float));
    };
    for (int i = 0; i < stride; ++i)
    {
        memoryOffset[i] = offsetOf (memory[i]);
        combOffset[i] = offsetOf (combMemory[i]);
    }
    offsetsReachEveryMemory = true;
}
