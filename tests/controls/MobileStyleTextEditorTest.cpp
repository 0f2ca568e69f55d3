/*
 * Tests the overlay text prompt: a prompt label, a hint label, a text field with a clear button,
 * and an OK button, all over a backdrop. show lays these out from the overlay's size and queues a
 * delayed focus call. Return, the OK button and submit report the text through onTextEntered and
 * hide the prompt; Escape and releases on the overlay hide it without reporting.
 * ManualDelayedCalls holds delayed calls until a test runs them, and asynchronous commands need
 * pending messages dispatched. The last test repeats the main path in a real window, with real key
 * presses and clicks.
 */
#include "common/HeadlessUi.h"
#include "MobileStyleTextEditor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A prompt over a 1024 x 512 design surface, as the editor's save prompt uses it.
class PromptTest : public ::testing::Test
{
public:
    // Each test starts with a prompt covering the whole 1024 x 512 surface, with its backdrop
    // colour set and every answer collected in reports.
    explicit PromptTest (int maxLength = 32)
    {
        surface.setSize (1024, 512);
        prompt = std::make_unique<MobileStyleTextEditor> (maxLength, juce::String());
        prompt->setBounds (surface.getLocalBounds());
        prompt->setColour (juce::Label::backgroundColourId, juce::Colour (0xF02A2A2Au));
        prompt->onTextEntered = [this] (const juce::String& text) { reports.add (text); };
        surface.addAndMakeVisible (*prompt);
    }

    // The first argument shows the prompt; the rest are the prompt text, the field's starting
    // text, and the field's width and height.
    void showSavePrompt() { prompt->show (true, "Save Program as:", "Init", 480, 36); }

    // The field hands Return and Escape on as asynchronous commands.
    void pressKey (int keyCode)
    {
        prompt->getTextField().keyPressed (juce::KeyPress (keyCode));
        // Without this dispatch, Return or Escape would not yet have taken effect when the test
        // checks.
        headless::dispatchPendingMessages();
    }

    // Calls the overlay's own mouseUp at overlay coordinates, as a release that reached no child
    // taking clicks.
    void releaseOnOverlay (int x, int y) { prompt->mouseUp (headless::mouseEvent (*prompt, x, y)); }

    // Holds delayed calls so they run only on runAll, and records their delays.
    headless::ManualDelayedCalls delayedCalls;
    juce::Component surface;
    std::unique_ptr<MobileStyleTextEditor> prompt;
    juce::StringArray reports;
};

juce::Point<int> expectedCentre (const juce::Component& parent, float x, float y)
{
    // Gives the point at fractions x and y of the parent's size, rounded: for 1024 x 512 and (0.5,
    // 0.05), that is (512, 26).
    return {juce::roundToInt ((float) parent.getWidth() * x),
            juce::roundToInt ((float) parent.getHeight() * y)};
}
} // namespace

TEST_F (PromptTest, ShowLaysOutPromptFieldAndButton)
{
    showSavePrompt();
    // The labels and field use 0.85 of the 36 pixel field height, which is 30.6.
    const juce::Font font (36.0f * 0.85f);

    auto& label = prompt->getPromptLabel();
    EXPECT_TRUE (label.isVisible());
    EXPECT_EQ (label.getText(), "Save Program as:");
    // The prompt label is as wide as its text, rounded up, and as tall as the field.
    EXPECT_EQ (label.getWidth(), (int) std::ceil (font.getStringWidthFloat ("Save Program as:")));
    EXPECT_EQ (label.getHeight(), 36);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), font.getHeight());
    EXPECT_LE (label.getBounds().getCentre().getDistanceFrom (expectedCentre (*prompt, 0.5f, 0.05f)), 1);
    // Both flags start true so the test sees them really cleared: the label lets clicks through to
    // the overlay.
    bool clicksHere = true, clicksOnChildren = true;
    label.getInterceptsMouseClicks (clicksHere, clicksOnChildren);
    EXPECT_FALSE (clicksHere);
    EXPECT_FALSE (clicksOnChildren);

    auto& field = prompt->getTextField();
    EXPECT_TRUE (field.isVisible());
    EXPECT_EQ (field.getText(), "Init");
    EXPECT_EQ (field.getWidth(), 480);
    EXPECT_EQ (field.getHeight(), 36);
    // The field is centred at 0.46 and 0.16 of 1024 x 512, which is (471, 82).
    EXPECT_LE (field.getBounds().getCentre().getDistanceFrom (expectedCentre (*prompt, 0.46f, 0.16f)), 1);
    EXPECT_FLOAT_EQ (field.getFont().getHeight(), font.getHeight());

    // The field and button follow the look-and-feel's label colour (transparent by
    // default), the text its contrast.
    const auto lafColour = prompt->getLookAndFeel().findColour (juce::Label::backgroundColourId);
    EXPECT_EQ (field.findColour (juce::TextEditor::backgroundColourId), lafColour);
    EXPECT_EQ (field.findColour (juce::TextEditor::textColourId), lafColour.contrasting (1.0f));

    auto* ok = prompt->getOkButton();
    ASSERT_NE (ok, nullptr);
    EXPECT_EQ (ok->getButtonText(), "OK");
    // The OK button sits 5 pixels right of the field, 80 wide, with the field's top and height.
    EXPECT_EQ (ok->getBounds(), juce::Rectangle<int> (field.getRight() + 5, field.getY(), 80, 36));
    EXPECT_EQ (ok->findColour (juce::TextButton::buttonColourId), lafColour);

    EXPECT_TRUE (prompt->isVisible());
    // show queues exactly one delayed call, the field's focus, 250 ms later.
    EXPECT_EQ (delayedCalls.delays(), std::vector<int> ({250})); // the focus call
}

