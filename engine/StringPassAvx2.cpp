// The strings' pass eight strings at a time, built for AVX2 (InstructionSet.h); runs only
// where the processor reports it (StringPass.cpp).
#include "StringPass.h"

#include <immintrin.h>

#include "StringPassKernel.h"

namespace
{
struct Avx2Lanes
{
    static constexpr int width = 8;
    using Float = __m256;
    using Int = __m256i;
    using Mask = __m256; // all bits of a lane set or clear

    static Float load (const float* p) { return _mm256_load_ps (p); }
    static Int loadInt (const int* p)
    {
        return _mm256_load_si256 (static_cast<const __m256i*> (static_cast<const void*> (p)));
    }
    static void store (float* p, Float v) { _mm256_store_ps (p, v); }
    static void storeInt (int* p, Int v)
    {
        _mm256_store_si256 (static_cast<__m256i*> (static_cast<void*> (p)), v);
    }
    static void storeMasked (float* p, Mask m, Float v)
    {
        _mm256_maskstore_ps (p, _mm256_castps_si256 (m), v);
    }
    static void storeIntMasked (int* p, Mask m, Int v)
    {
        _mm256_maskstore_epi32 (p, _mm256_castps_si256 (m), v);
    }

    static Float splat (float x) { return _mm256_set1_ps (x); }
    static Int splatInt (int x) { return _mm256_set1_epi32 (x); }
    static Int lane (int base)
    {
        return _mm256_add_epi32 (_mm256_set1_epi32 (base), _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7));
    }

    static Float add (Float a, Float b) { return _mm256_add_ps (a, b); }
    static Float sub (Float a, Float b) { return _mm256_sub_ps (a, b); }
    static Float mul (Float a, Float b) { return _mm256_mul_ps (a, b); }
    static Int addInt (Int a, Int b) { return _mm256_add_epi32 (a, b); }
    static Int subInt (Int a, Int b) { return _mm256_sub_epi32 (a, b); }
    static Float magnitude (Float a)
    {
        return _mm256_andnot_ps (_mm256_set1_ps (-0.0f), a); // clears the sign, as std::abs does
    }

    static Mask less (Float a, Float b) { return _mm256_cmp_ps (a, b, _CMP_LT_OQ); }
    static Mask lessEqual (Float a, Float b) { return _mm256_cmp_ps (a, b, _CMP_LE_OQ); }
    static Mask greater (Float a, Float b) { return _mm256_cmp_ps (a, b, _CMP_GT_OQ); }
    static Mask greaterEqual (Float a, Float b) { return _mm256_cmp_ps (a, b, _CMP_GE_OQ); }
    static Mask equalInt (Int a, Int b) { return _mm256_castsi256_ps (_mm256_cmpeq_epi32 (a, b)); }
    static Mask greaterInt (Int a, Int b) { return _mm256_castsi256_ps (_mm256_cmpgt_epi32 (a, b)); }

    static Float select (Mask m, Float a, Float b) { return _mm256_blendv_ps (b, a, m); }
    static Int selectInt (Mask m, Int a, Int b)
    {
        return _mm256_castps_si256 (_mm256_blendv_ps (_mm256_castsi256_ps (b), _mm256_castsi256_ps (a), m));
    }
    static Mask both (Mask a, Mask b) { return _mm256_and_ps (a, b); }
    static bool any (Mask m) { return _mm256_movemask_ps (m) != 0; }
    static unsigned bits (Mask m) { return (unsigned) _mm256_movemask_ps (m); }

    static Int truncate (Float a) { return _mm256_cvttps_epi32 (a); }
    static Float toFloat (Int a) { return _mm256_cvtepi32_ps (a); }

    static Float gather (const float* origin, Int index, Mask m)
    {
        return _mm256_mask_i32gather_ps (_mm256_setzero_ps(), origin, index, m, 4);
    }

