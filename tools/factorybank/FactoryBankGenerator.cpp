// Writes the factory program bank that the instrument embeds (resources/Velmora_FactoryBank.xml).
//
// The output is committed; the build never runs this tool. To regenerate on purpose after
// changing the programs below:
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

constexpr float third = 1.0f / 3.0f;
constexpr float twoThirds = 2.0f / 3.0f;

// The programs' 0.805 was first stored one float step above the nearest float to 0.805
// (the writer shows it as "0.8050000667572021"); it is kept bit for bit.
const float p805 = std::nextafter (0.805f, 1.0f);

// Normalised values, one row per parameter in table order, one column per program.
const float programValues[parameterCount][numPrograms] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},                                         // sld_Volume
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},                                         // sld_Damper
    {1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0},                                         // btn_Brilliant
    {1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1},                                         // btn_Treble
    {1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1},                                         // btn_Medium
    {1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 0},                                         // btn_Soft
    {1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0},                                         // btn_CD
    {1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1},                                         // btn_AB
    {0.5f, 0.5f, 0.5f, 0.887f, 0.757f, 0.327f, 0.5f, 0.5f, 1, 0.35f, 0.847f},  // sld_StringQuality
    {0.5f, 0.5f, 0.5f, 0.337f, 0.393f, 0.423f, 0.5f, 0.5f, 1, 0.5f, 0.5f},     // sld_HammerTipsHardness
    {0.5f, 0.5f, 0.5f, 0.9f, 0.893f, 0.767f, 0.5f, 0.5f, 1, 0.677f, 0.73f},    // sld_ReleaseLength
    {0.5f, 0.5f, 0.5f, 0.16f, 0.233f, 0.263f, 0.5f, 0.5f, 0, 0.327f, 0.24f},   // sld_WoodNoise
    {0.5f, 0.5f, 0.5f, 0.5f, 0.373f, 0.566f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},    // sld_BridgePickupPosition
    {0.5f, 0.5f, 0.5f, 0.227f, 0.5f, 0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f},         // sld_NeckPickupPosition
    {0, 0, 0, 0.5f, 0, 0.109f, 0, 0, 0, 0.062f, 0},                            // sld_PickupFeedback
    {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0},                                         // btn_WahSwitch
    {0, 0, twoThirds, twoThirds, 0, 0, 0, 0, 0, third, 0},                     // cmb_WahType
    {0.5f, 0.5f, 0.385f, 0.395f, 0.5f, 0.5f, 0.5f, 0.35f, 0.5f, 0.545f, 0.5f}, // sld_WahRateSens
    {0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1},                                         // btn_AmpSwitch
    {0, 0, 0.25f, 0.25f, 0.5f, 0.25f, 0.75f, 1, 0.75f, 1, 1},                  // cmb_AmpType
    {0.1f, 0.1f, 0.19f, 0.71f, 0.175f, 0, 0.18f, 0.145f, 0, 0.04f, 0.095f},    // sld_Overdrive
    {0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1},                                         // btn_PhaserSwitch
    {absent, absent, 0.195f, 0.195f, 0.195f, 0.2f, 0.225f, 0.135f, 0.2f, 0.2f, 0.11f}, // sld_PhaserRate
    {absent, absent, p805, p805, p805, 0.9f, 0.625f, 0.67f, 0.9f, 0.9f, 1},            // sld_PhaserDepth
    {0, p805, 0.12f, 0.525f, 0, 0.48f, 0.64f, 0.415f, 0.475f, 0.475f, 0.67f},          // sld_DelayLevel
    {0.6f, 0.78f, 0.65f, 0.45f, 0.025f, 0.27f, 0.6f, 0.785f, 0.6f, 0.25f, 0.39f},      // sld_DelayTime
    {0.4f, 0.59f, 0.11f, 0.555f, 0.045f, 0.24f, 0.4f, 0.4f, 0.53f, 0.29f, 0.08f},      // sld_DelayFeedback
    {1, 0, 0.03f, 0, 0.95f, 0, 1, 0.01f, 0.505f, 1, 0.03f},                            // sld_DelaySpread
    {0.3f, 0.3f, 0.25f, 0.44f, 0.3f, 0.17f, 0.475f, 0.425f, 0.3f, 0.3f, 0.575f},       // sld_ReverbLevel
    {0.5f, 0.5f, 0.68f, 0.585f, 0.5f, 0.86f, 0.5f, 0.23f, 0.5f, 0.5f, 0.145f},         // sld_ReverbDecay
    {0.5f, 0.5f, 0.585f, 0.5f, 0.5f, 0.34f, 0.5f, 0.5f, 0.5f, 0.5f, 0.365f},           // sld_ReverbDamp
    {0.5f, 0.5f, 0.5f, 0.7f, 0.79f, 0.5f, 0.5f, 0.75f, 0.5f, 0.5f, 0.12f},             // sld_ReverbSize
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

