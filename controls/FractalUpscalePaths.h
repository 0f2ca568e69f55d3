#pragma once

#include "InstructionSet.h"

#include <cstddef>
#include <cstdint>

// The loops of FractalUpscale, one unit per instruction set (see FractalUpscaleKernel.h).
// Row sums: apart is the bytes of f target pixels; column: shift is log2 (4f^2), 4 or 6.
struct FractalUpscaleLoops
{
    void (*rowSums) (const std::uint16_t* centre, std::uint16_t* sums, std::size_t bytes, std::size_t apart,
                     const std::uint16_t* before, const std::uint16_t* at, const std::uint16_t* after);
    void (*column) (std::uint16_t k0, std::uint16_t k1, const std::uint16_t* top, const std::uint16_t* bottom,
                    std::uint8_t* line, std::size_t bytes, std::uint16_t rounding, int shift);
    // Any scale (FractalResample): w is the lower row's weight, 0..256.
    void (*resampleColumn) (std::uint32_t w, const std::uint16_t* top, const std::uint16_t* bottom,
                            std::uint8_t* line, std::size_t bytes);
};

FractalUpscaleLoops fractalUpscaleLoopsSse2();
FractalUpscaleLoops fractalUpscaleLoopsAvx2();

// The loops for `set`; AVX2's serve the AVX-512 path too (16-bit lanes on 512-bit vectors
// need AVX-512BW, which that path does not ask for).
FractalUpscaleLoops fractalUpscaleLoopsFor (InstructionSet set);
