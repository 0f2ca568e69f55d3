#include "ParameterTable.h"
#include "common/HostileInput.h"
#include "StateBlockValues.h"
#include "Vst3HostedInstrument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

// State blocks as a host hands them back to the built bundle: from its own projects,
// saved by earlier builds, and from damaged or crafted ones. The framework's client reads
// a block's tail before the instrument sees the rest, so these go through the bundle.
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

std::vector<char> readFixture (const std::string& name)
{
    std::ifstream file (std::string (VELMORA_TEST_DATA_DIR) + "/state-blocks/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>()};
}

struct LoadedInstrument
{
    LoadedInstrument() : instrument (*module.factory) {}

    // As a host restores a project: the component takes the block, then the controller
    // hears of it. The component's answer.
    tresult restore (const std::vector<char>& block)
    {
        Vst3TestHost::MemoryStream stream;
        stream.bytes = block;
        const auto answer = instrument.component->setState (&stream);
        stream.rewind();
        (void) instrument.controller->setComponentState (&stream);
        return answer;
    }

    std::vector<char> state()
    {
        Vst3TestHost::MemoryStream stream;
        EXPECT_EQ (instrument.component->getState (&stream), kResultOk);
        return stream.bytes;
    }

    // The host's view of every parameter, by row.
    std::map<int, double> shownValues()
    {
        std::map<int, double> values;
        for (int index = 0; index < parameterCount; ++index)
            values[index] = instrument.controller->getParamNormalized (instrument.parameterId (index));
        return values;
    }

    double bypass()
    {
        for (int32 i = 0; i < instrument.controller->getParameterCount(); ++i)
        {
            Steinberg::Vst::ParameterInfo info{};
            if (instrument.controller->getParameterInfo (i, info) == kResultOk &&
                (info.flags & Steinberg::Vst::ParameterInfo::kIsBypass) != 0)
                return instrument.controller->getParamNormalized (info.id);
        }
        return -1.0;
    }

    Vst3TestHost::OpenedModule module;
    Vst3TestHost::HostedInstrument instrument;
};

void expectValuesNear (const std::map<int, double>& actual, const std::map<int, double>& expected,
                       const std::string& what)
{
    ASSERT_EQ (actual.size(), expected.size()) << what;
    for (const auto& [index, value] : expected)
        EXPECT_NEAR (actual.at (index), value, 1.0e-6) << parameterTable[index].id << ", " << what;
}
} // namespace

// A block saved by an earlier build restores every value it holds, the program and the
// bypass switch, and the instrument saves it again byte for byte. Rows appended to the
// table since the block was saved keep the values they had, and are saved with it.
TEST (StateFixtures, BlocksSavedByAnEarlierBuildRestoreIdentically)
{
    struct Fixture
    {
        const char* name;
        int program;
        double bypass;
    };

    for (const auto& fixture :
         {Fixture{"default.vststate", 0, 0.0}, Fixture{"program3-edited.vststate", 3, 0.0},
          Fixture{"program3-edited-bypassed.vststate", 3, 1.0}})
    {
        const auto block = readFixture (fixture.name);
        ASSERT_GT (block.size(), 100u) << fixture.name;
        const auto saved = valuesInState (block);

        // The rows of the build that saved it, every one, and none beyond them.
        ASSERT_EQ ((int) saved.size(), ParameterIndex::reverbSize + 1) << fixture.name;
        ASSERT_EQ (saved.begin()->first, 0) << fixture.name;
        ASSERT_EQ (saved.rbegin()->first, ParameterIndex::reverbSize) << fixture.name;

        LoadedInstrument loaded;
        ASSERT_TRUE (loaded.instrument.ready);
        for (const auto row : rowsNotNamedBy (block))
            (void) loaded.instrument.controller->setParamNormalized (loaded.instrument.parameterId (row),
                                                                     farFromDefault (row));
        const auto before = loaded.shownValues();

        auto expected = saved;
        for (const auto row : rowsNotNamedBy (block))
        {
            EXPECT_EQ (before.at (row), farFromDefault (row))
                << "moved beforehand: " << parameterTable[row].id;
            expected[row] = before.at (row);
        }

        loaded.restore (block);

        const auto again = loaded.state();
        expectWrittenBackAlike (again, block, before, fixture.name);
        EXPECT_EQ (programIndexInState (again), fixture.program) << fixture.name;
        expectValuesNear (valuesInState (again), expected, fixture.name);
        expectValuesNear (loaded.shownValues(), expected, fixture.name);
        EXPECT_EQ (loaded.bypass(), fixture.bypass) << fixture.name;
    }
}

