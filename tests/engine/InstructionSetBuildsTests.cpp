// The one way a function gets a build per instruction set and one is chosen
// (InstructionSet.h): every build the processor runs gives the plain build's bits, the
// choice never hands out a build the processor or this build lacks, and a tool can narrow
// the choice.
#include "InstructionSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
const InstructionSet everySet[] = {InstructionSet::sse2, InstructionSet::avx2, InstructionSet::avx512};

// a * b + c over whole arrays: a loop the compiler runs as vectors of the build's set, and
// one it could fuse into multiply-adds where the set holds them.
void multiplyAdd (const float* a, const float* b, const float* c, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = a[i] * b[i] + c[i];
}

std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

TEST (InstructionSetBuilds, EveryBuildRoundsTheProductBeforeTheSum)
{
    // (1 + 2^-23)^2 = 1 + 2^-22 + 2^-46 rounds to 1 + 2^-22, so the product less 1 + 2^-22
    // is +0 when the product is rounded first and 2^-46 when the two are fused.
    const float above = std::nextafter (1.0f, 2.0f);
    const float rounded = 1.0f + std::ldexp (1.0f, -22);
    constexpr int count = 67; // whole vectors of every width and a remainder
    std::vector<float> a (count), b (count), c (count), expected (count);
    for (int i = 0; i < count; ++i)
    {
        // Every third element the case above, the others ordinary values.
        a[(size_t) i] = i % 3 == 0 ? above : 0.1f * (float) i;
        b[(size_t) i] = i % 3 == 0 ? above : 3.0f - 0.01f * (float) i;
        c[(size_t) i] = i % 3 == 0 ? -rounded : 0.5f;
    }
    multiplyAdd (a.data(), b.data(), c.data(), expected.data(), count);
    for (int i = 0; i < count; i += 3)
        ASSERT_EQ (bitsOf (expected[(size_t) i]), 0u) << "the plain build fused element " << i;

    constexpr auto builds = builtForEachInstructionSet<multiplyAdd>();
    for (const auto set : everySet)
    {
        if (!isSupported (set))
            continue;
        std::vector<float> out (count, -1.0f);
        builds.pick (set) (a.data(), b.data(), c.data(), out.data(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ (bitsOf (out[(size_t) i]), bitsOf (expected[(size_t) i]))
                << "set " << (int) set << ", element " << i;
    }
}

using Marker = int (*)();
int plainBuild()
{
    return 0;
}
int avx2Build()
{
    return 2;
}
int avx512Build()
{
    return 512;
}

TEST (InstructionSetBuilds, ThePickIsTheSetsBuildOnlyWhereItIsSupportedAndBuilt)
{
    const InstructionSetBuilds<Marker> all{plainBuild, avx2Build, avx512Build};
    const InstructionSetBuilds<Marker> avx2Only{plainBuild, avx2Build, nullptr};
    const struct
    {
        InstructionSet set;
        int all, avx2Only; // where the set is supported
    } cases[] = {
        {InstructionSet::sse2, 0, 0},
        {InstructionSet::avx2, 2, 2},
        {InstructionSet::avx512, 512, 0},
    };
    for (const auto& c : cases)
    {
        const bool supported = isSupported (c.set);
        EXPECT_EQ (all.pick (c.set)(), supported ? c.all : 0) << (int) c.set;
        EXPECT_EQ (avx2Only.pick (c.set)(), supported ? c.avx2Only : 0) << (int) c.set;
    }
    EXPECT_TRUE (isSupported (InstructionSet::sse2));
}

TEST (InstructionSetBuilds, ALimitNarrowsTheChoiceAndOneTheProcessorLacksIsRefused)
{
    const InstructionSet widest = widestSupportedInstructionSet();
    for (const auto set : everySet)
    {
        if (!isSupported (set))
        {
            EXPECT_FALSE (limitInstructionSets (set)) << (int) set;
            EXPECT_EQ (widestSupportedInstructionSet(), widest) << (int) set;
            continue;
        }
        ASSERT_TRUE (limitInstructionSets (set)) << (int) set;
        EXPECT_EQ (widestSupportedInstructionSet(), set);
        stopLimitingInstructionSets();
        EXPECT_EQ (widestSupportedInstructionSet(), widest);
    }
    // The widest supported set is one every narrower set is supported below.
    for (const auto set : everySet)
        EXPECT_EQ (isSupported (set), set <= widest) << (int) set;
}
} // namespace
