#pragma once

// The escape-step iteration of JuliaEscapeSteps written once for any vector width. A unit
// built for one instruction set defines its `Lanes` and instantiates escapeRows with it.
// Everything here has internal linkage on purpose, as in the strings' pass: each including
// unit is built for a different instruction set, and a shared inline function could be
// emitted by one of them and picked by the linker for callers on processors without it.
// For the same reason this header calls nothing from other headers but the intrinsics.
//
// Each lane performs the IEEE operations of one point's iteration in the same order,
// with an ordered comparison (InstructionSet.h), so every width gives the same steps.

#include <cstdint>

namespace
{
constexpr int juliaWidth = 512;
constexpr int juliaHeight = 256;
constexpr int juliaMaxSteps = 64;

// Rows firstRow..lastRow (inclusive) of the grid. re holds every column's real part.
template<class Lanes>
void escapeRows (const double* re, double imaginaryPart, int firstRow, int lastRow, std::uint8_t* steps)
{
    using Vector = typename Lanes::Vector;
    // Several vectors side by side, so that the processor works on one while another's
    // multiplications finish; the points of a run are neighbours, which mostly escape
    // at nearly the same step.
    constexpr int vectors = Lanes::vectorsPerRun;
    constexpr int run = vectors * Lanes::width;
    static_assert (juliaWidth % run == 0, "whole runs per row");
    static_assert (run <= 32, "one bit per point of a run");

    const Vector two = Lanes::splat (2.0);
    const Vector offset = Lanes::splat (0.7);
    const Vector limit = Lanes::splat (4.0);
    const Vector imaginary = Lanes::splat (imaginaryPart);

    for (int row = firstRow; row <= lastRow; ++row)
    {
        const double startIm = 2.0 * row / juliaHeight - 1.0;
        std::uint8_t* rowSteps = steps + row * juliaWidth;

        for (int first = 0; first < juliaWidth; first += run)
        {
            // The squares of z, which the escape test of one step and the next step both
            // take: computed once, the very same numbers.
            Vector zRe[vectors], zIm[vectors], reSquared[vectors], imSquared[vectors];
#pragma GCC unroll 8
            for (int v = 0; v < vectors; ++v)
            {
                zRe[v] = Lanes::load (re + first + v * Lanes::width);
                zIm[v] = Lanes::splat (startIm);
                reSquared[v] = Lanes::mul (zRe[v], zRe[v]);
                imSquared[v] = Lanes::mul (zIm[v], zIm[v]);
            }
            for (int n = 0; n < run; ++n)
                rowSteps[first + n] = (std::uint8_t) juliaMaxSteps;

            std::uint32_t pending = run == 32 ? ~0u : (1u << run) - 1u;
            for (int k = 0; k < juliaMaxSteps && pending != 0; ++k)
            {
#pragma GCC unroll 8
                for (int v = 0; v < vectors; ++v)
                {
                    const Vector nextRe = Lanes::sub (Lanes::sub (reSquared[v], imSquared[v]), offset);
                    const Vector nextIm =
                        Lanes::add (Lanes::mul (Lanes::mul (two, zRe[v]), zIm[v]), imaginary);
                    zRe[v] = nextRe;
                    zIm[v] = nextIm;
                    reSquared[v] = Lanes::mul (zRe[v], zRe[v]);
                    imSquared[v] = Lanes::mul (zIm[v], zIm[v]);
                    const std::uint32_t out =
                        Lanes::greaterBits (Lanes::add (reSquared[v], imSquared[v]), limit);
                    std::uint32_t escaped = (out << (v * Lanes::width)) & pending;
                    pending &= ~escaped;
                    for (; escaped != 0; escaped &= escaped - 1)
                        rowSteps[first + __builtin_ctz (escaped)] = (std::uint8_t) k;
                }
            }
        }
    }
}
} // namespace
