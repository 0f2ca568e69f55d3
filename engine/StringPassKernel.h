#pragma once

// The strings' pass written once for any vector width. A unit built for one instruction
// set defines its `Lanes` (the handful of vector operations below) and instantiates
// runStringPass with it.
//
// Everything here has internal linkage on purpose: each including unit is compiled for a
// different instruction set, and a shared inline function could be emitted by one of them
// and then picked by the linker for callers on processors without that set. For the same
// reason this header calls nothing from other headers but the intrinsics.
//
// Each lane performs exactly the scalar pass's IEEE operations on its string, in the same
// order, with the same comparisons (ordered, so a NaN compares false as in C++), the same
// truncating conversions and no fused multiply-add, so every width renders the same bits.
// Strings that are not sounding are masked out of every store: their state stays as it is.

#include "DispersionBank.h"
#include "StringBank.h"
#include "StringPass.h"

namespace
{
namespace envelope
{
constexpr int idle = 0, attack = 1, release = 2; // RampEnvelope's states
}

// Fewer than this many updates a sample is a follower still well above its end.
constexpr int sampleCountLimit = 0x3fffffff;

template<class Lanes>
struct StringPassKernel
{
    using Float = typename Lanes::Float;
    using Int = typename Lanes::Int;
    using Mask = typename Lanes::Mask;
    static constexpr int width = Lanes::width;
    static constexpr int groups = StringBank::stride / width;

    // Lane values that go through scalar loads and stores (per-string memories).
    alignas (64) int combWritten[StringBank::stride];
    alignas (64) int combRead[StringBank::stride];
    alignas (64) int readAt[StringBank::stride];
    alignas (64) int readBefore[StringBank::stride];
    alignas (64) int writtenAt[StringBank::stride];
    alignas (64) float strike[StringBank::stride];
    alignas (64) float combValue[StringBank::stride];
    alignas (64) float front[StringBank::stride];
    alignas (64) float newer[StringBank::stride];
    alignas (64) float older[StringBank::stride];
    alignas (64) float fraction[StringBank::stride];
    alignas (64) float written[StringBank::stride];

