// The stretch's loops sixteen 16-bit lanes to an AVX2 vector (eight with SSE2). Built
// for AVX2 (InstructionSet.h), which serves the AVX-512 path too; chosen only where the
// processor reports it (FractalUpscale.cpp).
#include "FractalUpscalePaths.h"

#include "FractalUpscaleKernel.h"

FractalUpscaleLoops fractalUpscaleLoopsAvx2()
{
    return {upscaleRowSumsAnyApart, upscaleColumnAnyShift, resampleColumn};
}
