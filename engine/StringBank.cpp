#include "StringBank.h"

#include "DelayLine.h"
#include "RampEnvelope.h"
#include "StringWaveguide.h"

#include <algorithm>

static_assert (StringBank::envelopeIdle == RampEnvelope::idle &&
                   StringBank::envelopeAttack == RampEnvelope::attack &&
                   StringBank::envelopeRelease == RampEnvelope::release,
               "the vector passes step the envelopes by these states");

std::size_t StringBank::memoryNeeded (const StringWaveguide& string, const DelayLine& comb)
{
    return (std::size_t) string.capacity + 1 + (std::size_t) comb.capacity + 1;
}

void StringBank::attach (int i, const StringWaveguide& string, const RampEnvelope& envelope,
                         const DelayLine& comb, float floor, float* block, int offset)
{
    origin = block;
    memoryOffset[i] = offset;
    memory[i] = block + offset;
    capacity[i] = string.capacity;
    write[i] = 0;
    nominalDelay[i] = string.nominalDelay;
    currentDelay[i] = string.currentDelay;
    interpolatorState[i] = 0.0f;
    lossPole[i] = string.lossPole;
    lossComplement[i] = string.lossComplement;
    lossState[i] = 0.0f;
    loopGain[i] = string.loopGain;

    envelopeState[i] = envelope.state;
    envelopeValue[i] = envelope.value;
    attackStep[i] = envelope.attackStep;
    releaseStep[i] = envelope.releaseStep;
    peak[i] = envelope.peak;

    combOffset[i] = offset + string.capacity + 1;
    combMemory[i] = block + combOffset[i];
    combCapacity[i] = comb.capacity;
    combLength[i] = comb.length;
    combWrite[i] = 0;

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
