// The manual in the window: pages, links, the history with its scroll positions, missing
// pages and the search prompt, with a small manual of the test's own.

#include "EditorFixture.h"

#include "MobileStyleTextEditor.h"
#include "OrvCustomComboBox.h"
#include "OrvHtmlTextEdit.h"

#include <gtest/gtest.h>

using editortest::Deliverable;
using editortest::OpenEditor;

namespace
{
// The HtmlView on the HELP panel is reached as OrvHtmlTextEdit; the helpers below read its text
// and the page names from the viewer's history, oldest first.
OrvHtmlTextEdit& helpView (OpenEditor& window)
{
    return window.controlOfType<OrvHtmlTextEdit> ("HELP", "text_Help");
}

juce::String pageText (OpenEditor& window)
{
    return helpView (window).getTextEditor().getText();
}

juce::StringArray historyNames (OpenEditor& window)
{
    juce::StringArray names;
    for (const auto& entry : window.editor->getHelpViewer().getHistory())
        names.add (entry.pageName);
    return names;
}
} // namespace

TEST (Help, LinksBackAndScrollPositions)
{
    OpenEditor window;
    window.change ("btn_Help", 0.0);
    EXPECT_EQ (window.currentPanel(), "HELP");

    // Back on the first page changes nothing.
    window.change ("btn_Help_back", 0.0);
    EXPECT_EQ (historyNames (window), juce::StringArray ("help.htm"));
    EXPECT_TRUE (pageText (window).contains ("Velmora manual"));

    auto& viewer = window.editor->getHelpViewer();
    // The scroll position is set before a link is followed. The new page starts at 0, and Back
    // restores 300 while dropping the last history entry.
    viewer.setScrollPosition (300);
    ASSERT_EQ (viewer.getScrollPosition(), 300) << "the test page must be long enough to scroll";

    ASSERT_TRUE (helpView (window).onLinkClicked != nullptr);
    helpView (window).onLinkClicked ("a.htm");
    EXPECT_TRUE (pageText (window).contains ("About the wah pedal"));
    EXPECT_EQ (viewer.getScrollPosition(), 0);
    EXPECT_EQ (historyNames (window), juce::StringArray ("help.htm", "a.htm"));

    window.change ("btn_Help_back", 0.0);
    EXPECT_TRUE (pageText (window).contains ("Velmora manual"));
    EXPECT_EQ (viewer.getScrollPosition(), 300);
    EXPECT_EQ (historyNames (window), juce::StringArray ("help.htm"));

    // A dash is dropped from the resource name: "a-b.htm" is "ab_htm".
    helpView (window).onLinkClicked ("a-b.htm");
    EXPECT_TRUE (pageText (window).contains ("About both pickups"));

    // Leaving the panel and coming back shows the same page where it was.
    window.change ("btn_Help_close", 0.0);
    EXPECT_EQ (window.currentPanel(), "MAIN");
    window.change ("btn_Help", 0.0);
    EXPECT_TRUE (pageText (window).contains ("About both pickups"));
}

TEST (Help, AMissingPageKeepsTheViewButCountsInTheHistory)
{
    OpenEditor window;
    // The missing page leaves a.htm in view but is still added to the history. Back removes it and
    // a.htm stays in view.
    helpView (window).onLinkClicked ("a.htm");
    helpView (window).onLinkClicked ("missing.htm");
    EXPECT_TRUE (pageText (window).contains ("About the wah pedal"));
    EXPECT_EQ (historyNames (window), juce::StringArray ("help.htm", "a.htm", "missing.htm"));

    window.change ("btn_Help_back", 0.0);
    EXPECT_TRUE (pageText (window).contains ("About the wah pedal"));
    EXPECT_EQ (historyNames (window), juce::StringArray ("help.htm", "a.htm"));
}

