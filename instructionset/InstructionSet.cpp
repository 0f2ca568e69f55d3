#include "InstructionSet.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if VELMORA_WIDER_INSTRUCTION_SETS
#include <cpuid.h>
#endif

namespace
{
std::atomic<InstructionSet> limit{InstructionSet::avx512};
} // namespace

bool isSupported (InstructionSet set)
{
#if VELMORA_WIDER_INSTRUCTION_SETS
    // The checks include the operating system's support for the wider registers.
    __builtin_cpu_init();
    switch (set)
    {
        case InstructionSet::sse2:
            return true;
        case InstructionSet::avx2:
            return __builtin_cpu_supports ("avx2") != 0;
        case InstructionSet::avx512:
            return __builtin_cpu_supports ("avx512f") != 0 && __builtin_cpu_supports ("avx512vl") != 0;
    }
    return false;
#else
    return set == InstructionSet::sse2;
#endif
}

InstructionSet widestSupportedInstructionSet()
{
    static const InstructionSet widest = isSupported (InstructionSet::avx512) ? InstructionSet::avx512
                                         : isSupported (InstructionSet::avx2) ? InstructionSet::avx2
                                                                              : InstructionSet::sse2;
    return std::min (widest, limit.load());
}

bool limitInstructionSets (InstructionSet widest)
{
    if (!isSupported (widest))
        return false;
    limit.store (widest);
    return true;
}

void stopLimitingInstructionSets()
{
    limit.store (InstructionSet::avx512);
}

// AMD's cores, from the first with AVX2 on, and Hygon's (built on them) split a gather into
// dozens of micro-operations (VPGATHERDD on eight lanes: 39 and one every 8 cycles on Zen 3,
// against 5 and one every 5 cycles on Intel's Skylake) and an AVX2 masked store
// (VMASKMOVPS to memory) into some forty; Intel's cores run both in a handful. The
// benchmarks' README has the figures.
bool hasSlowGathers (const char* vendor)
{
    return std::strcmp (vendor, "AuthenticAMD") == 0 || std::strcmp (vendor, "HygonGenuine") == 0;
}

bool processorHasSlowGathers()
{
#if VELMORA_WIDER_INSTRUCTION_SETS
    static const bool slow = []
    {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        if (__get_cpuid (0, &eax, &ebx, &ecx, &edx) == 0)
            return false;
        char vendor[13] = {};
        std::memcpy (vendor, &ebx, 4);
        std::memcpy (vendor + 4, &edx, 4);
        std::memcpy (vendor + 8, &ecx, 4);
        return hasSlowGathers (vendor);
    }();
    return slow;
#else
    return false;
#endif
}