TEST_F (PromptTest, AnswersAndDismissals)
{
    struct Case
    {
        const char* name;
        std::function<void (PromptTest&)> action;
        bool reports;
        bool staysOpen;
    };
    // Return and OK report "Clav 1" and close. Escape and releases anywhere on the overlay outside
    // the field close without reporting. A release inside the field's rectangle leaves the prompt
    // open.
    const Case cases[] = {
        {"Return", [] (PromptTest& t) { t.pressKey (juce::KeyPress::returnKey); }, true, false},
        {"OK", [] (PromptTest& t) { t.prompt->getOkButton()->onClick(); }, true, false},
        {"Escape", [] (PromptTest& t) { t.pressKey (juce::KeyPress::escapeKey); }, false, false},
        {"click on the prompt line",
         [] (PromptTest& t)
         {
             const auto c = t.prompt->getPromptLabel().getBounds().getCentre();
             t.releaseOnOverlay (c.x, c.y);
         },
         false, false},
        {"click on the hint line",
         [] (PromptTest& t)
         {
             const auto c = t.prompt->getHintLabel().getBounds().getCentre();
             t.releaseOnOverlay (c.x, c.y);
         },
         false, false},
        {"click in an empty corner", [] (PromptTest& t) { t.releaseOnOverlay (3, 500); }, false, false},
        {"release inside the field's rectangle",
         [] (PromptTest& t)
         {
             const auto c = t.prompt->getTextField().getBounds().getCentre();
             t.releaseOnOverlay (c.x, c.y);
         },
         false, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        reports.clear();
        // The hint is set in each case so the hint line exists and its centre can be clicked.
        prompt->setHintText ("Keep the same name to overwrite the current Program.");
        showSavePrompt();
        // Replaces "Init" so every case answers with the same text.
        prompt->getTextField().setText ("Clav 1", false);

        c.action (*this);

        EXPECT_EQ (reports, c.reports ? juce::StringArray ("Clav 1") : juce::StringArray());
        EXPECT_EQ (prompt->isVisible(), c.staysOpen);
    }
}

TEST_F (PromptTest, EmptyTextIsReportedAndNoCallbackOnlyHides)
{
    showSavePrompt();
    prompt->getTextField().setText ({}, false);
    // Empty text is still an answer and is reported as an empty string.
    prompt->submit();
    EXPECT_EQ (reports, juce::StringArray (""));

    prompt->onTextEntered = nullptr;
    showSavePrompt();
    // With no callback, submit only hides the prompt.
    prompt->submit();
    EXPECT_FALSE (prompt->isVisible());
}

TEST_F (PromptTest, ClearButtonEmptiesTheFieldWithoutAnswering)
{
    showSavePrompt();
    auto& field = prompt->getTextField();

    // A field 36 high has a 24 x 24 button 6 pixels in from its top and right end.
    EXPECT_EQ (field.getClearButtonArea(), juce::Rectangle<float> (480.0f - 30.0f, 6.0f, 24.0f, 24.0f));

    // (474, 30) is 450 + 24 and 6 + 24, the right and bottom edges of the 24 x 24 area; a
    // rectangle excludes those, so the text stays.
    field.mouseUp (headless::mouseEvent (field, 474, 30)); // right and bottom edges are outside
    EXPECT_EQ (field.getText(), "Init");

    // (462, 18) is the area's centre: the field empties, nothing is reported, and the prompt stays
    // open.
    field.mouseUp (headless::mouseEvent (field, 462, 18));
    EXPECT_EQ (field.getText(), "");
    EXPECT_TRUE (reports.isEmpty());
    EXPECT_TRUE (prompt->isVisible());
}

TEST_F (PromptTest, ClearButtonShrinksWithTheField)
{
    struct Case
    {
        int height;
        juce::Rectangle<float> area;
    };
    // The size is height - 12, the top is 6, and x is width - 6 - (height - 12): 36 gives 24 at x
    // 170, and 20 gives 8 at 186. At height 10, x = 200 - 6 - (-2) = 196, while the size is held
    // at 0.
    const Case cases[] = {{36, {170.0f, 6.0f, 24.0f, 24.0f}},
                          {20, {186.0f, 6.0f, 8.0f, 8.0f}},
                          {10, {196.0f, 6.0f, 0.0f, 0.0f}}};

    for (const auto& c : cases)
    {
        prompt->show (true, "Name: ", {}, 200, c.height);
        EXPECT_EQ (prompt->getTextField().getClearButtonArea(), c.area) << c.height;
    }
}

TEST_F (PromptTest, FieldTakesAtMostMaxTextLengthCharacters)
{
    struct Case
    {
        int maxLength;
        int accepted;
    };
    // A limit of 0 means no limit, so all 40 characters of "abcd" × 10 are taken.
    const Case cases[] = {{32, 32}, {0, 40}, {5, 5}};
    const juce::String typed = juce::String::repeatedString ("abcd", 10);

    for (const auto& c : cases)
    {
        MobileStyleTextEditor limited (c.maxLength, {});
        limited.setBounds (surface.getLocalBounds());
        limited.show (true, "Name: ", {}, 480, 36);
        limited.getTextField().insertTextAtCaret (typed);
        EXPECT_EQ (limited.getTextField().getText().length(), c.accepted) << c.maxLength;
    }
}

TEST_F (PromptTest, AllowedCharactersFilterTyping)
{
    // The second argument is the set of characters typing may insert; any others are dropped.
    MobileStyleTextEditor digits (0, "0123456789");
    digits.setBounds (surface.getLocalBounds());
    digits.show (true);
    digits.getTextField().insertTextAtCaret ("a1b2c3");
    EXPECT_EQ (digits.getTextField().getText(), "123");
    // show with no text arguments uses the prompt "Enter: " and a 200 x 36 field.
    EXPECT_EQ (digits.getPromptLabel().getText(), "Enter: ");
    EXPECT_EQ (digits.getTextField().getWidth(), 200);
    EXPECT_EQ (digits.getTextField().getHeight(), 36);
}

TEST_F (PromptTest, ShowingAgainReplacesTheButtonAndKeepsTheHint)
{
    prompt->setHintText ("Type a different name to create a new Program.");
    showSavePrompt();
    const auto* firstButton = prompt->getOkButton();
    prompt->show (false);
    EXPECT_FALSE (prompt->isVisible());

    showSavePrompt();
    // Each show creates a new OK button; the count of four children shows the earlier one is no
    // longer among them.
    EXPECT_NE (prompt->getOkButton(), firstButton);
    EXPECT_EQ (prompt->getNumChildComponents(), 4); // two labels, the field, one button
    EXPECT_TRUE (prompt->getHintLabel().isVisible());
    EXPECT_EQ (prompt->getHintLabel().getText(), "Type a different name to create a new Program.");
}

TEST_F (PromptTest, HintLineIsItalicFifteenCentredAtAQuarter)
{
    const juce::String hint = "Keep the same name to overwrite the current Program.";
    prompt->setHintText (hint);
    // Default sans-serif italic at 15 pixels, used to measure the expected width.
    const juce::Font font (juce::Font::getDefaultSansSerifFontName(), 15.0f, juce::Font::italic);

    auto& label = prompt->getHintLabel();
    EXPECT_TRUE (label.getFont().isItalic());
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 15.0f);
    EXPECT_EQ (label.getWidth(), (int) std::ceil (font.getStringWidthFloat (hint)));
    // The hint label is 160 high and centred at (512, 128), a quarter of the way down.
    EXPECT_EQ (label.getHeight(), 160);
    EXPECT_LE (label.getBounds().getCentre().getDistanceFrom (expectedCentre (*prompt, 0.5f, 0.25f)), 1);
}

