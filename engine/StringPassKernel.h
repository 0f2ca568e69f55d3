#pragma once

// The strings' pass written once for any vector width. A unit built for one instruction
// set defines its `Lanes` (the handful of vector operations below) and instantiates
// runStringPassWith with it.
//
// Besides arithmetic, a `Lanes` type reads and writes each lane's own memory:
// gather (origin, index, mask) loads origin[index[lane]] for the lanes in the mask (and
// gives 0 in the others), gatherNeighbours does it for two indexes at once (the second
// most often the one after the first), scatter (origin, index, mask, value) stores value[lane] there;
// masked-out lanes never touch memory. The indexes are each memory's offset in the block
// of memories plus the position in it (StringBank). Whether that is done by gather and
// scatter instructions or one lane at a time (loadEightLanes, storeEightLanes) changes no
// value, only the speed, which depends on the processor (StringPath).
//
// Everything here has internal linkage on purpose: each including unit is compiled for a
// different instruction set, and a shared inline function could be emitted by one of them
// and then picked by the linker for callers on processors without that set. For the same
// reason this header calls nothing from other headers but the intrinsics.
//
// Each lane performs exactly the scalar pass's IEEE operations on its string, in the same
// order, with the same comparisons (ordered, so a NaN compares false as in C++), the same
// truncating conversions (InstructionSet.h), so every width renders the same bits.
// Strings that are not sounding are masked out of every store: their state stays as it is.

#include "DispersionBank.h"
#include "StringBank.h"
#include "StringPass.h"

#include <immintrin.h>

