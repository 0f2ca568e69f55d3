/*
 * Checks the state document that ProgramBank writes with getStateAsXml and reads with
 * setStateFromXml: one Velmora root with one Program element carrying the current position and
 * every parameter value. The tests restore states into the same bank or into a second instance
 * with its own parameters, and check the recorded changes, the returned program name and the
 * current index. They also confirm that restoring never changes the bank file.
 */
#include "BankTestSupport.h"

// The plug-in state document: the current position and every value, read and applied
// without touching the bank file.
namespace
{
class ProgramBankState : public BankFolderTest
{
protected:
    // Constructed after the BankFolderTest base, so the settings folder and parameters are ready.
    ProgramBank bank{settings, "Velmora", parameters.target()};
};

// Reproduces the header and line breaks that getStateAsXml writes, wrapping the given Program
// attributes and parameter elements.
juce::String stateWith (const juce::String& programAttributes, const juce::String& parameterElements)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Velmora>\r\n  <Program " + programAttributes +
           ">" + parameterElements + "</Program>\r\n</Velmora>\r\n";
}
} // namespace

TEST_F (ProgramBankState, TheDocumentNamesTheCurrentProgramAndCarriesEveryValue)
{
    ASSERT_TRUE (bank.selectProgram (3));
    parameters.set ("sld_Damper", 0.25f);

    const auto text = bank.getStateAsXml();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Velmora>\r\n"));

    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Velmora");
    ASSERT_EQ (root->getNumChildElements(), 1);
    const auto* program = root->getChildElement (0);
    EXPECT_EQ (program->getTagName(), "Program");

    // Attributes appear in this fixed order; ProgramIndex holds the selected position, 3.
    const std::pair<const char*, const char*> attributes[] = {
        {"ID", "0"},       {"Name", "Jiminet"},     {"Description", ""},
        {"Favorite", "0"}, {"ProgramChange", "-1"}, {"ProgramIndex", "3"},
    };
    ASSERT_EQ (program->getNumAttributes(), 6);
    for (int a = 0; a < 6; ++a)
    {
        EXPECT_EQ (program->getAttributeName (a), attributes[a].first);
        EXPECT_EQ (program->getAttributeValue (a), attributes[a].second);
    }

    ASSERT_EQ (program->getNumChildElements(), parameterCount);
    // One Parameter element per parameter, in index order, with the table's ID and name and the
    // live value, including the unsaved damper edit.
    for (int i = 0; i < parameterCount; ++i)
    {
        const auto* element = program->getChildElement (i);
        EXPECT_EQ (element->getTagName(), "Parameter");
        EXPECT_EQ (element->getStringAttribute ("ID"), parameterTable[i].id);
        EXPECT_EQ (element->getStringAttribute ("Name"), parameterTable[i].name);
        EXPECT_EQ ((float) element->getDoubleAttribute ("Value"), parameters.value (i));
    }
}

TEST_F (ProgramBankState, ANewInstanceGetsBackTheIndexAndUnsavedEdits)
{
    ASSERT_TRUE (bank.selectProgram (7));
    parameters.set ("sld_ReverbSize", 0.123f);
    parameters.set ("cmb_AmpType", 0.5f);
    const auto state = bank.getStateAsXml();
    const auto bankBefore = fileBytes (bankFile());

    TestParameters other;
    ProgramBank restored (settings, "Velmora", other.target());
    // Restoring returns the program's name, sets the position, and applies the unsaved edits to
    // the new instance's parameters.
    EXPECT_EQ (restored.setStateFromXml (state), "Burning lamp");

    EXPECT_EQ (restored.getCurrentProgramIndex(), 7);
    for (int i = 0; i < parameterCount; ++i)
        EXPECT_EQ (other.value (i), parameters.value (i)) << parameterTable[i].id;
    EXPECT_EQ (fileBytes (bankFile()), bankBefore);
}

TEST_F (ProgramBankState, AnIndexOutsideTheBankKeepsTheCurrentOneButAppliesTheValues)
{
    ASSERT_TRUE (bank.selectProgram (2));

    // 12 and 11 are out of range for 11 programs, as is -1; each keeps position 2 but still
    // applies the damper value and returns the Name.
    for (const auto* index : {"12", "11", "-1"})
    {
        SCOPED_TRACE (index);
        parameters.changes.clear();
        const auto name = bank.setStateFromXml (
            stateWith (juce::String ("ID=\"0\" Name=\"Kept\" ProgramIndex=\"") + index + "\"",
                       "<Parameter ID=\"sld_Damper\" Value=\"0.5\"/>"));

        EXPECT_EQ (name, "Kept");
        EXPECT_EQ (bank.getCurrentProgramIndex(), 2);
        ASSERT_EQ (parameters.changes.size(), 1u);
        EXPECT_EQ (parameters.changes[0].value, 0.5f);
    }

    // A missing index reads as 0, which is in the bank.
    bank.setStateFromXml (stateWith ("Name=\"x\"", ""));
    EXPECT_EQ (bank.getCurrentProgramIndex(), 0);
}

