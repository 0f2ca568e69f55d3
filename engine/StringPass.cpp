#include "StringPass.h"

#include <atomic>

namespace
{
// The path new engines take, if a tool forced one.
constexpr int notForced = -1;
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

bool isSupported (StringPath path)
{
    return isSupported (instructionSetOf (path));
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

StringPath chosenStringPath()
{
    const int forced = forcedPath.load();
    if (forced != notForced)
        return (StringPath) forced;
    return fastestPathOf (widestSupportedInstructionSet(), processorHasSlowGathers());
}

bool forceStringPath (StringPath path)
{
    if (!limitInstructionSets (instructionSetOf (path)))
        return false;
    forcedPath.store ((int) path);
    return true;
}

void stopForcingStringPath()
{
    forcedPath.store (notForced);
    stopLimitingInstructionSets();
}

StringPassFunction stringPassFor (StringPath path)
{
    constexpr InstructionSetBuilds<StringPassFunction> gathers{runStringPassSse2,
                                                               VELMORA_WIDER_BUILD (runStringPassAvx2),
                                                               VELMORA_WIDER_BUILD (runStringPassAvx512)};
    constexpr InstructionSetBuilds<StringPassFunction> loads{runStringPassSse2,
                                                             VELMORA_WIDER_BUILD (runStringPassAvx2Loads),
                                                             VELMORA_WIDER_BUILD (runStringPassAvx512Loads)};
    const bool byLoads = path == StringPath::avx2Loads || path == StringPath::avx512Loads;
    return (byLoads ? loads : gathers).pick (instructionSetOf (path));
}
