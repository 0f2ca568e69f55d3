// The stretch's loops sixteen 16-bit lanes to an AVX2 vector (eight with SSE2). Built
// with AVX2; chosen only where the processor reports it (FractalUpscale.cpp).
#include "FractalUpscalePaths.h"

#ifdef __AVX2__

#include "FractalUpscaleKernel.h"

FractalUpscaleLoops fractalUpscaleLoopsAvx2()
{
    return {upscaleRowSumsAnyApart, upscaleColumnAnyShift, resampleColumn};
}

#else

// A build without the AVX2 unit: never chosen, but it links.
FractalUpscaleLoops fractalUpscaleLoopsAvx2()
{
    return fractalUpscaleLoopsSse2();
}

#endif