TEST_F (ProgramBankState, ValuesFromAStateAreLimitedLikeThoseOfAFile)
{
    parameters.set ("sld_Volume", 0.4f);
    parameters.changes.clear();

    bank.setStateFromXml (stateWith ("ProgramIndex=\"1\"",
                                     "<Parameter ID=\"sld_Volume\" Value=\"nan\"/>"
                                     "<Parameter ID=\"sld_Damper\" Value=\"7\"/>"
                                     "<Parameter ID=\"sld_DelayLevel\" Value=\"-0.5\"/>"
                                     "<Parameter ID=\"sld_DelayTime\" Value=\"0.5\"/>"
                                     "<Parameter ID=\"sld_DelayTime\" Value=\"0.25\"/>"));

    // nan and -0.5 are skipped. Damper (1) at 7 is limited to 1, and DelayTime (25) is applied
    // twice in document order.
    const std::vector<TestParameters::Change> expected{{1, 1.0f}, {25, 0.5f}, {25, 0.25f}};
    EXPECT_EQ (parameters.changes, expected);
    EXPECT_FLOAT_EQ (parameters.value ("sld_Volume"), 0.4f);
}

// A host's state always carries every value: one without a value, or with a damaged
// number, was lost on the way, and the parameter keeps what it had rather than fall to 0
// (a bank's program, which may leave values out by design, still reads them as 0).
TEST_F (ProgramBankState, AValueLostFromAStateKeepsTheParametersOwn)
{
    for (const auto* id : {"sld_Volume", "sld_Damper", "sld_DelayLevel", "sld_ReverbSize"})
        parameters.set (id, 0.4f);
    parameters.changes.clear();

    // A missing value, trailing text and a hex float are all rejected. Only " 0.75 " is accepted,
    // so surrounding spaces are allowed.
    bank.setStateFromXml (stateWith ("ProgramIndex=\"1\"",
                                     "<Parameter ID=\"sld_Volume\"/>"
                                     "<Parameter ID=\"sld_Damper\" Value=\"0.5abc\"/>"
                                     "<Parameter ID=\"sld_DelayLevel\" Value=\"0x1p3\"/>"
                                     "<Parameter ID=\"sld_ReverbSize\" Value=\" 0.75 \"/>"));

    const std::vector<TestParameters::Change> expected{{findParameterIndex ("sld_ReverbSize"), 0.75f}};
    EXPECT_EQ (parameters.changes, expected);

    for (const auto* id : {"sld_Volume", "sld_Damper", "sld_DelayLevel"})
        EXPECT_FLOAT_EQ (parameters.value (id), 0.4f) << id;
}

TEST_F (ProgramBankState, AnUnusableStateChangesNothing)
{
    ASSERT_TRUE (bank.selectProgram (5));
    parameters.changes.clear();

    // In order: empty, not XML, wrong root name, a root with no program, a lower-case program tag,
    // a DOCTYPE with an entity, and a document cut short by 12 characters.
    const juce::String states[] = {
        "",
        "not xml at all",
        stateWith ("ProgramIndex=\"1\"", "<Parameter ID=\"sld_Volume\" Value=\"0.5\"/>")
            .replace ("Velmora", "Other"),
        "<Velmora/>",
        "<Velmora><program ProgramIndex=\"1\"><Parameter ID=\"sld_Volume\" "
        "Value=\"0.5\"/></program></Velmora>",
        "<!DOCTYPE Velmora [<!ENTITY e \"x\">]><Velmora><Program ProgramIndex=\"1\" Name=\"&e;\"/></Velmora>",
        stateWith ("ProgramIndex=\"1\"", "<Parameter ID=\"sld_Volume\" Value=\"0.5\"/>")
            .dropLastCharacters (12),
    };

    for (const auto& state : states)
    {
        // Each is refused as a whole, returning an empty name; the position stays 5 and no
        // parameter changes.
        EXPECT_EQ (bank.setStateFromXml (state), "") << state;
        EXPECT_EQ (bank.getCurrentProgramIndex(), 5);
    }

    EXPECT_TRUE (parameters.changes.empty());
}

TEST_F (ProgramBankState, TheRootMatchesInAnyCaseAndOnlyTheFirstProgramCounts)
{
    // The root tag matches regardless of letter case, unlike the Program tag above; the second
    // Program is ignored.
    const auto name = bank.setStateFromXml ("<velmora><Program Name=\"First\" ProgramIndex=\"4\"/>"
                                            "<Program Name=\"Second\" ProgramIndex=\"6\"/></velmora>");
    EXPECT_EQ (name, "First");
    EXPECT_EQ (bank.getCurrentProgramIndex(), 4);
}

TEST_F (ProgramBankState, TheStateOfAnEmptyBankSaysSo)
{
    // A bank with no programs yields a placeholder name and ProgramIndex -1 in its state.
    writeBankFile (settings, "<Velmora/>");
    ASSERT_TRUE (bank.loadBank());

    const auto root = juce::parseXML (bank.getStateAsXml());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("Name"), "PROGRAMS NOT LOADED!");
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("ProgramIndex"), "-1");
}
