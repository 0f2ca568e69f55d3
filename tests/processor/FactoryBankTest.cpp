/*
 * Checks the embedded factory bank in several ways: each program's attributes, each program's
 * element order and values against the parameter table, an exact round trip through the
 * framework's XML writer, equality with the generator's output, and the loading of every program
 * through a bank from BankFolderTest. The helpers rebuild the expected order of the three oldest
 * programs from program2Order, with a few renames and inserts, and give the writer's text for a
 * float. Element ids the table no longer has are checked against olderElements instead.
 */
#include "BankTestSupport.h"
#include "SafeNumberReader.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

// The embedded factory bank: the generator's output, committed; its names, element order
// (programs 0 to 2 keep that of older parameter sets) and the writer's own format; and
// programs that load through the bank and set every parameter inside its range.
namespace
{
// Program names in ID order, compared with each program's Name attribute.
const char* const names[11] = {
    "This is Orv Velmora", "Sirius",       "Outta Space",    "Jiminet",  "Trampled", "Very superstitious",
    "The ballad",          "Burning lamp", "Wannabe Guitar", "The duck", "Get up"};

// The element order that program 2 stores; expectedOrder derives programs 0 and 1 from it and
// appends any table row it lacks.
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

// Example: for program 1, sld_WahRange goes right after sld_WahRateSens and the phaser rate and
// depth ids take their older names; program 0 also turns the third entry into btn_Brilliance and
// places btn_Brilliant after sld_ReverbSize. Programs 3 and later follow the table.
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
        // Index 2 is still btn_Brilliant here, because the inserts made for programs 0 and 1 all
        // land later in the list.
        order.set (2, "btn_Brilliance");
        order.insert (order.indexOf ("sld_ReverbSize") + 1, "btn_Brilliant");
    }

    // Rows appended to the table after those programs were made follow their older head.
    for (const auto& row : parameterTable)
        if (std::none_of (std::begin (program2Order), std::end (program2Order),
                          [&row] (const char* id) { return row.id == id; }))
            order.add (row.id);

    return order;
}

// An id the table no longer has, with the Name and Value that each program storing it holds.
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
    // Round-trips the value through a throwaway element, so the expected text comes from juce's
    // own double formatting.
    juce::XmlElement element ("e");
    element.setAttribute ("v", (double) value);
    return element.getStringAttribute ("v");
}

juce::String factoryText()
{
    // Shared by the tests below, which parse this text or compare against it.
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
        // Attribute order is checked too, because the file must keep the writer's own layout.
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
        // Counts are checked first, so a missing or extra element fails before indexing past the
        // end.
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

            // A non-negative index is a current table row; a negative one is an id only older
            // programs hold.
            if (index >= 0)
            {
                // A normalised float in the writer's own form; choices and switches
                // hold whole steps of their range.
                const auto& row = parameterTable[index];
                const auto value = SafeNumberReader::readFloat (stored, -1.0f);
                EXPECT_EQ (element->getStringAttribute ("Name"), row.name);
                // The stored text must equal the writer's form of the value read back, so no value
                // is written with more or fewer digits.
                EXPECT_EQ (stored, writerForm (value));
                EXPECT_GE (value, row.minValue);
                EXPECT_LE (value, 1.0f);

                // For choices and switches, value times maxValue must be whole: with a maxValue of
                // 2, 0.5 gives step 1, while 0.4 gives 0.8 and fails.
                if (parameterKind (index) != ParameterKind::continuous)
                {
                    EXPECT_EQ (value * row.maxValue, std::round (value * row.maxValue));
                }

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
            // An id that is neither in the table nor in olderElements fails here.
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
    // Reformatting the parsed root must reproduce the text exactly, so line endings, indentation,
    // attribute wrapping and number forms are all the writer's.
    EXPECT_EQ (root->toString(), text);

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Velmora>\r\n"));
    EXPECT_TRUE (
        text.contains ("  <Program ID=\"0\" Name=\"This is Orv Velmora\" Description=\"\" Favorite=\"0\"\r\n"
                       "           ProgramChange=\"-1\">\r\n"));
    EXPECT_TRUE (text.contains ("Value=\"0.8050000667572021\""));
    EXPECT_TRUE (text.contains ("Value=\"0.02500000037252903\""));
    EXPECT_TRUE (text.contains ("<Parameter ID=\"sld_Volume\" Name=\"Volume\" Value=\"1.0\"/>\r\n"));
    // No bare line feed is left once the CRLF pairs are removed, so every line ends in CR LF.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
}

// The committed file is the generator's output, byte for byte: the bank is edited in the
// generator, never by hand.
TEST (FactoryBank, IsWhatTheGeneratorWrites)
{
    const TemporaryFolder temp;
    const auto output = temp.root.getChildFile ("generated.xml");

    // Runs the generator the build names and has it write to a temporary file; stderr is captured
    // so a failing run shows its messages.
    juce::ChildProcess generator;
    ASSERT_TRUE (generator.start (juce::StringArray (VELMORA_FACTORYBANK_GENERATOR, output.getFullPathName()),
                                  juce::ChildProcess::wantStdErr));
    const auto errors = generator.readAllProcessOutput();
    ASSERT_EQ (generator.getExitCode(), 0u) << errors;

    const auto generated = fileBytes (output);
    ASSERT_FALSE (generated.empty());
    // Compared with the committed file and with the embedded bytes, so neither can differ from the
    // generator's output.
    EXPECT_EQ (
        generated,
        fileBytes (juce::File (VELMORA_SOURCE_DIR).getChildFile ("resources/Velmora_FactoryBank.xml")));
    EXPECT_EQ (generated, factoryBankBytes());
}

// Adds nothing to BankFolderTest; the test below uses that fixture's makeBank and parameters.
class FactoryBankPrograms : public BankFolderTest
{
};

// Selecting each program through the bank sets every parameter its program stores to the
// stored value, and no two programs sound alike.
TEST_F (FactoryBankPrograms, EveryProgramLoadsThroughTheBank)
{
    const auto bank = makeBank();
    ASSERT_EQ (bank->getNumPrograms(), 11);
    const auto root = juce::parseXML (factoryText());
    ASSERT_NE (root, nullptr);
    // Each program's full list of loaded values goes into a set, so 11 entries at the end means no
    // two programs load alike.
    std::set<std::vector<float>> distinctPrograms;

    for (int p = 0; p < 11; ++p)
    {
        SCOPED_TRACE (p);
        ASSERT_TRUE (bank->selectProgram (p));
        const auto* program = root->getChildElement (p);
        std::vector<float> loaded;

        for (int index = 0; index < parameterCount; ++index)
        {
            const auto& row = parameterTable[index];
            // Every parameter is collected, including those the program stores no element for, so
            // the comparison covers the whole state.
            loaded.push_back (parameters.value (index));

            // Parameters without an element in this program are not compared with a stored value.
            if (const auto* element = program->getChildByAttribute ("ID", row.id))
            {
                const auto stored =
                    SafeNumberReader::readFloat (element->getStringAttribute ("Value"), -1.0f);
                // Stored normalised; the parameter keeps it to its own step of 0.001.
                EXPECT_NEAR (parameters.value (index), stored, 0.0005f) << row.id;
            }
        }

        distinctPrograms.insert (loaded);
    }

    EXPECT_EQ (distinctPrograms.size(), 11u);
}
