// Writes the factory program bank that the instrument embeds (resources/Velmora_FactoryBank.xml).
//
// The output is committed; the build never runs this tool. To regenerate on purpose after
// changing the programs below or appending a row to the parameter table (a new row joins
// every program at its default, after the rows given, with no change here):
//
//     cmake --build build/release --target velmora_factorybank
//     build/release/tools/factorybank/velmora_factorybank resources/Velmora_FactoryBank.xml
//
// then rebuild, run processor_tests and commit the new file with the change that made it.
//
// The file is written by the framework's XML writer with its default format, exactly as the
// program bank rewrites a user's bank file, so the number forms ("1.0", "0.8050000667572021")
// are the framework's own. Programs 0 to 2 keep the element order and the extra elements of
// the parameter sets they were first saved with; users' banks copied from them carry those,
// so the bank must keep reading them.

#include "BankFile.h"
#include "ParameterTable.h"
#include "ProductInfo.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int numPrograms = 11;
constexpr float absent = -1.0f; // the program has no element for this parameter

const char* const programNames[numPrograms] = {
    "This is Orv Velmora", "Sirius",       "Outta Space",    "Jiminet",  "Trampled", "Very superstitious",
    "The ballad",          "Burning lamp", "Wannabe Guitar", "The duck", "Get up",
};

using Row = ParameterIndex::Row;

struct ProgramValues
{
    Row row;
    float values[numPrograms];
};

constexpr float third = 1.0f / 3.0f;
constexpr float twoThirds = 2.0f / 3.0f;

// The programs' 0.805 was first stored one float step above the nearest float to 0.805
// (the writer shows it as "0.8050000667572021"); it is kept bit for bit.
const float p805 = std::nextafter (0.805f, 1.0f);

