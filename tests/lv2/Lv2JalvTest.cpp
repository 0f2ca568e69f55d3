#include "HostedPlugin.h"
#include "ParameterPorts.h"
#include "common/RequiredTools.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

// jalv's console, a host that knows control ports and nothing else, on the plug-in found
// where LV2_PATH says: it lists every parameter with the value its port starts at, and
// sets one by its symbol. jalv runs under a JACK server of its own (jalv-console.sh).
namespace
{
// What jalv printed, as the blocks of "symbol = value" lines it prints, in order.
std::vector<std::map<std::string, float>> readControlBlocks (const std::string& output)
{
    std::vector<std::map<std::string, float>> blocks;
    std::istringstream lines (output);
    std::string line;
    bool inBlock = false;

    while (std::getline (lines, line))
    {
        // A command's answer follows jalv's prompt on the same line.
        if (line.rfind ("> ", 0) == 0)
        {
            line = line.substr (2);
            inBlock = false;
        }

        const auto equals = line.find (" = ");
        if (equals == std::string::npos)
        {
            inBlock = false;
            continue;
        }

        if (!inBlock)
            blocks.emplace_back();
        inBlock = true;
        blocks.back()[line.substr (0, equals)] = std::stof (line.substr (equals + 3));
    }

    return blocks;
}
} // namespace

TEST (Lv2Jalv, TheConsoleListsEveryParameterAndSetsOne)
{
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("jalv") && velmora::test::isOnPath ("jackd") &&
                              velmora::test::isOnPath ("jack_wait"),
                          "jalv and JACK's server (packages jalv, jackd2)");

    HostedPlugin host;
    ASSERT_NE (host.plugin, nullptr);

    const auto commands = host.home.path / "commands";
    std::ofstream (commands) << "set sld_DelayTime 120\nset cmb_AmpType 4\nbtn_AmpSwitch = 1\ncontrols\n";
    const auto command = "HOME='" + host.home.path.string() +
                         "' '" VELMORA_JALV_CONSOLE "' '" VELMORA_LV2_URI "' < '" + commands.string() +
                         "' 2>'" + (host.home.path / "errors").string() + "'";

    std::string output;
    auto* jalv = popen (command.c_str(), "r");
    ASSERT_NE (jalv, nullptr);
    char buffer[4096];
    for (size_t read; (read = fread (buffer, 1, sizeof (buffer), jalv)) > 0;)
        output.append (buffer, read);
    const auto status = pclose (jalv);
    ASSERT_EQ (status, 0) << output << juce::File ((host.home.path / "errors").string()).loadFileAsString();

    // At the start, then after each of the three sets (the one set line each), then the
    // "controls" command.
    const auto blocks = readControlBlocks (output);
    ASSERT_EQ (blocks.size(), 5u) << output;
    const auto& atStart = blocks.front();
    const auto& afterSets = blocks.back();
    ASSERT_EQ (atStart.size(), (size_t) parameterCount) << output;
    ASSERT_EQ (afterSets.size(), (size_t) parameterCount) << output;

    for (int index = 0; index < parameterCount; ++index)
    {
        const auto& row = parameterTable[index];
        const auto symbol = row.id.toStdString();
        const auto expected = ParameterPorts::portValue (index, normaliseParameterValue (row.id, row.value));
        // jalv prints six decimals.
        EXPECT_NEAR (atStart.at (symbol), expected, 1.0e-6f * std::max (1.0f, expected)) << symbol;

        if (index != ParameterIndex::delayTime && index != ParameterIndex::ampType &&
            index != ParameterIndex::ampSwitch)
        {
            EXPECT_EQ (afterSets.at (symbol), atStart.at (symbol)) << symbol;
        }
    }

    EXPECT_EQ (afterSets.at ("sld_DelayTime"), 120.0f);
    EXPECT_EQ (afterSets.at ("cmb_AmpType"), 4.0f);
    EXPECT_EQ (afterSets.at ("btn_AmpSwitch"), 1.0f);
    EXPECT_EQ (output.find ("no control named"), std::string::npos) << output;
}
