#include "BankTestSupport.h"

#include <cmath>

// The embedded factory bank checked against the programs as designed: names, element
// order (programs 0 to 2 keep that of older parameter sets), stored values and the
// writer's own format.
namespace
{
constexpr float x = -1.0f; // no element for this parameter
constexpr float t1 = 1.0f / 3.0f;
constexpr float t2 = 2.0f / 3.0f;
const float p805 = std::nextafter (0.805f, 1.0f); // stored one float step above 0.805: "0.8050000667572021"

const char* const names[11] = {
    "This is Orv Velmora", "Sirius",       "Outta Space",    "Jiminet",  "Trampled", "Very superstitious",
    "The ballad",          "Burning lamp", "Wannabe Guitar", "The duck", "Get up"};

const float values[32][11] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0},
    {1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1},
    {1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1},
    {1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 0},
    {1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0},
    {1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1},
    {.5f, .5f, .5f, .887f, .757f, .327f, .5f, .5f, 1, .35f, .847f},
    {.5f, .5f, .5f, .337f, .393f, .423f, .5f, .5f, 1, .5f, .5f},
    {.5f, .5f, .5f, .9f, .893f, .767f, .5f, .5f, 1, .677f, .73f},
    {.5f, .5f, .5f, .16f, .233f, .263f, .5f, .5f, 0, .327f, .24f},
    {.5f, .5f, .5f, .5f, .373f, .566f, .5f, .5f, .5f, .5f, .5f},
    {.5f, .5f, .5f, .227f, .5f, .5f, .5f, .5f, 1, .5f, .5f},
    {0, 0, 0, .5f, 0, .109f, 0, 0, 0, .062f, 0},
    {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0},
    {0, 0, t2, t2, 0, 0, 0, 0, 0, t1, 0},
    {.5f, .5f, .385f, .395f, .5f, .5f, .5f, .35f, .5f, .545f, .5f},
    {0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1},
    {0, 0, .25f, .25f, .5f, .25f, .75f, 1, .75f, 1, 1},
    {.1f, .1f, .19f, .71f, .175f, 0, .18f, .145f, 0, .04f, .095f},
    {0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1},
    {x, x, .195f, .195f, .195f, .2f, .225f, .135f, .2f, .2f, .11f},
    {x, x, p805, p805, p805, .9f, .625f, .67f, .9f, .9f, 1},
    {0, p805, .12f, .525f, 0, .48f, .64f, .415f, .475f, .475f, .67f},
    {.6f, .78f, .65f, .45f, .025f, .27f, .6f, .785f, .6f, .25f, .39f},
    {.4f, .59f, .11f, .555f, .045f, .24f, .4f, .4f, .53f, .29f, .08f},
    {1, 0, .03f, 0, .95f, 0, 1, .01f, .505f, 1, .03f},
    {.3f, .3f, .25f, .44f, .3f, .17f, .475f, .425f, .3f, .3f, .575f},
    {.5f, .5f, .68f, .585f, .5f, .86f, .5f, .23f, .5f, .5f, .145f},
    {.5f, .5f, .585f, .5f, .5f, .34f, .5f, .5f, .5f, .5f, .365f},
    {.5f, .5f, .5f, .7f, .79f, .5f, .5f, .75f, .5f, .5f, .12f},
};

const char* const program2Order[] = {
    "sld_Volume",
    "sld_Damper",
    "btn_Brilliant",
    "btn_Treble",
    "btn_Medium",
    "btn_Soft",
    "btn_CD",
    "btn_AB",
    "btn_WahSwitch",
    "cmb_WahType",
    "sld_WahRateSens",
    "btn_AmpSwitch",
    "cmb_AmpType",
    "sld_Overdrive",
    "btn_PhaserSwitch",
    "sld_PhaserRate",
    "sld_PhaserDepth",
    "sld_DelayLevel",
    "sld_DelayTime",
    "sld_DelayFeedback",
    "sld_DelaySpread",
    "sld_ReverbLevel",
    "sld_ReverbDecay",
    "sld_ReverbDamp",
    "sld_ReverbSize",
    "sld_StringQuality",
    "sld_HammerTipsHardness",
    "sld_ReleaseLength",
    "sld_WoodNoise",
    "sld_BridgePickupPosition",
    "sld_NeckPickupPosition",
    "sld_PickupFeedback",
};

juce::StringArray expectedOrder (int program)
{
    juce::StringArray order;

    if (program >= 3)
    {
        for (const auto& row : parameterTable)
            order.add (row.id);
        return order;
    }

    for (const auto* id : program2Order)
        order.add (id);

    if (program <= 1)
    {
        order.insert (order.indexOf ("sld_WahRateSens") + 1, "sld_WahRange");
        order.set (order.indexOf ("sld_PhaserRate"), "sld_PhaserRateSens");
        order.set (order.indexOf ("sld_PhaserDepth"), "sld_PhaserRange");
    }

    if (program == 0)
    {
        order.set (2, "btn_Brilliance");
        order.insert (order.indexOf ("sld_ReverbSize") + 1, "btn_Brilliant");
    }

    return order;
}