// No block, whatever it holds, crashes the host, reads outside itself or changes what the
// instrument holds: the framework's tail ("JUCEPrivateData" and the size in front of it)
// with sizes that point before the block, past it or nowhere, random blocks that merely
// end like one, private data nested 100,000 deep or counting billions of entries, and
// every truncation of a real block. The blocks carry the instrument's own values, so a
// part that is taken changes nothing either. Most telling in the AddressSanitizer build.
TEST (HostileStateBlocks, NoneCrashesReadsOutsideOrChangesAValue)
{
    LoadedInstrument loaded;
    ASSERT_TRUE (loaded.instrument.ready);

    const auto original = loaded.state();
    const auto values = valuesInState (original);
    ASSERT_EQ ((int) values.size(), parameterCount);

    const std::string identifier = "JUCEPrivateData";
    const auto tail = original.size() - identifier.size() - 8;
    ASSERT_EQ (std::string (original.data() + original.size() - identifier.size(), identifier.size()),
               identifier);

    const auto withPrivateSize = [&] (std::uint64_t size)
    {
        auto block = original;
        for (int i = 0; i < 8; ++i)
            block[tail + (size_t) i] = (char) ((size >> (8 * i)) & 0xFF);
        return block;
    };

    // The instrument's part of a block (magic, length, text and a zero: the stored
    // length plus 9 bytes), then the framework's tail around private data of our
    // choosing: a zero size word, the data, its size and the identifier.
    const auto xmlEnd = [&]
    {
        std::uint32_t length = 0;
        for (int i = 3; i >= 0; --i)
            length = (length << 8) | (std::uint8_t) original[(size_t) (4 + i)];
        return (size_t) length + 9;
    }();
    const auto withPrivateData = [&] (const std::vector<std::uint8_t>& data)
    {
        std::vector<char> block (original.begin(), original.begin() + (std::ptrdiff_t) xmlEnd);
        block.insert (block.end(), 8, 0);
        block.insert (block.end(), data.begin(), data.end());
        for (int i = 0; i < 8; ++i)
            block.push_back ((char) ((data.size() >> (8 * i)) & 0xFF));
        block.insert (block.end(), identifier.begin(), identifier.end());
        return block;
    };

    std::vector<std::pair<std::string, std::vector<char>>> blocks;
    const auto n = (std::uint64_t) original.size();

    for (const auto size : {n - 22, n - 23, n - 24, n - 31, n, n + 41, n + 4073, std::uint64_t{1} << 31,
                            (std::uint64_t{1} << 32) - 1000, std::uint64_t{1} << 62, ~std::uint64_t{0}})
        blocks.emplace_back ("private size " + std::to_string (size) + " of a block of " + std::to_string (n),
                             withPrivateSize (size));

    std::mt19937 random (21);
    for (int i = 0; i < 12; ++i)
    {
        std::vector<char> block (8 + random() % 600);
        for (auto& byte : block)
            byte = (char) random();
        block.insert (block.end(), identifier.begin(), identifier.end());
        blocks.emplace_back ("random block " + std::to_string (i) + " ending in the identifier", block);
    }

    // The framework's tree form: each level a one-letter type, no properties, one child.
    std::vector<std::uint8_t> deep = {'J', 0, 0, 1, 1};
    for (int level = 0; level < 100000; ++level)
        deep.insert (deep.end(), {'a', 0, 0, 1, 1});
    blocks.emplace_back ("private tree 100,000 levels deep", withPrivateData (deep));
    blocks.emplace_back ("private tree with 2^31 - 1 properties",
                         withPrivateData ({'J', 0, 4, 0xFF, 0xFF, 0xFF, 0x7F}));
    blocks.emplace_back ("private tree with 2^31 - 1 children",
                         withPrivateData ({'J', 0, 0, 4, 0xFF, 0xFF, 0xFF, 0x7F}));

    for (size_t length = 0; length < original.size(); length += length < 40 || length > n - 40 ? 1 : 97)
        blocks.emplace_back (
            "the first " + std::to_string (length) + " bytes",
            std::vector<char> (original.begin(), original.begin() + (std::ptrdiff_t) length));

    for (const auto& [what, block] : blocks)
    {
        loaded.restore (block);
        expectValuesNear (valuesInState (loaded.state()), values, what);
        expectValuesNear (loaded.shownValues(), values, what);
        EXPECT_EQ (loaded.bypass(), 0.0) << what;
    }
}