    static void gatherNeighbours (const float* origin, Int firstIndex, Int secondIndex, Mask m, Float& first,
                                  Float& second)
    {
        second = gather (origin, secondIndex, m);
        first = gather (origin, firstIndex, m);
    }

    // AVX2 has no scatter: one store per lane in the mask, written out for the usual case
    // of a whole group sounding.
    static void scatter (float* origin, Int index, Mask m, Float v)
    {
        alignas (32) int at[width];
        alignas (32) float values[width];
        storeInt (at, index);
        store (values, v);
        const unsigned laneBits = bits (m);
        if (laneBits == (1u << width) - 1)
        {
            for (int lane = 0; lane < width; ++lane)
                origin[at[lane]] = values[lane];
            return;
        }
        for (unsigned rest = laneBits; rest != 0; rest &= rest - 1)
        {
            const int lane = __builtin_ctz (rest);
            origin[at[lane]] = values[lane];
        }
    }

    // The eight strings, the top one first (addQuarterDescending).
    static __m128 addDescending (__m128 sums, Float strikes, Float outputs)
    {
        sums = addQuarterDescending (sums, _mm256_extractf128_ps (strikes, 1),
                                     _mm256_extractf128_ps (outputs, 1));
        return addQuarterDescending (sums, _mm256_castps256_ps128 (strikes),
                                     _mm256_castps256_ps128 (outputs));
    }

    // Lanes whose flag byte is set.
    static Mask flagged (const bool* flags)
    {
        const Int widened = _mm256_cvtepu8_epi32 (
            _mm_loadl_epi64 (static_cast<const __m128i*> (static_cast<const void*> (flags))));
        return _mm256_castsi256_ps (_mm256_cmpgt_epi32 (widened, _mm256_setzero_si256()));
    }
};

// The same eight strings without gathers and masked stores, for processors that break
// both into dozens of micro-operations (StringPath::avx2Loads): each lane's memory by a
// load of its own, and each row written whole, blended with what it held. Every lane ends
// with the values the instructions above would leave.
struct Avx2LoadLanes : Avx2Lanes
{
    static void storeMasked (float* p, Mask m, Float v) { store (p, select (m, v, load (p))); }
    static void storeIntMasked (int* p, Mask m, Int v) { storeInt (p, selectInt (m, v, loadInt (p))); }
    static Float gather (const float* origin, Int index, Mask m)
    {
        const Int inBlock = _mm256_and_si256 (index, _mm256_castps_si256 (m));
        return _mm256_and_ps (loadEightLanes (origin, inBlock), m);
    }
    // The delay line's two neighbours: one 8-byte load per lane, unless a lane's read
    // wraps round the end of its memory this sample (one sample in the memory's length).
    static void gatherNeighbours (const float* origin, Int firstIndex, Int secondIndex, Mask m, Float& first,
                                  Float& second)
    {
        const Int mask = _mm256_castps_si256 (m);
        const Int next =
            _mm256_cmpeq_epi32 (_mm256_add_epi32 (firstIndex, _mm256_set1_epi32 (1)), secondIndex);
        if (_mm256_movemask_ps (_mm256_castsi256_ps (_mm256_andnot_si256 (next, mask))) != 0)
        {
            second = gather (origin, secondIndex, m);
            first = gather (origin, firstIndex, m);
            return;
        }
        loadEightPairs (origin, _mm256_and_si256 (firstIndex, mask), first, second);
        first = _mm256_and_ps (first, m);
        second = _mm256_and_ps (second, m);
    }
    static void scatter (float* origin, Int index, Mask m, Float v)
    {
        storeEightLanes (origin, index, v, bits (m));
    }
};
} // namespace

void runStringPassAvx2 (StringPass& pass)
{
    runStringPassWith<Avx2Lanes> (pass);
}

void runStringPassAvx2Loads (StringPass& pass)
{
    runStringPassWith<Avx2LoadLanes> (pass);
}
