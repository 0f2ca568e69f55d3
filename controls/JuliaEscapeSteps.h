#pragma once

#include "InstructionSet.h"

#include <cstdint>

// The about screen's Julia set as escape steps, one byte per point: for the point of row i
// and column j of a 512 x 256 grid, z = re + im i with re = (2j / 512 - 1) * 1.5 and
// im = 2i / 256 - 1, iterated z = z^2 + c with c = -0.7 + imaginaryPart i in double
// precision; the step k (0..63) after which |z|^2 first exceeds 4, or 64 where it never
// does within 64 steps. Every point takes exactly the IEEE operations of that iteration,
// in that order (InstructionSet.h), so the steps are those of one point at a time.
//
// Faster than one point at a time in two ways. The points run several to a vector, as
// wide as the processor allows (SSE2, AVX2, AVX-512). And half of them are not iterated:
// the grid holds the negative of every point but those of row 0 and column 0 (row i and
// column j against row 256 - i and column 512 - j, each coordinate exactly negated), and
// -z and z have the same square, so after the first step both orbits are the very same
// numbers and escape together. Any thread.
namespace JuliaEscapeSteps
{
constexpr int width = 512;
constexpr int height = 256;
constexpr int maxSteps = 64;

// steps: width * height bytes, row by row. The instruction set: the widest the processor
// runs, or any other it runs (for tests; one it cannot run gives the SSE2 form).
void compute (double imaginaryPart, std::uint8_t* steps,
              InstructionSet set = widestSupportedInstructionSet());

// The same, one point at a time and with no mirroring: the plain form, for tests.
void computePointByPoint (double imaginaryPart, std::uint8_t* steps);
} // namespace JuliaEscapeSteps
