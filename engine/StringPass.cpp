#include "StringPass.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#endif

namespace
{
bool processorHas (InstructionSet set)
{
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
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

// Whether this build holds a pass for the set (see engine/CMakeLists.txt).
bool builtFor (InstructionSet set)
{
    switch (set)
    {
        case InstructionSet::sse2:
            return true;
        case InstructionSet::avx2:
#ifdef VELMORA_STRING_PASS_AVX2
            return true;
#else
            return false;
#endif
        case InstructionSet::avx512:
#ifdef VELMORA_STRING_PASS_AVX512
            return true;
#else
            return false;
#endif
    }
    return false;
}

// The widest set new engines may take and the path they take, if a tool forced one.
constexpr int notForced = -1;
std::atomic<InstructionSet> instructionSetLimit{InstructionSet::avx512};
std::atomic<int> forcedPath{notForced};
} // namespace

InstructionSet instructionSetOf (StringPath path)
{
    switch (path)
    {
        case StringPath::avx2:
        case StringPath::avx2Loads:
            return InstructionSet::avx2;
        case StringPath::avx512:
        case StringPath::avx512Loads:
            return InstructionSet::avx512;
        case StringPath::sse2:
            break;
    }
    return InstructionSet::sse2;
}

const char* nameOf (StringPath path)
{
    switch (path)
    {
        case StringPath::sse2:
            return "sse2";
        case StringPath::avx2:
            return "avx2";
        case StringPath::avx512:
            return "avx512";
        case StringPath::avx2Loads:
            return "avx2-loads";
        case StringPath::avx512Loads:
            return "avx512-loads";
    }
    return "?";
}

bool isSupported (InstructionSet set)
{
    return builtFor (set) && processorHas (set);
}

bool isSupported (StringPath path)
{
    return isSupported (instructionSetOf (path));
}

InstructionSet widestSupportedInstructionSet()
{
    static const InstructionSet widest = isSupported (InstructionSet::avx512) ? InstructionSet::avx512
                                         : isSupported (InstructionSet::avx2) ? InstructionSet::avx2
                                                                              : InstructionSet::sse2;
    return std::min (widest, instructionSetLimit.load());
}

StringPath fastestPathOf (InstructionSet set, bool slowGathers)
{
    switch (set)
    {
        case InstructionSet::avx2:
            return slowGathers ? StringPath::avx2Loads : StringPath::avx2;
        case InstructionSet::avx512:
            return slowGathers ? StringPath::avx512Loads : StringPath::avx512;
        case InstructionSet::sse2:
            break;
    }
    return StringPath::sse2;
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
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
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

StringPath chosenStringPath()
{
    const int forced = forcedPath.load();
    if (forced != notForced)
        return (StringPath) forced;
    return fastestPathOf (widestSupportedInstructionSet(), processorHasSlowGathers());
}

bool forceStringPath (StringPath path)
{
    if (!isSupported (path))
        return false;
    instructionSetLimit.store (instructionSetOf (path));
    forcedPath.store ((int) path);
    return true;
}

void stopForcingStringPath()
{
    forcedPath.store (notForced);
    instructionSetLimit.store (InstructionSet::avx512);
}

StringPassFunction stringPassFor (StringPath path)
{
    if (!isSupported (path))
        return runStringPassSse2;
    switch (path)
    {
        case StringPath::avx2:
            return runStringPassAvx2;
        case StringPath::avx512:
            return runStringPassAvx512;
        case StringPath::avx2Loads:
            return runStringPassAvx2Loads;
        case StringPath::avx512Loads:
            return runStringPassAvx512Loads;
        case StringPath::sse2:
            break;
    }
    return runStringPassSse2;
}