struct OlderElement
{
    const char* id;
    const char* name;
    float value;
};

const OlderElement olderElements[] = {
    {"sld_WahRange", "WahWah Range", 0.1f},
    {"sld_PhaserRateSens", "Phaser Rate", 0.2f},
    {"sld_PhaserRange", "Phaser Depth", 0.9f},
    {"btn_Brilliance", "Brilliance", 1.0f},
};

// The framework writer's text for a float widened to double ("0.8050000667572021").
juce::String writerForm (float value)
{
    juce::XmlElement element ("e");
    element.setAttribute ("v", (double) value);
    return element.getStringAttribute ("v");
}

juce::String factoryText()
{
    const auto bytes = factoryBankBytes();
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}
} // namespace

TEST (FactoryBank, HoldsElevenProgramsWithTheirNamesAndFixedAttributes)
{
    const auto root = juce::parseXML (factoryText());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Velmora");
    ASSERT_EQ (root->getNumChildElements(), 11);

    for (int p = 0; p < 11; ++p)
    {
        const auto* program = root->getChildElement (p);
        SCOPED_TRACE (p);
        EXPECT_EQ (program->getTagName(), "Program");
        ASSERT_EQ (program->getNumAttributes(), 5);
        const char* const attributeOrder[] = {"ID", "Name", "Description", "Favorite", "ProgramChange"};
        for (int a = 0; a < 5; ++a)
            EXPECT_EQ (program->getAttributeName (a), attributeOrder[a]);

        EXPECT_EQ (program->getStringAttribute ("ID"), juce::String (p));
        EXPECT_EQ (program->getStringAttribute ("Name"), names[p]);
        EXPECT_EQ (program->getStringAttribute ("Description"), "");
        EXPECT_EQ (program->getStringAttribute ("Favorite"), "0");
        EXPECT_EQ (program->getStringAttribute ("ProgramChange"), "-1");
    }
}

TEST (FactoryBank, ElementsComeInTheirOrderWithNamesAndValues)
{
    const auto root = juce::parseXML (factoryText());
    ASSERT_NE (root, nullptr);

    for (int p = 0; p < 11; ++p)
    {
        SCOPED_TRACE (p);
        const auto* program = root->getChildElement (p);
        const auto order = expectedOrder (p);
        ASSERT_EQ (program->getNumChildElements(), order.size());

        for (int e = 0; e < order.size(); ++e)
        {
            const auto* element = program->getChildElement (e);
            const auto id = element->getStringAttribute ("ID");
            SCOPED_TRACE (id);

            EXPECT_EQ (element->getTagName(), "Parameter");
            ASSERT_EQ (element->getNumAttributes(), 3);
            EXPECT_EQ (element->getAttributeName (0), "ID");
            EXPECT_EQ (element->getAttributeName (1), "Name");
            EXPECT_EQ (element->getAttributeName (2), "Value");
            EXPECT_EQ (id, order[e]);

            const auto stored = element->getStringAttribute ("Value");
            const auto index = findParameterIndex (id);

            if (index >= 0)
            {
                EXPECT_EQ (element->getStringAttribute ("Name"), parameterTable[index].name);
                ASSERT_NE (values[index][p], x);
                EXPECT_EQ (stored, writerForm (values[index][p]));
                EXPECT_EQ ((float) element->getDoubleAttribute ("Value"), values[index][p]);
                continue;
            }

            bool known = false;
            for (const auto& older : olderElements)
            {
                if (id == older.id)
                {
                    known = true;
                    EXPECT_EQ (element->getStringAttribute ("Name"), older.name);
                    EXPECT_EQ (stored, writerForm (older.value));
                }
            }
            EXPECT_TRUE (known);
        }
    }
}

// The file is exactly what the framework's writer makes of its own content, so a bank
// the instrument rewrites keeps the same form.
TEST (FactoryBank, IsInTheWritersOwnFormat)
{
    const auto text = factoryText();
    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->toString(), text);

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Velmora>\r\n"));
    EXPECT_TRUE (
        text.contains ("  <Program ID=\"0\" Name=\"This is Orv Velmora\" Description=\"\" Favorite=\"0\"\r\n"
                       "           ProgramChange=\"-1\">\r\n"));
    EXPECT_TRUE (text.contains ("Value=\"0.8050000667572021\""));
    EXPECT_TRUE (text.contains ("Value=\"0.02500000037252903\""));
    EXPECT_TRUE (text.contains ("<Parameter ID=\"sld_Volume\" Name=\"Volume\" Value=\"1.0\"/>\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
}
