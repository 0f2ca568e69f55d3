// The editor's commands and the instrument's window agree: each command is a control the
// window has and no sound parameter, and every control a user can act on is a command, a
// parameter or one of the few that do nothing on purpose. A control renamed in the
// description, or added without a command, shows here.

#include "EditorTestSupport.h"
#include "OrvCustomComboBox.h"
#include "ParameterTable.h"
#include "SingleFrameImgButton.h"
#include "VelmoraAudioProcessorEditor.h"

#include <gtest/gtest.h>

using editortest::BuiltWindow;
using editortest::Deliverable;

TEST (EditorCommands, EachIsAControlOfTheWindowAndNoParameter)
{
    BuiltWindow window (editortest::shippedDescription(), Deliverable::standalone);
    const auto& built = window.ui->getBuiltControls();

    const auto ids = VelmoraAudioProcessorEditor::getCommandIds();
    EXPECT_FALSE (ids.isEmpty());
    for (const auto& id : ids)
    {
        EXPECT_EQ (findParameterIndex (id), -1) << id;
        EXPECT_NE (built.find<juce::Component> (id), nullptr) << id << " is no control of the window";
    }
}

TEST (EditorCommands, EveryControlAUserCanActOnDoesSomething)
{
    // The menu picture lies under the file menu's box, which takes its clicks.
    const juce::StringArray inert{"btn_OpenMenu"};
    const auto commands = VelmoraAudioProcessorEditor::getCommandIds();

    BuiltWindow window (editortest::shippedDescription(), Deliverable::standalone);
    int actedOn = 0;
    for (auto* component : window.ui->getBuiltControls().ofType<juce::Component>())
    {
        const auto isControl = dynamic_cast<juce::Button*> (component) != nullptr ||
                               dynamic_cast<juce::Slider*> (component) != nullptr ||
                               dynamic_cast<OrvCustomComboBox*> (component) != nullptr ||
                               dynamic_cast<SingleFrameImgButton*> (component) != nullptr ||
                               dynamic_cast<PluginUI::ClickableLabel*> (component) != nullptr;
        if (!isControl)
            continue;

        ++actedOn;
        const auto id = component->getComponentID();
        EXPECT_TRUE (commands.contains (id) || findParameterIndex (id) >= 0 || inert.contains (id)) << id;
    }
    EXPECT_EQ (actedOn, parameterCount + (int) commands.size() + inert.size())
        << "every parameter and command once";
}
