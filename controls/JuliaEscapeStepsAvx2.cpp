// The about screen's escape steps four points to an AVX vector, two vectors at a time
// (more would not stay in the sixteen registers).
// Built for AVX2 (InstructionSet.h); runs only where the processor reports it
// (JuliaEscapeSteps.cpp).
#include "JuliaEscapeStepsPaths.h"

#include <immintrin.h>

#include "JuliaEscapeStepsKernel.h"

namespace
{
struct Avx2Lanes
{
    static constexpr int width = 4;
    static constexpr int vectorsPerRun = 2;
    using Vector = __m256d;

    static Vector splat (double x) { return _mm256_set1_pd (x); }
    static Vector load (const double* p) { return _mm256_loadu_pd (p); }
    static Vector add (Vector a, Vector b) { return _mm256_add_pd (a, b); }
    static Vector sub (Vector a, Vector b) { return _mm256_sub_pd (a, b); }
    static Vector mul (Vector a, Vector b) { return _mm256_mul_pd (a, b); }
    static std::uint32_t greaterBits (Vector a, Vector b)
    {
        return (std::uint32_t) _mm256_movemask_pd (_mm256_cmp_pd (a, b, _CMP_GT_OQ));
    }
};
} // namespace

void juliaEscapeRowsAvx2 (const double* re, double imaginaryPart, int firstRow, int lastRow,
                          std::uint8_t* steps)
{
    escapeRows<Avx2Lanes> (re, imaginaryPart, firstRow, lastRow, steps);
}