TEST_F (PromptTest, FocusCallAndSubmitSurviveTheOwnerDeletingThePrompt)
{
    showSavePrompt();
    prompt.reset();
    // The focus call runs after its prompt is deleted and must do nothing.
    delayedCalls.runAll(); // the pending focus call finds no prompt

    prompt = std::make_unique<MobileStyleTextEditor> (32, juce::String());
    prompt->setBounds (surface.getLocalBounds());
    surface.addAndMakeVisible (*prompt);
    prompt->show (true, "Search in this page: ", "x", 560, 36);
    prompt->onTextEntered = [this] (const juce::String& text)
    {
        reports.add (text);
        prompt.reset(); // the owner replaces its prompt from inside the answer
    };
    auto* ok = prompt->getOkButton();
    // The OK handler reports "x" and after that must not touch the prompt that its own callback
    // deleted.
    ok->onClick();
    EXPECT_EQ (reports, juce::StringArray ("x"));
    EXPECT_EQ (prompt, nullptr);
}

TEST_F (PromptTest, PaintsTheOverlayAndTheClearButton)
{
    prompt->setHintText ("Keep the same name to overwrite the current Program.");
    prompt->show (true, "Save Program as:", "Jumpy clavinet, gypsy", 480, 36);
    const auto image = headless::paint (*prompt);
    headless::snapshot (image, "prompt");
    headless::snapshot (headless::paint (*prompt, 2.0f), "prompt-2x");

    // An empty corner shows the backdrop colour set on the prompt.
    EXPECT_TRUE (headless::near (image.getPixelAt (5, 500), juce::Colour (0xF02A2A2Au)));

    // The clear button's circle shows through the transparent field.
    const auto area =
        prompt->getTextField().getClearButtonArea().toNearestInt() + prompt->getTextField().getPosition();
    EXPECT_NE (image.getPixelAt (area.getX() + 3, area.getCentreY()), juce::Colour (0xF02A2A2Au));
}

