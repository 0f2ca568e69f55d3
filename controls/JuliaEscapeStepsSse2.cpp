// The about screen's escape steps two points to an SSE2 vector, four vectors at a time:
// what every x86-64 processor runs.
#include "JuliaEscapeStepsPaths.h"

#include <emmintrin.h>

#include "JuliaEscapeStepsKernel.h"

namespace
{
struct Sse2Lanes
{
    static constexpr int width = 2;
    static constexpr int vectorsPerRun = 4;
    using Vector = __m128d;

    static Vector splat (double x) { return _mm_set1_pd (x); }
    static Vector load (const double* p) { return _mm_loadu_pd (p); }
    static Vector add (Vector a, Vector b) { return _mm_add_pd (a, b); }
    static Vector sub (Vector a, Vector b) { return _mm_sub_pd (a, b); }
    static Vector mul (Vector a, Vector b) { return _mm_mul_pd (a, b); }
    static std::uint32_t greaterBits (Vector a, Vector b)
    {
        return (std::uint32_t) _mm_movemask_pd (_mm_cmpgt_pd (a, b));
    }
};
} // namespace

void juliaEscapeRowsSse2 (const double* re, double imaginaryPart, int firstRow, int lastRow,
                          std::uint8_t* steps)
{
    escapeRows<Sse2Lanes> (re, imaginaryPart, firstRow, lastRow, steps);
}