    void run (StringPass& pass)
    {
        StringBank& bank = *pass.bank;
        DispersionBank& dispersion = *pass.dispersion;
        std::uint64_t sounding = 0;
        Mask activeIn[groups], releasedIn[groups];

        const Float zero = Lanes::splat (0.0f);
        const Float b = Lanes::splat (pass.strikeNoise);

        // Strike envelope, strike comb position and read position of every string.
        for (int g = 0; g < groups; ++g)
        {
            const int base = g * width;
            const Mask inUse = Lanes::greaterInt (Lanes::splatInt (numClaviStrings), Lanes::lane (base));
            const Mask active = Lanes::both (Lanes::flagged (pass.noteActive + base), inUse);
            activeIn[g] = active;
            releasedIn[g] = Lanes::both (active, Lanes::flagged (pass.noteReleased + base));
            if (!Lanes::any (active))
            {
                Lanes::store (dispersion.value + base, zero);
                continue;
            }
            sounding |= (std::uint64_t) Lanes::bits (active) << base;

            // RampEnvelope::stepStrike
            const Int state = Lanes::loadInt (bank.envelopeState + base);
            const Float value = Lanes::load (bank.envelopeValue + base);
            const Mask attacking = Lanes::equalInt (state, Lanes::splatInt (envelope::attack));
            const Mask releasing = Lanes::equalInt (state, Lanes::splatInt (envelope::release));
            const Float risen = Lanes::add (value, Lanes::load (bank.attackStep + base));
            const Float fallen = Lanes::sub (value, Lanes::load (bank.releaseStep + base));
            const Float e = Lanes::select (attacking, risen, Lanes::select (releasing, fallen, zero));
            const Mask toRelease =
                Lanes::both (attacking, Lanes::greaterEqual (risen, Lanes::load (bank.peak + base)));
            const Mask toIdle = Lanes::both (releasing, Lanes::lessEqual (fallen, zero));
            const Int nextState =
                Lanes::selectInt (toRelease, Lanes::splatInt (envelope::release),
                                  Lanes::selectInt (toIdle, Lanes::splatInt (envelope::idle), state));
            Lanes::storeMasked (bank.envelopeValue + base, active, e);
            Lanes::storeIntMasked (bank.envelopeState + base, active, nextState);

            // Strike signal into the comb (DelayLine::push, then front).
            const Float v = Lanes::add (Lanes::mul (e, b), e);
            Lanes::store (combValue + base, v);
            const Int combAt = Lanes::loadInt (bank.combWrite + base);
            Int combNext = Lanes::addInt (combAt, Lanes::splatInt (1));
            combNext =
                Lanes::selectInt (Lanes::greaterInt (Lanes::loadInt (bank.combLength + base), combNext),
                                  combNext, Lanes::splatInt (0));
            Lanes::storeInt (combWritten + base, combAt);
            Lanes::storeInt (combRead + base, combNext);
            Lanes::storeIntMasked (bank.combWrite + base, active, combNext);

            // Read position (StringWaveguide::readInterpolated).
            const Int capacity = Lanes::loadInt (bank.capacity + base);
            const Float capacityAsFloat = Lanes::toFloat (capacity);
            Float position = Lanes::sub (Lanes::toFloat (Lanes::loadInt (bank.write + base)),
                                         Lanes::load (bank.currentDelay + base));
            position = Lanes::select (Lanes::less (position, zero), Lanes::add (position, capacityAsFloat),
                                      position);
            Int k = Lanes::truncate (position);
            Lanes::store (fraction + base, Lanes::sub (position, Lanes::toFloat (k)));
            k = Lanes::selectInt (Lanes::greaterInt (capacity, k), k, Lanes::subInt (k, capacity));
            Int k1 = Lanes::subInt (k, Lanes::splatInt (1));
            k1 = Lanes::selectInt (Lanes::greaterInt (Lanes::splatInt (0), k1), Lanes::addInt (k1, capacity),
                                   k1);
            Lanes::storeInt (readAt + base, k);
            Lanes::storeInt (readBefore + base, k1);
        }

        pass.strikeSum = 0.0f;
        pass.stringSum = 0.0f;
        pass.ended = 0;
        if (sounding == 0)
            return;

        // The per-string memories, one string at a time.
        for (std::uint64_t rest = sounding; rest != 0; rest &= rest - 1)
        {
            const int i = __builtin_ctzll (rest);
            float* comb = bank.combMemory[i];
            comb[combWritten[i]] = combValue[i];
            front[i] = comb[combRead[i]];
            const float* memory = bank.memory[i];
            newer[i] = memory[readAt[i]];
            older[i] = memory[readBefore[i]];
        }

        // Strike signals, the interpolated reads and the dispersion chains.
        for (int g = 0; g < groups; ++g)
        {
            const Mask active = activeIn[g];
            if (!Lanes::any (active))
                continue;
            const int base = g * width;
            Lanes::store (strike + base,
                          Lanes::sub (Lanes::load (combValue + base), Lanes::load (front + base)));

            const Float y = Lanes::add (Lanes::mul (Lanes::sub (Lanes::load (newer + base),
                                                                Lanes::load (bank.interpolatorState + base)),
                                                    Lanes::load (fraction + base)),
                                        Lanes::load (older + base));
            Lanes::storeMasked (bank.interpolatorState + base, active, y);

            // Silent strings run along on zero input and zero states, which stay zero.
            Float x = Lanes::select (active, y, zero);
            const Float a = Lanes::load (dispersion.coefficient + base);
            for (int section = 0; section < maxDispersionStages; ++section)
            {
                const int strings = dispersion.stringsInSection[section];
                if (strings <= base)
                    break;
                float* states = dispersion.states[section] + base;
                const Float s = Lanes::load (states);
                const Float m = Lanes::sub (s, Lanes::mul (a, x));
                const Float next = Lanes::add (Lanes::mul (a, m), x);
                if (strings >= base + width)
                {
                    Lanes::store (states, next);
                    x = m;
                }
                else
                {
                    const Mask inSection = Lanes::greaterInt (Lanes::splatInt (strings), Lanes::lane (base));
                    Lanes::storeMasked (states, inSection, next);
                    x = Lanes::select (inSection, m, x);
                }
            }
            Lanes::store (dispersion.value + base, x);
        }

        // Loss filter and write-back, then the release of released strings.
        const Float coupling = Lanes::splat (pass.couplingSignal);
        const Float glideRate = Lanes::splat (pass.glideRate);
        const Float pitchOffset = Lanes::splat (pass.pitchBendOffset);
        const Float pressureOffset = Lanes::splat (pass.aftertouchOffset);
        const Float decay = Lanes::splat (pass.followerDecay);
        const Float one = Lanes::splat (1.0f);
        const Float endLevel = Lanes::splat (0.001f);
        for (int g = 0; g < groups; ++g)
        {
            const Mask active = activeIn[g];
            if (!Lanes::any (active))
                continue;
            const int base = g * width;
            const Float y = Lanes::load (dispersion.value + base);

            // StringWaveguide::writeBack
            const Float loss = Lanes::add (
                Lanes::mul (y, Lanes::load (bank.lossComplement + base)),
                Lanes::mul (Lanes::load (bank.lossPole + base), Lanes::load (bank.lossState + base)));
            Lanes::storeMasked (bank.lossState + base, active, loss);
            const Float input = Lanes::add (Lanes::load (strike + base), coupling);
            Lanes::store (written + base,
                          Lanes::add (Lanes::mul (loss, Lanes::load (bank.loopGain + base)), input));
            const Int at = Lanes::loadInt (bank.write + base);
            Int next = Lanes::addInt (at, Lanes::splatInt (1));
            next = Lanes::selectInt (Lanes::greaterInt (Lanes::loadInt (bank.capacity + base), next), next,
                                     Lanes::splatInt (0));
            Lanes::storeInt (writtenAt + base, at);
            Lanes::storeIntMasked (bank.write + base, active, next);

            Int samples = Lanes::loadInt (pass.samplesSinceStrike + base);
            samples = Lanes::selectInt (Lanes::greaterInt (Lanes::splatInt (sampleCountLimit), samples),
                                        Lanes::addInt (samples, Lanes::splatInt (1)), samples);
            Lanes::storeIntMasked (pass.samplesSinceStrike + base, active, samples);

            const Mask releasing = releasedIn[g];
            if (!Lanes::any (releasing))
                continue;

            // The pitch sinks towards its floor.
            const Float glide = Lanes::load (pass.glideOffset + base);
            const Mask gliding =
                Lanes::both (releasing, Lanes::greater (glide, Lanes::load (bank.glideFloor + base)));
            const Float lowered = Lanes::sub (glide, glideRate);
            Lanes::storeMasked (pass.glideOffset + base, gliding, lowered);
            const Float offset = Lanes::add (Lanes::add (lowered, pitchOffset), pressureOffset);
            const Float nominal = Lanes::load (bank.nominalDelay + base);
            Lanes::storeMasked (bank.currentDelay + base, gliding,
                                Lanes::mul (Lanes::sub (one, offset), nominal));

            // The peak follower; a string ends once it, the strike and two trips round the
            // loop are over.
            const Float magnitude = Lanes::magnitude (y);
            const Float f = Lanes::add (
                Lanes::mul (Lanes::sub (Lanes::load (pass.releaseFollower + base), magnitude), decay),
                magnitude);
            Lanes::storeMasked (pass.releaseFollower + base, releasing, f);
            const Mask quiet = Lanes::both (Lanes::both (releasing, Lanes::less (f, endLevel)),
                                            Lanes::equalInt (Lanes::loadInt (bank.envelopeState + base),
                                                             Lanes::splatInt (envelope::idle)));
            const Mask ended = Lanes::both (
                quiet, Lanes::greater (Lanes::toFloat (samples), Lanes::mul (Lanes::splat (2.0f), nominal)));
            pass.ended |= (std::uint64_t) Lanes::bits (ended) << base;
        }

        // Write-back into the memories and the two sums, strictly from the top string down.
        float strikeSum = 0.0f, stringSum = 0.0f;
        for (std::uint64_t rest = sounding; rest != 0;)
        {
            const int i = 63 - __builtin_clzll (rest);
            rest &= ~(std::uint64_t (1) << i);
            bank.memory[i][writtenAt[i]] = written[i];
            strikeSum += strike[i];
            stringSum += dispersion.value[i];
        }
        pass.strikeSum = strikeSum;
        pass.stringSum = stringSum;
    }
};

template<class Lanes>
void runStringPassWith (StringPass& pass)
{
    StringPassKernel<Lanes> kernel;
    kernel.run (pass);
}
} // namespace
