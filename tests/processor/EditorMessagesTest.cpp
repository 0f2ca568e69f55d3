#include "EditorMessages.h"
#include "ParameterTable.h"

#include <gtest/gtest.h>

// The texts are the ones the editor's handler compares against: any other spelling is a
// message nobody hears.
TEST (EditorMessages, TextsAreTheOnesTheEditorAwaits)
{
    EXPECT_STREQ (EditorMessages::programChanged, "ProgramChanged");
    EXPECT_STREQ (EditorMessages::closeDialog, "CloseDialog");
    EXPECT_STREQ (EditorMessages::updateUI, "UpdateUI");
    EXPECT_EQ (EditorMessages::updateParameter (ParameterIndex::volume), "UpdateParameter=0");
    EXPECT_EQ (EditorMessages::updateParameter (ParameterIndex::reverbSize), "UpdateParameter=31");
}

TEST (EditorMessages, EveryRowSurvivesTheRoundTrip)
{
    for (int index = 0; index < parameterCount; ++index)
        EXPECT_EQ (EditorMessages::parseUpdateParameter (EditorMessages::updateParameter (index)), index);
}

TEST (EditorMessages, ParameterMessagesThatNameNoRowAreRejected)
{
    const char* const rejected[] = {
        "UpdateParameter=",    // no digits
        "UpdateParameter=-1",  // a sign is not a digit
        "UpdateParameter=+3",  //
        "UpdateParameter= 3",  // nor is a blank
        "UpdateParameter=3 ",  //
        "UpdateParameter=3x",  // trailing text
        "UpdateParameter=0x1", // no other base
        "UpdateParameter=1.5", //
        "UpdateParameter=99999999999999999999",
        "updateparameter=3", // the prefix is case-sensitive
        "UpdateParameter3",
        "ProgramChanged",
        "CloseDialog",
        "",
    };

    for (const auto* text : rejected)
        EXPECT_EQ (EditorMessages::parseUpdateParameter (text), -1) << '"' << text << '"';

    const auto onePastTheTable = EditorMessages::updateParameter (parameterCount);
    EXPECT_EQ (EditorMessages::parseUpdateParameter (onePastTheTable), -1) << onePastTheTable;
}
