#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

// The instrument's window shows only the instrument: the framework's own "made with"
// overlay, which would sit in the window's corner and repaint it for its first seconds,
// is switched off for the whole build.
TEST (Editor, CarriesNoFrameworkOverlay)
{
    const ProcessorTest::SettingsFolder folder;
    VelmoraAudioProcessor processor (folder.get());

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);

    for (auto* child : editor->getChildren())
        EXPECT_EQ (dynamic_cast<juce::JUCESplashScreen*> (child), nullptr);

    processor.editorBeingDeleted (editor.get());
}
