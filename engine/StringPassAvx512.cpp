// The strings' pass with AVX-512 (F and VL), eight strings at a time, built for that set
// (InstructionSet.h); runs only where the processor reports both (StringPass.cpp).
#include "StringPass.h"

// GCC 12's AVX-512 intrinsics start many results from a deliberately "undefined" register
// and then warn about it where they are inlined (fixed in GCC 13).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>

#include "StringPassKernel.h"

namespace
{
// Eight strings to a vector: AVX-512's mask registers, masked stores and scatters on
// 256-bit registers. Sixteen strings to a 512-bit vector measured slower on the machines
// here (bench/JOURNAL.md).
struct Avx512Lanes
{
    static constexpr int width = 8;
    using Float = __m256;
    using Int = __m256i;
    using Mask = __mmask8;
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
    static void storeMasked (float* p, Mask m, Float v) { _mm256_mask_store_ps (p, m, v); }
    static void storeIntMasked (int* p, Mask m, Int v) { _mm256_mask_store_epi32 (p, m, v); }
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
    static Mask less (Float a, Float b) { return _mm256_cmp_ps_mask (a, b, _CMP_LT_OQ); }
    static Mask lessEqual (Float a, Float b) { return _mm256_cmp_ps_mask (a, b, _CMP_LE_OQ); }
    static Mask greater (Float a, Float b) { return _mm256_cmp_ps_mask (a, b, _CMP_GT_OQ); }
    static Mask greaterEqual (Float a, Float b) { return _mm256_cmp_ps_mask (a, b, _CMP_GE_OQ); }
    static Mask equalInt (Int a, Int b) { return _mm256_cmpeq_epi32_mask (a, b); }
    static Mask greaterInt (Int a, Int b) { return _mm256_cmpgt_epi32_mask (a, b); }
    static Float select (Mask m, Float a, Float b) { return _mm256_mask_blend_ps (m, b, a); }
    static Int selectInt (Mask m, Int a, Int b) { return _mm256_mask_blend_epi32 (m, b, a); }
    static Mask both (Mask a, Mask b) { return (Mask) (a & b); }
    static bool any (Mask m) { return m != 0; }
    static unsigned bits (Mask m) { return m; }
    static Int truncate (Float a) { return _mm256_cvttps_epi32 (a); }
    static Float toFloat (Int a) { return _mm256_cvtepi32_ps (a); }
    static Float gather (const float* origin, Int index, Mask m)
    {
        return _mm256_mmask_i32gather_ps (_mm256_setzero_ps(), m, index, origin, 4);
    }
    static void gatherNeighbours (const float* origin, Int firstIndex, Int secondIndex, Mask m, Float& first,
                                  Float& second)
    {
        second = gather (origin, secondIndex, m);
        first = gather (origin, firstIndex, m);
    }
    static void scatter (float* origin, Int index, Mask m, Float v)
    {
        _mm256_mask_i32scatter_ps (origin, m, index, v, 4);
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
        return _mm256_test_epi32_mask (widened, widened);
    }
};

// The same without gathers and scatters, for processors that break them into dozens of
// micro-operations (StringPath::avx512Loads): each lane's memory by a load and a store of
// its own. The masked stores stay (one micro-operation on those processors too).
struct Avx512LoadLanes : Avx512Lanes
{
    static Float gather (const float* origin, Int index, Mask m)
    {
        return _mm256_maskz_mov_ps (m, loadEightLanes (origin, _mm256_maskz_mov_epi32 (m, index)));
    }
    // The delay line's two neighbours: one 8-byte load per lane, unless a lane's read
    // wraps round the end of its memory this sample (one sample in the memory's length).
    static void gatherNeighbours (const float* origin, Int firstIndex, Int secondIndex, Mask m, Float& first,
                                  Float& second)
    {
        const Mask next = _mm256_mask_cmpeq_epi32_mask (
            m, _mm256_add_epi32 (firstIndex, _mm256_set1_epi32 (1)), secondIndex);
        if (next != m)
        {
            second = gather (origin, secondIndex, m);
            first = gather (origin, firstIndex, m);
            return;
        }
        loadEightPairs (origin, _mm256_maskz_mov_epi32 (m, firstIndex), first, second);
        first = _mm256_maskz_mov_ps (m, first);
        second = _mm256_maskz_mov_ps (m, second);
    }
    static void scatter (float* origin, Int index, Mask m, Float v) { storeEightLanes (origin, index, v, m); }
};
} // namespace

void runStringPassAvx512 (StringPass& pass)
{
    runStringPassWith<Avx512Lanes> (pass);
}

void runStringPassAvx512Loads (StringPass& pass)
{
    runStringPassWith<Avx512LoadLanes> (pass);
}
