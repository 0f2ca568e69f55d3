#include "ParameterTable.h"
#include "StateBlockValues.h"
#include "Vst3HostedInstrument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// State blocks as a host hands them back to the built bundle, from its own projects
// saved by earlier builds. The framework's client reads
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
    // hears of it.
    void restore (const std::vector<char>& block)
    {
        Vst3TestHost::MemoryStream stream;
        stream.bytes = block;
        (void) instrument.component->setState (&stream);
        stream.rewind();
        (void) instrument.controller->setComponentState (&stream);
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

// A block saved by an earlier build restores every value, the program and the bypass
// switch, and the instrument saves it again byte for byte.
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
        ASSERT_EQ ((int) saved.size(), parameterCount) << fixture.name;

        LoadedInstrument loaded;
        ASSERT_TRUE (loaded.instrument.ready);
        loaded.restore (block);

        const auto again = loaded.state();
        EXPECT_EQ (again, block) << fixture.name;
        EXPECT_EQ (programIndexInState (again), fixture.program) << fixture.name;
        expectValuesNear (valuesInState (again), saved, fixture.name);
        expectValuesNear (loaded.shownValues(), saved, fixture.name);
        EXPECT_EQ (loaded.bypass(), fixture.bypass) << fixture.name;
    }
}
