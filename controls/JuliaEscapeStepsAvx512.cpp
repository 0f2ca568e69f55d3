// The about screen's escape steps eight points to an AVX-512 vector, four vectors at a
// time. Built for AVX-512 (InstructionSet.h); runs only where the processor reports it
// (JuliaEscapeSteps.cpp).
#include "JuliaEscapeStepsPaths.h"

#include <immintrin.h>

#include "JuliaEscapeStepsKernel.h"

namespace
{
struct Avx512Lanes
{
    static constexpr int width = 8;
    static constexpr int vectorsPerRun = 4;
    using Vector = __m512d;

    static Vector splat (double x) { return _mm512_set1_pd (x); }
    static Vector load (const double* p) { return _mm512_loadu_pd (p); }
    static Vector add (Vector a, Vector b) { return _mm512_add_pd (a, b); }
    static Vector sub (Vector a, Vector b) { return _mm512_sub_pd (a, b); }
    static Vector mul (Vector a, Vector b) { return _mm512_mul_pd (a, b); }
    static std::uint32_t greaterBits (Vector a, Vector b)
    {
        return (std::uint32_t) _mm512_cmp_pd_mask (a, b, _CMP_GT_OQ);
    }
};
} // namespace

void juliaEscapeRowsAvx512 (const double* re, double imaginaryPart, int firstRow, int lastRow,
                            std::uint8_t* steps)
{
    escapeRows<Avx512Lanes> (re, imaginaryPart, firstRow, lastRow, steps);
}
