#include "ParameterTable.h"
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

// The controllers a player is told about are the ones the instrument answers: the table
// of docs/plugins.md and the manual's list inside the program against the parameter
// table, so that neither can drift from it.
namespace
{
// Controller to parameter id, for every parameter a controller drives.
std::map<int, juce::String> instrumentsControllers()
{
    std::map<int, juce::String> result;
    for (int index = 0; index < parameterCount; ++index)
        if (parameterTable[index].midiCC >= 0)
            result[parameterTable[index].midiCC] = parameterTable[index].id;
    return result;
}

juce::String nameOf (const juce::String& id)
{
    for (int index = 0; index < parameterCount; ++index)
        if (parameterTable[index].id == id)
            return parameterTable[index].name;
    return {};
}

bool isNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.length() <= 3 && text.containsOnly ("0123456789");
}
} // namespace

TEST (ControllerList, TheHostGuideListsEveryControllerByItsParameter)
{
    const auto guide = juce::File (VELMORA_SOURCE_DIR).getChildFile ("docs/plugins.md").loadFileAsString();
    const auto section = guide.fromFirstOccurrenceOf ("## MIDI the instrument answers", false, false)
                             .upToFirstOccurrenceOf ("\n## ", false, false);
    ASSERT_TRUE (section.isNotEmpty()) << "docs/plugins.md has no section on MIDI";

    // "| 7 | Volume | `sld_Volume` |"
    std::map<int, juce::String> listed;
    for (const auto& line : juce::StringArray::fromLines (section))
    {
        auto cells = juce::StringArray::fromTokens (line, "|", "");
        cells.trim();
        cells.removeEmptyStrings();
        if (cells.size() != 3 || !isNumber (cells[0]))
            continue;

        const auto id = cells[2].unquoted().removeCharacters ("`");
        EXPECT_EQ (listed.count (cells[0].getIntValue()), 0u) << "controller " << cells[0] << " twice";
        listed[cells[0].getIntValue()] = id;
        EXPECT_EQ (cells[1], nameOf (id)) << "the row of " << id;
    }

    EXPECT_EQ (listed, instrumentsControllers());
}

TEST (ControllerList, TheManualListsEveryController)
{
    const auto manual = velmora::test::embeddedFile ("help.htm").toString();

    // The list is the one preformatted block after "Controllers.": numbers each
    // followed by the control's name.
    const auto list = manual.fromFirstOccurrenceOf ("<b>Controllers.</b>", false, false)
                          .fromFirstOccurrenceOf ("<pre>", false, false)
                          .upToFirstOccurrenceOf ("</pre>", false, false);
    ASSERT_TRUE (list.isNotEmpty()) << "the manual has no list of controllers";

    std::set<int> listed;
    for (const auto& word : juce::StringArray::fromTokens (list, " \n\r", ""))
    {
        if (isNumber (word))
        {
            EXPECT_TRUE (listed.insert (word.getIntValue()).second) << "controller " << word << " twice";
        }
    }

    std::set<int> expected;
    for (const auto& [controller, id] : instrumentsControllers())
        expected.insert (controller);
    EXPECT_EQ (listed, expected);
}
