#pragma once

// The one way a function gets a build per instruction set and one of them is chosen.
//
// The rule every build keeps: it performs the plain build's IEEE operations in the same
// order, with the same comparisons and conversions and no fused multiply-add, so all of
// them give the same results to the bit; they differ only in how many values one
// instruction carries. This library's -ffp-contract=off (CMakeLists.txt) reaches every
// target that links it, and tests/checks looks for fused multiply-adds in the built code.
//
// A function is built for the wider sets in one of two ways, and both give an
// InstructionSetBuilds, picked by the set chosen below:
// - Ordinary C++ that the compiler vectorises: builtForEachInstructionSet<function>(),
//   whose builds are target attributes on copies of the function with everything it calls
//   inlined into them. Inline functions of shared headers are safe there: no copy of them
//   built for a wider set is ever emitted where a plain caller could link to it.
// - Code written with a set's intrinsics: one unit per set, named to
//   velmora_build_for_instruction_set in its folder's CMakeLists.txt, whose functions are
//   named here through VELMORA_WIDER_BUILD. Such a unit keeps everything but its entry
//   points to internal linkage, for the reason above.

enum class InstructionSet
{
    sse2, // every x86-64 processor, and the plain build elsewhere
    avx2,
    avx512, // F and VL
};

// Whether this build holds the set's builds and this processor (and its operating system)
// runs the set. Any thread.
bool isSupported (InstructionSet set);

// The widest supported set, found once per process on first use, within the limit below.
// Any thread.
InstructionSet widestSupportedInstructionSet();

// Code that chooses from now on takes at most `widest`: the render tool and the tests run
// every path of the whole instrument that way. False (and nothing changed) for a set this
// processor cannot run. Any thread.
bool limitInstructionSets (InstructionSet widest);

// Back to the widest supported set.
void stopLimitingInstructionSets();

// Whether the processor that makes `vendor` (CPUID's twelve-character name) breaks vector
// gathers and AVX2's masked stores into many micro-operations; and whether this one does.
bool hasSlowGathers (const char* vendor);
bool processorHasSlowGathers();

// A function's build for each set; a wider one may be null where this build lacks it.
template<class Function>
struct InstructionSetBuilds
{
    Function sse2, avx2, avx512;

    // The build for `set`: the plain one where the set is not supported or not built.
    // Call it from plain code only (never from a unit built for a wider set).
    Function pick (InstructionSet set) const
    {
        Function wider = nullptr;
        if (set == InstructionSet::avx2)
            wider = avx2;
        else if (set == InstructionSet::avx512)
            wider = avx512;
        return wider != nullptr && isSupported (set) ? wider : sse2;
    }
};

#if VELMORA_WIDER_INSTRUCTION_SETS
// A unit's function for a wider set, where this build holds one.
#define VELMORA_WIDER_BUILD(function) (function)
#define VELMORA_BUILT_FOR_AVX2 __attribute__ ((target ("avx2"), flatten))
// AVX-512 at 256-bit vectors: the runs these loops see are too short to fill 512-bit ones,
// and 512-bit arithmetic lowers the clock of the core the strings then run on. GCC takes
// that preference in the attribute; clang has no such attribute and rejects it. The width
// changes no result, only the speed.
#if defined(__clang__)
#define VELMORA_BUILT_FOR_AVX512 __attribute__ ((target ("avx512f,avx512vl"), flatten))
#else
#define VELMORA_BUILT_FOR_AVX512                                                                             \
    __attribute__ ((target ("avx512f,avx512vl,prefer-vector-width=256"), flatten))
#endif
#else
#define VELMORA_WIDER_BUILD(function) nullptr
#define VELMORA_BUILT_FOR_AVX2
#define VELMORA_BUILT_FOR_AVX512
#endif

namespace instruction_set_builds
{
template<auto function, class Result, class... Arguments>
VELMORA_BUILT_FOR_AVX2 Result avx2 (Arguments... arguments)
{
    return function (arguments...);
}

template<auto function, class Result, class... Arguments>
VELMORA_BUILT_FOR_AVX512 Result avx512 (Arguments... arguments)
{
    return function (arguments...);
}

template<auto function, class Result, class... Arguments>
constexpr InstructionSetBuilds<Result (*) (Arguments...)> of (Result (*) (Arguments...))
{
    return {function, avx2<function, Result, Arguments...>, avx512<function, Result, Arguments...>};
}
} // namespace instruction_set_builds

// The builds of `function` (a plain function or a static member function) for every set.
template<auto function>
constexpr auto builtForEachInstructionSet()
{
    return instruction_set_builds::of<function> (function);
}