namespace
{
// Adds four strings to the two sums, the top one first: lane 0 of `sums` takes the strike
// signals, lane 1 the outputs. The values are taken out of the vectors rather than read
// back one by one from memory, and both sums advance in one instruction per string.
// Lanes 2 and 3 carry values that are never read.
inline __m128 addQuarterDescending (__m128 sums, __m128 strikes, __m128 outputs)
{
    const __m128 low = _mm_unpacklo_ps (strikes, outputs);  // strings 0 and 1, interleaved
    const __m128 high = _mm_unpackhi_ps (strikes, outputs); // strings 2 and 3
    sums = _mm_add_ps (sums, _mm_movehl_ps (high, high));
    sums = _mm_add_ps (sums, high);
    sums = _mm_add_ps (sums, _mm_movehl_ps (low, low));
    return _mm_add_ps (sums, low);
}

// origin[index[lane]] for eight lanes, by one scalar load each put together in a register:
// for processors whose gather instructions are slow. Every index must lie in the block
// (callers send masked-out lanes to 0). The indexes come out of the register, not
// through the stack (no aligned stack moves: tests/checks).
inline __m256 loadEightLanes (const float* origin, __m256i index)
{
    const __m128i low = _mm256_castsi256_si128 (index);
    const __m128i high = _mm256_extracti128_si256 (index, 1);
    return _mm256_setr_ps (origin[_mm_cvtsi128_si32 (low)], origin[_mm_extract_epi32 (low, 1)],
                           origin[_mm_extract_epi32 (low, 2)], origin[_mm_extract_epi32 (low, 3)],
                           origin[_mm_cvtsi128_si32 (high)], origin[_mm_extract_epi32 (high, 1)],
                           origin[_mm_extract_epi32 (high, 2)], origin[_mm_extract_epi32 (high, 3)]);
}

// origin[index[lane]] and origin[index[lane] + 1] for eight lanes, into `first` and
// `second`: one 8-byte load per lane, the pairs then sorted apart in registers. Every
// index and the one after it must lie in the block.
inline void loadEightPairs (const float* origin, __m256i index, __m256& first, __m256& second)
{
    const __m128i low = _mm256_castsi256_si128 (index);
    const __m128i high = _mm256_extracti128_si256 (index, 1);
    const auto pair = [origin] (int at)
    { return _mm_loadl_epi64 (static_cast<const __m128i*> (static_cast<const void*> (origin + at))); };
    const __m128 p01 = _mm_castsi128_ps (
        _mm_unpacklo_epi64 (pair (_mm_cvtsi128_si32 (low)), pair (_mm_extract_epi32 (low, 1))));
    const __m128 p23 = _mm_castsi128_ps (
        _mm_unpacklo_epi64 (pair (_mm_extract_epi32 (low, 2)), pair (_mm_extract_epi32 (low, 3))));
    const __m128 p45 = _mm_castsi128_ps (
        _mm_unpacklo_epi64 (pair (_mm_cvtsi128_si32 (high)), pair (_mm_extract_epi32 (high, 1))));
    const __m128 p67 = _mm_castsi128_ps (
        _mm_unpacklo_epi64 (pair (_mm_extract_epi32 (high, 2)), pair (_mm_extract_epi32 (high, 3))));
    first = _mm256_set_m128 (_mm_shuffle_ps (p45, p67, _MM_SHUFFLE (2, 0, 2, 0)),
                             _mm_shuffle_ps (p01, p23, _MM_SHUFFLE (2, 0, 2, 0)));
    second = _mm256_set_m128 (_mm_shuffle_ps (p45, p67, _MM_SHUFFLE (3, 1, 3, 1)),
                              _mm_shuffle_ps (p01, p23, _MM_SHUFFLE (3, 1, 3, 1)));
}

// value[lane] to origin[index[lane]] for the lanes set in laneBits, lane 0 first, by one
// scalar store each: for processors without scatters or with slow ones.
inline void storeEightLanes (float* origin, __m256i index, __m256 value, unsigned laneBits)
{
    const __m128i low = _mm256_castsi256_si128 (index);
    const __m128i high = _mm256_extracti128_si256 (index, 1);
    const __m128 lowValues = _mm256_castps256_ps128 (value);
    const __m128 highValues = _mm256_extractf128_ps (value, 1);
    if ((laneBits & 0x01u) != 0)
        origin[_mm_cvtsi128_si32 (low)] = _mm_cvtss_f32 (lowValues);
    if ((laneBits & 0x02u) != 0)
        origin[_mm_extract_epi32 (low, 1)] = _mm_cvtss_f32 (_mm_movehdup_ps (lowValues));
    if ((laneBits & 0x04u) != 0)
        origin[_mm_extract_epi32 (low, 2)] = _mm_cvtss_f32 (_mm_movehl_ps (lowValues, lowValues));
    if ((laneBits & 0x08u) != 0)
        origin[_mm_extract_epi32 (low, 3)] =
            _mm_cvtss_f32 (_mm_shuffle_ps (lowValues, lowValues, _MM_SHUFFLE (3, 3, 3, 3)));
    if ((laneBits & 0x10u) != 0)
        origin[_mm_cvtsi128_si32 (high)] = _mm_cvtss_f32 (highValues);
    if ((laneBits & 0x20u) != 0)
        origin[_mm_extract_epi32 (high, 1)] = _mm_cvtss_f32 (_mm_movehdup_ps (highValues));
    if ((laneBits & 0x40u) != 0)
        origin[_mm_extract_epi32 (high, 2)] = _mm_cvtss_f32 (_mm_movehl_ps (highValues, highValues));
    if ((laneBits & 0x80u) != 0)
        origin[_mm_extract_epi32 (high, 3)] =
            _mm_cvtss_f32 (_mm_shuffle_ps (highValues, highValues, _MM_SHUFFLE (3, 3, 3, 3)));
}

template<class Lanes>
struct StringPassKernel
{
    using Float = typename Lanes::Float;
    using Int = typename Lanes::Int;
    using Mask = typename Lanes::Mask;
    static constexpr int width = Lanes::width;
    static constexpr int groups = StringBank::stride / width;
    // Groups whose lowest string has more dispersion sections than this run first.
    static constexpr int longChain = 8;