// Normalised values by row, one column per program. A row not listed here takes its
// default in every program.
const ProgramValues programValues[] = {
    {Row::volume, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {Row::damper, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {Row::brilliant, {1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0}},
    {Row::treble, {1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1}},
    {Row::medium, {1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1}},
    {Row::soft, {1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 0}},
    {Row::pickupSwitchCD, {1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0}},
    {Row::pickupSwitchAB, {1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1}},
    {Row::stringQuality, {0.5f, 0.5f, 0.5f, 0.887f, 0.757f, 0.327f, 0.5f, 0.5f, 1, 0.35f, 0.847f}},
    {Row::hammerTipsHardness, {0.5f, 0.5f, 0.5f, 0.337f, 0.393f, 0.423f, 0.5f, 0.5f, 1, 0.5f, 0.5f}},
    {Row::releaseLength, {0.5f, 0.5f, 0.5f, 0.9f, 0.893f, 0.767f, 0.5f, 0.5f, 1, 0.677f, 0.73f}},
    {Row::woodNoise, {0.5f, 0.5f, 0.5f, 0.16f, 0.233f, 0.263f, 0.5f, 0.5f, 0, 0.327f, 0.24f}},
    {Row::bridgePickupPosition, {0.5f, 0.5f, 0.5f, 0.5f, 0.373f, 0.566f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
    {Row::neckPickupPosition, {0.5f, 0.5f, 0.5f, 0.227f, 0.5f, 0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f}},
    {Row::pickupFeedback, {0, 0, 0, 0.5f, 0, 0.109f, 0, 0, 0, 0.062f, 0}},
    {Row::wahSwitch, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0}},
    {Row::wahType, {0, 0, twoThirds, twoThirds, 0, 0, 0, 0, 0, third, 0}},
    {Row::wahRateSensitivity, {0.5f, 0.5f, 0.385f, 0.395f, 0.5f, 0.5f, 0.5f, 0.35f, 0.5f, 0.545f, 0.5f}},
    {Row::ampSwitch, {0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
    {Row::ampType, {0, 0, 0.25f, 0.25f, 0.5f, 0.25f, 0.75f, 1, 0.75f, 1, 1}},
    {Row::overdrive, {0.1f, 0.1f, 0.19f, 0.71f, 0.175f, 0, 0.18f, 0.145f, 0, 0.04f, 0.095f}},
    {Row::phaserSwitch, {0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1}},
    {Row::phaserRate, {absent, absent, 0.195f, 0.195f, 0.195f, 0.2f, 0.225f, 0.135f, 0.2f, 0.2f, 0.11f}},
    {Row::phaserDepth, {absent, absent, p805, p805, p805, 0.9f, 0.625f, 0.67f, 0.9f, 0.9f, 1}},
    {Row::delayLevel, {0, p805, 0.12f, 0.525f, 0, 0.48f, 0.64f, 0.415f, 0.475f, 0.475f, 0.67f}},
    {Row::delayTime, {0.6f, 0.78f, 0.65f, 0.45f, 0.025f, 0.27f, 0.6f, 0.785f, 0.6f, 0.25f, 0.39f}},
    {Row::delayFeedback, {0.4f, 0.59f, 0.11f, 0.555f, 0.045f, 0.24f, 0.4f, 0.4f, 0.53f, 0.29f, 0.08f}},
    {Row::delaySpread, {1, 0, 0.03f, 0, 0.95f, 0, 1, 0.01f, 0.505f, 1, 0.03f}},
    {Row::reverbLevel, {0.3f, 0.3f, 0.25f, 0.44f, 0.3f, 0.17f, 0.475f, 0.425f, 0.3f, 0.3f, 0.575f}},
    {Row::reverbDecay, {0.5f, 0.5f, 0.68f, 0.585f, 0.5f, 0.86f, 0.5f, 0.23f, 0.5f, 0.5f, 0.145f}},
    {Row::reverbDamping, {0.5f, 0.5f, 0.585f, 0.5f, 0.5f, 0.34f, 0.5f, 0.5f, 0.5f, 0.5f, 0.365f}},
    {Row::reverbSize, {0.5f, 0.5f, 0.5f, 0.7f, 0.79f, 0.5f, 0.5f, 0.75f, 0.5f, 0.5f, 0.12f}},
};

// Elements of older parameter sets whose IDs no parameter answers to any more.
struct LegacyElement
{
    const char* id;
    const char* name;
    float value;
};

const LegacyElement wahRange{"sld_WahRange", "WahWah Range", 0.1f};
const LegacyElement phaserRateSens{"sld_PhaserRateSens", "Phaser Rate", 0.2f};
const LegacyElement phaserRange{"sld_PhaserRange", "Phaser Depth", 0.9f};
const LegacyElement brilliance{"btn_Brilliance", "Brilliance", 1.0f};

// The value program p gives the row: the one listed above, else the row's default.
float valueOf (int row, int p)
{
    for (const auto& listed : programValues)
        if (listed.row == row)
            return listed.values[p];

    return parameterTable[row].value;
}

// One entry of a program's element list: a parameter of the table, or a legacy element.
struct Entry
{
    int parameterIndex = -1;
    const LegacyElement* legacy = nullptr;
};

Entry param (Row row)
{
    return {row, nullptr};
}

Entry legacy (const LegacyElement& element)
{
    return {-1, &element};
}

// Where programs 0 to 2 were first saved with another order, the head of their list:
// program 2 had the string and pickup parameters last; 1 adds the old wah range and the
// old phaser pair; 0 also has the old brilliance switch third and the new one after the
// reverb. The later programs have no head.
std::vector<Entry> olderHead (int program)
{
    if (program > 2)
        return {};

    std::vector<Entry> entries{param (Row::volume), param (Row::damper)};

    for (const auto row :
         {Row::brilliant, Row::treble, Row::medium, Row::soft, Row::pickupSwitchCD, Row::pickupSwitchAB})
        entries.push_back (program == 0 && row == Row::brilliant ? legacy (brilliance) : param (row));

    for (const auto row : {Row::wahSwitch, Row::wahType, Row::wahRateSensitivity})
        entries.push_back (param (row));

    if (program <= 1)
        entries.push_back (legacy (wahRange));

    for (const auto row : {Row::ampSwitch, Row::ampType, Row::overdrive, Row::phaserSwitch})
        entries.push_back (param (row));

    if (program <= 1)
    {
        entries.push_back (legacy (phaserRateSens));
        entries.push_back (legacy (phaserRange));
    }
    else
    {
        entries.push_back (param (Row::phaserRate));
        entries.push_back (param (Row::phaserDepth));
    }

    for (const auto row : {Row::delayLevel, Row::delayTime, Row::delayFeedback, Row::delaySpread,
                           Row::reverbLevel, Row::reverbDecay, Row::reverbDamping, Row::reverbSize})
        entries.push_back (param (row));

    if (program == 0)
        entries.push_back (param (Row::brilliant));

    return entries;
}

// The program's elements: its head, then every row not otherwise given, in table order.
// A row the program holds no value for (an absent one, or one its head left to a legacy
// element) has no element.
std::vector<Entry> programOrder (int program)
{
    auto entries = olderHead (program);
    std::vector<bool> given ((size_t) parameterCount, false);

    for (const auto& entry : entries)
        if (entry.parameterIndex >= 0)
            given[(size_t) entry.parameterIndex] = true;

    for (int row = 0; row < parameterCount; ++row)
        if (!given[(size_t) row] && valueOf (row, program) != absent)
            entries.push_back (param ((Row) row));

    return entries;
}

// Each row listed once, so that no value above is silently passed over.
bool everyRowListedOnce()
{
    std::vector<int> times ((size_t) parameterCount, 0);

    for (const auto& listed : programValues)
        if (++times[(size_t) listed.row] > 1)
            return false;

    return true;
}

std::unique_ptr<juce::XmlElement> buildFactoryBank()
{
    auto bank = std::make_unique<juce::XmlElement> (juce::String (ProductInfo::name).replace (" ", "-"));

    for (int p = 0; p < numPrograms; ++p)
    {
        auto* program = BankFile::addProgram (*bank, p, programNames[p]);

        for (const auto& entry : programOrder (p))
        {
            if (entry.legacy != nullptr)
            {
                BankFile::addParameter (*program, entry.legacy->id, entry.legacy->name, entry.legacy->value);
                continue;
            }

            const auto value = valueOf (entry.parameterIndex, p);
            jassert (value != absent);
            const auto& row = parameterTable[entry.parameterIndex];
            BankFile::addParameter (*program, row.id, row.name, value);
        }
    }

    return bank;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output .xml>\n", argv[0]);
        return 2;
    }

    if (!everyRowListedOnce())
    {
        std::fprintf (stderr, "a row is listed twice in the programs' values\n");
        return 1;
    }

    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (!buildFactoryBank()->writeTo (target))
    {
        std::fprintf (stderr, "could not write %s\n", target.getFullPathName().toRawUTF8());
        return 1;
    }

    std::printf ("wrote %s (%lld bytes)\n", target.getFullPathName().toRawUTF8(),
                 (long long) target.getSize());
    return 0;
}