//==============================================================================
// On screen: the field takes the focus after its delay, takes typed text up to its
// limit, and Return typed into it reports.
TEST (TextPromptOnScreen, TypingIntoTheFocusedFieldAndReturn)
{
    VELMORA_REQUIRE_DISPLAY();
    headless::ManualDelayedCalls delayedCalls;
    velmora::test::TestWindow window (1024, 512);
    MobileStyleTextEditor prompt (32, {});
    prompt.setBounds (window.content().getLocalBounds());
    prompt.setColour (juce::Label::backgroundColourId, juce::Colour (0xF02A2A2Au));
    juce::StringArray reports;
    prompt.onTextEntered = [&reports] (const juce::String& text) { reports.add (text); };
    window.content().addAndMakeVisible (prompt);

    prompt.show (true, "Save Program as:", {}, 480, 36);
    // Right after show the field lacks focus; it gets focus only once the delayed call runs and
    // the messages it posts are handled.
    EXPECT_FALSE (prompt.getTextField().hasKeyboardFocus (true));
    delayedCalls.runAll(); // the focus call, 250 ms after showing
    ASSERT_TRUE (velmora::test::pumpMessagesUntil (
        [&prompt] { return prompt.getTextField().hasKeyboardFocus (true); }));

    auto* peer = window.content().getPeer();
    for (const auto character : juce::String::repeatedString ("Clav", 10)) // 40 typed, 32 kept
        peer->handleKeyPress (juce::KeyPress ((int) character, {}, character));
    EXPECT_EQ (prompt.getTextField().getText(), juce::String::repeatedString ("Clav", 8));

    // The clear button, clicked for real.
    const auto& field = prompt.getTextField();
    // Moves the clear button's centre from field to window coordinates before clicking.
    window.click (field.getPosition() + field.getClearButtonArea().getCentre().toInt());
    EXPECT_EQ (field.getText(), "");

    peer->handleKeyPress (juce::KeyPress ('x', {}, 'x'));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    // Return reports asynchronously, so messages are pumped until the report arrives.
    ASSERT_TRUE (velmora::test::pumpMessagesUntil ([&reports] { return !reports.isEmpty(); }));
    EXPECT_EQ (reports, juce::StringArray ("x"));
    EXPECT_FALSE (prompt.isVisible());

    // A click outside the field closes without a report.
    prompt.show (true, "Save Program as:", "y", 480, 36);
    // (20, 480) is in the overlay's lower-left corner, away from the field.
    window.click ({20, 480});
    EXPECT_FALSE (prompt.isVisible());
    EXPECT_EQ (reports, juce::StringArray ("x"));
}