// One entry of a program's element list: a parameter of the table, or a legacy element.
struct Entry
{
    int parameterIndex = -1;
    const LegacyElement* legacy = nullptr;
};

Entry param (const char* id)
{
    const auto index = findParameterIndex (id);
    jassert (index >= 0);
    return {index, nullptr};
}

Entry legacy (const LegacyElement& element)
{
    return {-1, &element};
}

std::vector<Entry> tableOrder()
{
    std::vector<Entry> entries;
    for (int i = 0; i < parameterCount; ++i)
        entries.push_back ({i, nullptr});
    return entries;
}

// Program 2: the string and pickup parameters came last; 1 adds the old wah range and the
// old phaser pair; 0 also has the old brilliance switch third and the new one after the reverb.
std::vector<Entry> olderOrder (int program)
{
    std::vector<Entry> entries{param ("sld_Volume"), param ("sld_Damper")};

    for (const auto* id : {"btn_Brilliant", "btn_Treble", "btn_Medium", "btn_Soft", "btn_CD", "btn_AB"})
        entries.push_back (program == 0 && juce::String (id) == "btn_Brilliant" ? legacy (brilliance)
                                                                                : param (id));

    for (const auto* id : {"btn_WahSwitch", "cmb_WahType", "sld_WahRateSens"})
        entries.push_back (param (id));

    if (program <= 1)
        entries.push_back (legacy (wahRange));

    for (const auto* id : {"btn_AmpSwitch", "cmb_AmpType", "sld_Overdrive", "btn_PhaserSwitch"})
        entries.push_back (param (id));

    if (program <= 1)
    {
        entries.push_back (legacy (phaserRateSens));
        entries.push_back (legacy (phaserRange));
    }
    else
    {
        entries.push_back (param ("sld_PhaserRate"));
        entries.push_back (param ("sld_PhaserDepth"));
    }

    for (int i = findParameterIndex ("sld_DelayLevel"); i <= findParameterIndex ("sld_ReverbSize"); ++i)
        entries.push_back ({i, nullptr});

    if (program == 0)
        entries.push_back (param ("btn_Brilliant"));

    for (int i = findParameterIndex ("sld_StringQuality"); i <= findParameterIndex ("sld_PickupFeedback");
         ++i)
        entries.push_back ({i, nullptr});

    return entries;
}

std::unique_ptr<juce::XmlElement> buildFactoryBank()
{
    auto bank = std::make_unique<juce::XmlElement> (juce::String (ProductInfo::name).replace (" ", "-"));

    for (int p = 0; p < numPrograms; ++p)
    {
        auto* program = BankFile::addProgram (*bank, p, programNames[p]);

        for (const auto& entry : p <= 2 ? olderOrder (p) : tableOrder())
        {
            if (entry.legacy != nullptr)
            {
                BankFile::addParameter (*program, entry.legacy->id, entry.legacy->name, entry.legacy->value);
                continue;
            }

            const auto value = programValues[entry.parameterIndex][p];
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
