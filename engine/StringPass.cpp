#include "StringPass.h"

#include <algorithm>
#include <atomic>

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

// The widest set new engines may take; the widest of all unless a tool narrows it.
std::atomic<InstructionSet> instructionSetLimit{InstructionSet::avx512};
} // namespace

bool isSupported (InstructionSet set)
{
    return builtFor (set) && processorHas (set);
}

InstructionSet widestSupportedInstructionSet()
{
    static const InstructionSet widest = isSupported (InstructionSet::avx512) ? InstructionSet::avx512
                                         : isSupported (InstructionSet::avx2) ? InstructionSet::avx2
                                                                              : InstructionSet::sse2;
    return std::min (widest, instructionSetLimit.load());
}

void limitInstructionSet (InstructionSet widest)
{
    instructionSetLimit.store (widest);
}

StringPassFunction stringPassFor (InstructionSet set)
{
    return forInstructionSet<StringPassFunction> (set, runStringPassSse2, runStringPassAvx2,
                                                  runStringPassAvx512);
}