TEST (Help, SearchHighlightsAndNextRepeats)
{
    OpenEditor window;
    auto& editor = *window.editor;
    auto& text = helpView (window).getTextEditor();

    // "next" before any search looks for nothing, which clears the highlight.
    window.change ("btn_Help_next", 0.0);
    EXPECT_TRUE (text.getHighlightedRegion().isEmpty());

    // The search prompt covers the whole surface with an empty field. Submitting "TANGENT"
    // highlights "tangent", so matching ignores case.
    window.change ("btn_Help_search", 0.0);
    auto* prompt = editor.getTextPrompt();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getPromptLabel().getText(), "Search in this page: ");
    EXPECT_EQ (prompt->getTextField().getText(), "");
    EXPECT_EQ (prompt->getBounds(), window.ui().getLocalBounds());

    prompt->getTextField().setText ("TANGENT", false);
    prompt->submit();
    EXPECT_EQ (text.getHighlightedText(), "tangent");
    const auto firstHit = text.getHighlightedRegion();

    // The only hit: "next" wraps round to it again.
    window.change ("btn_Help_next", 0.0);
    EXPECT_EQ (text.getHighlightedRegion(), firstHit);

    // The next search offers the last text.
    window.change ("btn_Help_search", 0.0);
    EXPECT_EQ (editor.getTextPrompt()->getTextField().getText(), "TANGENT");
}

// A description whose program selector and help view are of other types: the window
// treats them as missing, and everything that needs them does nothing.
TEST (Help, ControlsOfTheWrongTypeCountAsMissing)
{
    // Both controls keep their IDs but become Labels. The static string keeps the text alive for
    // the rest of the run.
    auto description = editortest::shippedDescription();
    description = description
                      .replace (R"(<Parameter ID="cmb_SelectProgram" Type="CustomComboBox")",
                                R"(<Parameter ID="cmb_SelectProgram" Type="Label")")
                      .replace (R"(<Parameter ID="text_Help" Type="HtmlView")",
                                R"(<Parameter ID="text_Help" Type="Label")");
    static const auto bytes = description.toStdString();
    editortest::PictureShelf::putBytes ("wrongtypes_xml", juce::MemoryBlock (bytes.data(), bytes.size()));

    // The processor and editor are built by hand so that the resource lookup can hand back
    // "wrongtypes_xml" when "Velmora_xml" is asked for; every other name goes through unchanged.
    UniqueTemporaryFolder folder;
    headless::ManualDelayedCalls delayedCalls;
    velmora::test::provideTuningCache (folder.get());
    VelmoraAudioProcessor processor (folder.get());
    auto environment = editortest::editorEnvironment (Deliverable::plugIn);
    const auto lookup = environment.resources;
    environment.resources = [lookup] (const char* name, int& size)
    { return lookup (juce::String (name) == "Velmora_xml" ? "wrongtypes_xml" : name, size); };

    {
        VelmoraAudioProcessorEditor editor (processor, environment);
        // text_Help still exists as a control, but the window keeps no selector and no help view,
        // and the history is empty.
        ASSERT_NE (editor.getPluginUI().findControl ("text_Help", editor.getPluginUI().findPanel ("HELP"), 0),
                   nullptr);
        EXPECT_EQ (editor.getProgramSelector(), nullptr);
        EXPECT_EQ (editor.getHelpViewer().getView(), nullptr);
        EXPECT_TRUE (editor.getHelpViewer().getHistory().isEmpty());

        // None of the buttons that would need the selector or the help view opens a prompt.
        for (const auto* id : {"btn_Write", "btn_Help_search", "btn_Help_next", "btn_Help_back"})
        {
            editor.handleControlChange ("ORVT", id, 0.0);
            EXPECT_EQ (editor.getTextPrompt(), nullptr) << id;
        }
        // A program message and a list refresh with no selector must simply return.
        editor.actionListenerCallback ("ProgramChanged");
        editor.refreshProgramList();

        editor.handleControlChange ("ORVT", "btn_Help", 0.0);
        EXPECT_EQ (editor.getPluginUI().tabs->getCurrentTabName(), "HELP");
        editor.handleControlChange ("ORVT", "btn_Help_close", 0.0);
        EXPECT_EQ (editor.getPluginUI().tabs->getCurrentTabName(), "MAIN");

        // btn_Next moves the processor from program 0 to program 1 even without a selector.
        editor.handleControlChange ("ORVT", "btn_Next", 0.0);
        EXPECT_EQ (processor.getCurrentProgram(), 1) << "stepping needs no selector";
    }
    // Messages queued while the editor lived are dispatched after it is destroyed, while the
    // processor, the folder and the manual call queue still exist.
    headless::dispatchPendingMessages();
}