    // This sample's strike signals and string outputs, -0 for silent strings: adding -0
    // changes no sum by a bit, so the sums can run over whole groups of strings.
    alignas (64) float strike[StringBank::stride];
    alignas (64) float output[StringBank::stride];

    void run (StringPass& pass)
    {
        // Each group of strings is independent of the others, and every group first runs
        // up to its string outputs. The lowest strings have the longest dispersion chains
        // (eighteen dependent sections): their groups go first, so that the processor works
        // on the rest meanwhile. The others follow from the top down, so that the outputs
        // the sums need first are ready first.
        Mask active[groups];
        int g = 0;
        for (; g < groups && pass.dispersion->sectionsOfString[g * width] > longChain; ++g)
            active[g] = runToOutput (pass, g);
        for (int rest = groups - 1; rest >= g; --rest)
            active[rest] = runToOutput (pass, rest);

        // Then, from the top group down, the two sums (strictly from the top string down,
        // one addition after the other: the sample's longest chain, so it must start as
        // early as it can) and the write-back. Silent groups hold only -0.
        __m128 sums = _mm_setzero_ps(); // the strike sum in lane 0, the string sum in lane 1
        std::uint64_t ended = 0;
        for (g = groups - 1; g >= 0; --g)
        {
            if (!Lanes::any (active[g]))
                continue;
            const int base = g * width;
            sums = Lanes::addDescending (sums, Lanes::load (strike + base), Lanes::load (output + base));
            ended |= (std::uint64_t) writeBack (pass, g, active[g]) << base;
        }
        pass.strikeSum = _mm_cvtss_f32 (sums);
        pass.stringSum = _mm_cvtss_f32 (_mm_shuffle_ps (sums, sums, _MM_SHUFFLE (1, 1, 1, 1)));
        pass.ended = ended;
    }

