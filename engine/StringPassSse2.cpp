// The strings' pass for any x86-64 processor (and the plain form of the pass elsewhere):
// one string at a time for everything but the dispersion, which DispersionBank runs
// across strings in loops the compiler vectorises four wide.
#include "DispersionBank.h"
#include "RampEnvelope.h"
#include "StringBank.h"
#include "StringPass.h"

#include <cmath>

namespace
{
// RampEnvelope::stepStrike on string i's row.
float stepStrikeEnvelope (StringBank& bank, int i)
{
    float value = bank.envelopeValue[i];
    if (bank.envelopeState[i] == RampEnvelope::attack)
    {
        value += bank.attackStep[i];
        if (value >= bank.peak[i])
            bank.envelopeState[i] = RampEnvelope::release;
    }
    else if (bank.envelopeState[i] == RampEnvelope::release)
    {
        value -= bank.releaseStep[i];
        if (value <= 0.0f)
            bank.envelopeState[i] = RampEnvelope::idle;
    }
    else
    {
        value = 0.0f;
    }
    bank.envelopeValue[i] = value;
    return value;
}

// DelayLine::push then DelayLine::front on comb i: v minus the strike signal of
// length - 1 samples before. A comb that holds nothing but +0 and is pushed +0 stands still
// (StringBank::combQuietSamples).
float combStrike (StringBank& bank, int i, float x, bool startedIdle)
{
    const int quiet = bank.combQuietSamples[i];
    if (quiet >= bank.combLength[i])
        return 0.0f; // x is +0 here: the envelope has been idle for the comb's length
    bank.combQuietSamples[i] = startedIdle ? (quiet < StringBank::countLimit ? quiet + 1 : quiet) : 0;
    float* memory = bank.combMemory[i];
    memory[bank.combWrite[i]] = x;
    if (++bank.combWrite[i] >= bank.combLength[i])
        bank.combWrite[i] = 0;
    return x - memory[bank.combWrite[i]];
}

// StringWaveguide::readInterpolated on string i.
float readInterpolated (StringBank& bank, int i)
{
    const int capacity = bank.capacity[i];
    float readPosition = (float) bank.write[i] - bank.currentDelay[i];
    if (readPosition < 0.0f)
        readPosition += (float) capacity;

    int k = (int) readPosition;
    const float fraction = readPosition - (float) k;
    if (k >= capacity)
        k -= capacity;
    int k1 = k - 1;
    if (k1 < 0)
        k1 += capacity;

    const float* memory = bank.memory[i];
    const float y = (memory[k] - bank.interpolatorState[i]) * fraction + memory[k1];
    bank.interpolatorState[i] = y;
    return y;
}

// StringWaveguide::writeBack on string i.
void writeBack (StringBank& bank, int i, float y, float input)
{
    const float loss = y * bank.lossComplement[i] + bank.lossPole[i] * bank.lossState[i];
    bank.lossState[i] = loss;
    bank.memory[i][bank.write[i]] = loss * bank.loopGain[i] + input;
    if (++bank.write[i] >= bank.capacity[i])
        bank.write[i] = 0;
}
} // namespace

void runStringPassSse2 (StringPass& pass)
{
    StringBank& bank = *pass.bank;
    DispersionBank& dispersion = *pass.dispersion;
    const float b = pass.strikeNoise;

    // Strike signal and fractional read of each sounding string, from the top string down.
    int active[numClaviStrings];
    float strikeSignal[numClaviStrings];
    int activeCount = 0;
    for (int i = numClaviStrings - 1; i >= 0; --i)
    {
        if (!pass.noteActive[i])
            continue;
        const bool startedIdle = bank.envelopeState[i] == RampEnvelope::idle;
        const float e = stepStrikeEnvelope (bank, i);
        strikeSignal[i] = combStrike (bank, i, e * b + e, startedIdle);
        dispersion.value[i] = readInterpolated (bank, i);
        active[activeCount++] = i;
    }

    pass.strikeSum = 0.0f;
    pass.stringSum = 0.0f;
    pass.ended = 0;
    if (activeCount == 0)
        return;

    // Silent strings between the sounding ones run along on zero input and zero states.
    for (int k = 1; k < activeCount; ++k)
        for (int i = active[k] + 1; i < active[k - 1]; ++i)
            dispersion.value[i] = 0.0f;
    dispersion.run (active[activeCount - 1], active[0]);

    float strikeSum = 0.0f, stringSum = 0.0f;
    for (int k = 0; k < activeCount; ++k)
    {
        const int i = active[k];
        const float y = dispersion.value[i];
        writeBack (bank, i, y, strikeSignal[i] + pass.couplingSignal);
        strikeSum += strikeSignal[i];
        stringSum += y;
        if (pass.samplesSinceStrike[i] < StringBank::countLimit)
            ++pass.samplesSinceStrike[i];
        if (!pass.noteReleased[i])
            continue;

        // Release: the pitch sinks towards its floor and a peak follower decides when the
        // string has died away.
        if (pass.glideOffset[i] > bank.glideFloor[i])
        {
            pass.glideOffset[i] -= pass.glideRate;
            bank.currentDelay[i] =
                (1.0f - (pass.glideOffset[i] + pass.pitchBendOffset + pass.aftertouchOffset)) *
                bank.nominalDelay[i];
        }
        const float magnitude = std::abs (y);
        const float f = (pass.releaseFollower[i] - magnitude) * pass.followerDecay + magnitude;
        pass.releaseFollower[i] = f;

        // The follower alone would end a low string released straight after its strike
        // before the strike has even come round the loop (the string's first output comes
        // after one delay length, longer than the follower's 15 ms on the lowest keys). So
        // a string also waits for its strike envelope to finish and for two trips round
        // its loop.
        if (f < 0.001f && bank.envelopeState[i] == RampEnvelope::idle &&
            (float) pass.samplesSinceStrike[i] > 2.0f * bank.nominalDelay[i])
            pass.ended |= std::uint64_t (1) << i;
    }
    pass.strikeSum = strikeSum;
    pass.stringSum = stringSum;
}
