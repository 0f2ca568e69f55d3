// The stretch's loops for every x86-64 processor (SSE2), and for any other.
#include "FractalUpscalePaths.h"

#include "FractalUpscaleKernel.h"

FractalUpscaleLoops fractalUpscaleLoopsSse2()
{
    return {upscaleRowSumsAnyApart, upscaleColumnAnyShift, resampleColumn};
}

FractalUpscaleLoops fractalUpscaleLoopsFor (InstructionSet set)
{
    constexpr InstructionSetBuilds<FractalUpscaleLoops (*)()> builds{
        fractalUpscaleLoopsSse2, VELMORA_WIDER_BUILD (fractalUpscaleLoopsAvx2),
        VELMORA_WIDER_BUILD (fractalUpscaleLoopsAvx2)};
    return builds.pick (set)();
}