    // Strike envelope, strike comb, fractional read and dispersion of group g, into
    // `strike` and `output`; returns the group's sounding strings.
    Mask runToOutput (StringPass& pass, int g)
    {
        DispersionBank& dispersion = *pass.dispersion;
        const Float negativeZero = Lanes::splat (-0.0f);
        const Float b = Lanes::splat (pass.strikeNoise);
        StringBank& bank = *pass.bank;
        const int base = g * width;
        const Float zero = Lanes::splat (0.0f);
        const Int noInt = Lanes::splatInt (0);
        const Int oneInt = Lanes::splatInt (1);

        const Mask inUse = Lanes::greaterInt (Lanes::splatInt (numClaviStrings), Lanes::lane (base));
        const Mask active = Lanes::both (Lanes::flagged (pass.noteActive + base), inUse);
        if (!Lanes::any (active))
            return active;

        // RampEnvelope::stepStrike
        const Int state = Lanes::loadInt (bank.envelopeState + base);
        const Float value = Lanes::load (bank.envelopeValue + base);
        const Mask attacking = Lanes::equalInt (state, Lanes::splatInt (StringBank::envelopeAttack));
        const Mask releasing = Lanes::equalInt (state, Lanes::splatInt (StringBank::envelopeRelease));
        const Float risen = Lanes::add (value, Lanes::load (bank.attackStep + base));
        const Float fallen = Lanes::sub (value, Lanes::load (bank.releaseStep + base));
        const Float e = Lanes::select (attacking, risen, Lanes::select (releasing, fallen, zero));
        const Mask toRelease =
            Lanes::both (attacking, Lanes::greaterEqual (risen, Lanes::load (bank.peak + base)));
        const Mask toIdle = Lanes::both (releasing, Lanes::lessEqual (fallen, zero));
        const Int nextState =
            Lanes::selectInt (toRelease, Lanes::splatInt (StringBank::envelopeRelease),
                              Lanes::selectInt (toIdle, Lanes::splatInt (StringBank::envelopeIdle), state));
        Lanes::storeMasked (bank.envelopeValue + base, active, e);
        Lanes::storeIntMasked (bank.envelopeState + base, active, nextState);

        // Strike signal through the comb: DelayLine::push, then front. A comb that holds
        // nothing but +0 and is pushed +0 stands still and gives +0.
        Float strikeSignal = zero;
        const Int quiet = Lanes::loadInt (bank.combQuietSamples + base);
        const Int combLength = Lanes::loadInt (bank.combLength + base);
        const Mask moving = Lanes::both (active, Lanes::greaterInt (combLength, quiet));
        if (Lanes::any (moving))
        {
            const Mask startedIdle = Lanes::equalInt (state, Lanes::splatInt (StringBank::envelopeIdle));
            const Int counted =
                Lanes::selectInt (Lanes::greaterInt (Lanes::splatInt (StringBank::countLimit), quiet),
                                  Lanes::addInt (quiet, oneInt), quiet);
            Lanes::storeIntMasked (bank.combQuietSamples + base, moving,
                                   Lanes::selectInt (startedIdle, counted, noInt));

            const Float v = Lanes::add (Lanes::mul (e, b), e);
            const Int combAt = Lanes::loadInt (bank.combWrite + base);
            Int combNext = Lanes::addInt (combAt, oneInt);
            combNext = Lanes::selectInt (Lanes::greaterInt (combLength, combNext), combNext, noInt);
            Lanes::storeIntMasked (bank.combWrite + base, moving, combNext);
            const Int combStart = Lanes::loadInt (bank.combOffset + base);
            Lanes::scatter (bank.origin, Lanes::addInt (combStart, combAt), moving, v);
            strikeSignal = Lanes::select (
                moving,
                Lanes::sub (v, Lanes::gather (bank.origin, Lanes::addInt (combStart, combNext), moving)),
                zero);
        }
        Lanes::store (strike + base, Lanes::select (active, strikeSignal, negativeZero));

        // StringWaveguide::readInterpolated
        const Int capacity = Lanes::loadInt (bank.capacity + base);
        const Int at = Lanes::loadInt (bank.write + base);
        Float position = Lanes::sub (Lanes::toFloat (at), Lanes::load (bank.currentDelay + base));
        position = Lanes::select (Lanes::less (position, zero),
                                  Lanes::add (position, Lanes::toFloat (capacity)), position);
        Int k = Lanes::truncate (position);
        const Float fraction = Lanes::sub (position, Lanes::toFloat (k));
        k = Lanes::selectInt (Lanes::greaterInt (capacity, k), k, Lanes::subInt (k, capacity));
        Int k1 = Lanes::subInt (k, oneInt);
        k1 = Lanes::selectInt (Lanes::greaterInt (noInt, k1), Lanes::addInt (k1, capacity), k1);
        const Int start = Lanes::loadInt (bank.memoryOffset + base);
        Float older, newer;
        Lanes::gatherNeighbours (bank.origin, Lanes::addInt (start, k1), Lanes::addInt (start, k), active,
                                 older, newer);
        const Float read = Lanes::add (
            Lanes::mul (Lanes::sub (newer, Lanes::load (bank.interpolatorState + base)), fraction), older);
        Lanes::storeMasked (bank.interpolatorState + base, active, read);

        // The dispersion chain, section by section. Silent strings run along on zero
        // input and zero states, which stay zero.
        Float y = Lanes::select (active, read, zero);
        const Float a = Lanes::load (dispersion.coefficient + base);
        // Every string of the group has the first `shared` sections (the top one has the
        // fewest), the bottom one has `longest`.
        const int shared = dispersion.sectionsOfString[base + width - 1];
        const int longest = dispersion.sectionsOfString[base];
        int section = 0;
        for (; section < shared; ++section)
        {
            float* states = dispersion.states[section] + base;
            const Float m = Lanes::sub (Lanes::load (states), Lanes::mul (a, y));
            Lanes::store (states, Lanes::add (Lanes::mul (a, m), y));
            y = m;
        }
        const Int sections = Lanes::loadInt (dispersion.sectionsOfString + base);
        for (; section < longest; ++section)
        {
            float* states = dispersion.states[section] + base;
            const Mask inSection = Lanes::greaterInt (sections, Lanes::splatInt (section));
            const Float m = Lanes::sub (Lanes::load (states), Lanes::mul (a, y));
            Lanes::storeMasked (states, inSection, Lanes::add (Lanes::mul (a, m), y));
            y = Lanes::select (inSection, m, y);
        }
        Lanes::store (output + base, Lanes::select (active, y, negativeZero));
        return active;
    }