// A host learns whether the instrument took a block: every block it saved, by any build,
// is answered kResultTrue; a block that is not the instrument's (damaged, crafted, another
// plug-in's) kResultFalse, and the state stays exactly as it was.
TEST (StateAnswers, TheHostIsToldWhetherABlockWasTaken)
{
    LoadedInstrument loaded;
    ASSERT_TRUE (loaded.instrument.ready);
    const auto original = loaded.state();

    const auto bytes = [] (const std::string& text) { return std::vector<char> (text.begin(), text.end()); };

    // The instrument's own blocks whose numbers it does not take: taken, and nothing
    // changes.
    const std::set<std::string> instrumentsOwn = {
        "number with a ten-digit exponent",
        "numbers that are not finite",
        "infinite numbers",
    };

    for (const auto& block : HostileInput::stateBlocks (0))
    {
        SCOPED_TRACE (block.what);
        EXPECT_EQ (loaded.restore (bytes (block.bytes)),
                   instrumentsOwn.count (block.what) != 0 ? kResultTrue : kResultFalse);
        EXPECT_EQ (loaded.state(), original);
    }

    // The framework's tail with nothing of the instrument's in front of it, and a block
    // of another plug-in in the framework's own form.
    std::vector<char> tailOnly (8, 0);
    const std::string identifier = "JUCEPrivateData";
    tailOnly.insert (tailOnly.end(), 8, 0);
    tailOnly.insert (tailOnly.end(), identifier.begin(), identifier.end());
    EXPECT_EQ (loaded.restore (tailOnly), kResultFalse);
    EXPECT_EQ (loaded.restore (
                   bytes (HostileInput::stateBlock ("<OtherSynth><Patch Volume=\"0.5\"/></OtherSynth>"))),
               kResultFalse);
    EXPECT_EQ (loaded.state(), original);

    // A block that would switch the bypass on, whose instrument's part is damaged: the
    // framework's part of it is not taken either.
    auto damagedButBypassed = readFixture ("program3-edited-bypassed.vststate");
    ASSERT_EQ (std::string (damagedButBypassed.data(), 4), "VC2!");
    damagedButBypassed[2] = '3';
    EXPECT_EQ (loaded.restore (damagedButBypassed), kResultFalse);
    EXPECT_EQ (loaded.state(), original);
    EXPECT_EQ (loaded.bypass(), 0.0);

    for (const auto* fixture :
         {"default.vststate", "program3-edited.vststate", "program3-edited-bypassed.vststate"})
    {
        const auto block = readFixture (fixture);
        const auto before = loaded.shownValues();
        EXPECT_EQ (loaded.restore (block), kResultTrue) << fixture;
        expectWrittenBackAlike (loaded.state(), block, before, fixture);
    }

    EXPECT_EQ (loaded.restore (original), kResultTrue);
    EXPECT_EQ (loaded.state(), original);
}
