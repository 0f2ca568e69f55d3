/*
 * Tests the label-and-editor field. Construction lays out a label of the first width and an editor
 * of the second width at the given height, with one font shared by both. Edits, keys and focus
 * changes in the editor reach the field's callback members through the message loop, so the tests
 * pump messages until the expected count is reached, then dispatch once more to catch extra calls.
 */
#include "common/GuiTestSupport.h"
#include "TextFieldWithLabel.h"

using namespace velmora::test;

TEST (TextFieldWithLabel, LaysOutALabelAndAnEditorWithOneFont)
{
    struct Case
    {
        int height;
        float expectedFontHeight;
    };
    // Font height is not proportional to field height: 24 gives 18, while 12 and 10 both give 8.
    // The static fieldFont must agree with the fonts actually set.
    for (const auto& c : {Case{24, 18.0f}, Case{12, 8.0f}, Case{10, 8.0f}})
    {
        SCOPED_TRACE ("height " + std::to_string (c.height));
        TextFieldWithLabel field ("Name", "Program", "Clavinet", 60, 140, c.height);

        // The field is as wide as the label plus the editor, 60 + 140 = 200, and takes its height
        // from the constructor. The child names are the field id with the prefixes lbl_ and txe_.
        EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (0, 0, 200, c.height));
        EXPECT_EQ (field.getComponentID(), "Name");
        EXPECT_EQ (field.getLabel().getName(), "lbl_Name");
        EXPECT_EQ (field.getLabel().getText(), "Program");
        EXPECT_EQ (field.getLabel().getBounds(), juce::Rectangle<int> (0, 0, 60, c.height));
        EXPECT_EQ (field.getEditor().getName(), "txe_Name");
        EXPECT_EQ (field.getEditor().getBounds(), juce::Rectangle<int> (60, 0, 140, c.height));
        EXPECT_EQ (field.getEditor().getText(), "Clavinet");
        EXPECT_FALSE (field.getEditor().isMultiLine());
        EXPECT_EQ (field.getEditor().getPasswordCharacter(), 0u);
        EXPECT_FLOAT_EQ (field.getLabel().getFont().getHeight(), c.expectedFontHeight);
        EXPECT_FLOAT_EQ (field.getEditor().getFont().getHeight(), c.expectedFontHeight);
        EXPECT_FLOAT_EQ (TextFieldWithLabel::fieldFont (c.height).getHeight(), c.expectedFontHeight);

        EXPECT_TRUE (sameColour (field.getEditor().findColour (juce::TextEditor::backgroundColourId),
                                 juce::Colours::black));
        EXPECT_TRUE (sameColour (field.getEditor().findColour (juce::TextEditor::outlineColourId),
                                 juce::Colour (0xffadd8e6)));
        EXPECT_TRUE (sameColour (field.getEditor().findColour (juce::TextEditor::focusedOutlineColourId),
                                 juce::Colour (0xffffffff)));

        // Later sizes do not lay the parts out again.
        field.setSize (400, 40);
        EXPECT_EQ (field.getEditor().getBounds(), juce::Rectangle<int> (60, 0, 140, c.height));
    }
}

TEST (TextFieldWithLabel, TypingReportsTheWholeTextAndTheInitialTextNothing)
{
    TextFieldWithLabel field ("n", "Label", "Start", 50, 100, 24);
    std::vector<juce::String> texts;
    field.onTextChanged = [&] (const juce::String& text) { texts.push_back (text); };
    // Flushes any queued change notification, so the test can check that setting the initial text
    // in the constructor reports nothing even now that onTextChanged is assigned.
    dispatchPendingMessages();
    EXPECT_TRUE (texts.empty());

    auto& editor = field.getEditor();
    editor.moveCaretToEnd();
    editor.insertTextAtCaret ("a");
    // Each insertion reports the whole text, not just the inserted part, and only after the
    // message loop runs.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return texts.size() == 1; }));
    editor.insertTextAtCaret ("b");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return texts.size() == 2; }));
    EXPECT_EQ (texts[0], "Starta");
    EXPECT_EQ (texts[1], "Startab");
}

TEST (TextFieldWithLabel, ReturnAndEscapeCallTheirMembersOnce)
{
    TextFieldWithLabel field ("n", "Label", "", 50, 100, 24);
    int returns = 0, escapes = 0;
    field.onReturnKey = [&] { ++returns; };
    field.onEscapeKey = [&] { ++escapes; };

    field.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    field.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // Messages are pumped until each key has fired once; the extra dispatch then gives any second,
    // duplicate call a chance to appear.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return returns == 1 && escapes == 1; }));
    dispatchPendingMessages();
    EXPECT_EQ (returns, 1);
    EXPECT_EQ (escapes, 1);

    // Unset members are simply not called.
    TextFieldWithLabel bare ("m", "Label", "", 50, 100, 24);
    // The bare field has no callbacks, so these keys and edits must go unanswered without failing.
    bare.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    bare.getEditor().insertTextAtCaret ("x");
    dispatchPendingMessages();
}

TEST (TextFieldWithLabel, TextSitsInsideTheEditorUnclipped)
{
    for (int height : {24, 12})
    {
        SCOPED_TRACE ("height " + std::to_string (height));
        TextFieldWithLabel field ("n", "Label", "Hgjy", 40, 100, height);
        const auto image = paintToImage (field);

        // White ink inside the editor (60 .. 140 wide), away from its outline.
        int top = height, bottom = -1;
        // With a label of 40 and an editor of 100, the editor runs from x 40 to 140, and scanning
        // 42..137 skips its outline. Bright, nearly unsaturated pixels count as the white text.
        for (int y = 0; y < height; ++y)
            for (int x = 42; x < 138; ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.5f &&
                    image.getPixelAt (x, y).getSaturation() < 0.2f)
                {
                    top = std::min (top, y);
                    bottom = std::max (bottom, y);
                }

        ASSERT_GE (bottom, 0);
        const auto font = TextFieldWithLabel::fieldFont (height);
        // The ink must not touch the first or last row, so nothing is clipped. At height 12 the
        // font is 8, so at least roundToInt(6.0) = 6 rows of ink are required.
        EXPECT_GE (top, 1);
        EXPECT_LE (bottom, height - 2);
        // Ascenders to descenders: nearly the font's full height is there.
        EXPECT_GE (bottom - top + 1, juce::roundToInt (font.getHeight() * 0.75f));
    }
}

TEST (TextFieldWithLabel, LosingFocusCallsOnFocusLost)
{
    VELMORA_REQUIRE_DISPLAY();

    TestWindow window (300, 100);
    TextFieldWithLabel field ("n", "Label", "", 50, 100, 24);
    juce::TextEditor elsewhere;
    elsewhere.setBounds (0, 50, 100, 24);
    window.content().addAndMakeVisible (field);
    window.content().addAndMakeVisible (elsewhere);

    int lost = 0;
    field.onFocusLost = [&] { ++lost; };
    // Focus must first reach the field's editor; otherwise moving it elsewhere would cause no loss
    // to report.
    field.getEditor().grabKeyboardFocus();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return field.getEditor().hasKeyboardFocus (false); }));

    elsewhere.grabKeyboardFocus();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return lost == 1; }));
    // The extra dispatch confirms that the loss is reported only once.
    dispatchPendingMessages();
    EXPECT_EQ (lost, 1);
}