    // Loss filter and write-back of group g, then the release of its released strings;
    // returns those that have died away.
    unsigned writeBack (StringPass& pass, int g, Mask active)
    {
        StringBank& bank = *pass.bank;
        const int base = g * width;
        const Int noInt = Lanes::splatInt (0);
        const Int oneInt = Lanes::splatInt (1);
        const Float coupling = Lanes::splat (pass.couplingSignal);
        const Float one = Lanes::splat (1.0f);
        const Float glideRate = Lanes::splat (pass.glideRate);
        const Float pitchOffset = Lanes::splat (pass.pitchBendOffset);
        const Float pressureOffset = Lanes::splat (pass.aftertouchOffset);
        const Float decay = Lanes::splat (pass.followerDecay);
        const Float endLevel = Lanes::splat (0.001f);

        // StringWaveguide::writeBack
        const Float y = Lanes::load (output + base);
        const Float loss =
            Lanes::add (Lanes::mul (y, Lanes::load (bank.lossComplement + base)),
                        Lanes::mul (Lanes::load (bank.lossPole + base), Lanes::load (bank.lossState + base)));
        Lanes::storeMasked (bank.lossState + base, active, loss);
        const Float written = Lanes::add (Lanes::mul (loss, Lanes::load (bank.loopGain + base)),
                                          Lanes::add (Lanes::load (strike + base), coupling));
        const Int at = Lanes::loadInt (bank.write + base);
        Lanes::scatter (bank.origin, Lanes::addInt (Lanes::loadInt (bank.memoryOffset + base), at), active,
                        written);
        Int next = Lanes::addInt (at, oneInt);
        next =
            Lanes::selectInt (Lanes::greaterInt (Lanes::loadInt (bank.capacity + base), next), next, noInt);
        Lanes::storeIntMasked (bank.write + base, active, next);

        Int samples = Lanes::loadInt (pass.samplesSinceStrike + base);
        samples = Lanes::selectInt (Lanes::greaterInt (Lanes::splatInt (StringBank::countLimit), samples),
                                    Lanes::addInt (samples, oneInt), samples);
        Lanes::storeIntMasked (pass.samplesSinceStrike + base, active, samples);

        const Mask released = Lanes::both (active, Lanes::flagged (pass.noteReleased + base));
        if (!Lanes::any (released))
            return 0;

        // The pitch sinks towards its floor.
        const Float glide = Lanes::load (pass.glideOffset + base);
        const Mask gliding =
            Lanes::both (released, Lanes::greater (glide, Lanes::load (bank.glideFloor + base)));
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
            Lanes::mul (Lanes::sub (Lanes::load (pass.releaseFollower + base), magnitude), decay), magnitude);
        Lanes::storeMasked (pass.releaseFollower + base, released, f);
        const Mask silent = Lanes::both (Lanes::both (released, Lanes::less (f, endLevel)),
                                         Lanes::equalInt (Lanes::loadInt (bank.envelopeState + base),
                                                          Lanes::splatInt (StringBank::envelopeIdle)));
        const Mask over = Lanes::both (
            silent, Lanes::greater (Lanes::toFloat (samples), Lanes::mul (Lanes::splat (2.0f), nominal)));
        return Lanes::bits (over);
    }
};

template<class Lanes>
void runStringPassWith (StringPass& pass)
{
    StringPassKernel<Lanes> kernel;
    kernel.run (pass);
}
} // namespace
