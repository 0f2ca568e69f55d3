/*
 * Tests OrvDialogWindow inside an 800 by 600 parent, driving it through show, close, button
 * clicks, key presses and hand-called timer ticks. It then reads back the layout, colours,
 * progress and painted pixels. The type passed to show selects what these tests observe: 0 a plain
 * message, 1 a countdown that closes itself, 2 the error colour, 3 OK and Cancel, and 4 a swinging
 * pendulum with no buttons. The callback hears true for OK or Return and false for Cancel or
 * Escape. Delayed calls go through ManualDelayedCalls, which the tests inspect and run with
 * runAll.
 */
#include "common/HeadlessUi.h"
#include "OrvDialogWindow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::Colour editorBody (0xFA1A1010u);
const juce::Colour errorBody (0xFAC02020u);
const juce::Colour titleBar (0xFFA0A0A0u);
const juce::Colour foreground (0xFFFAFAFAu);

// The dialog laid over an 800 x 600 design surface, as the editor keeps it: hidden
// until shown, body colour set under AlertWindow::backgroundColourId.
class DialogTest : public ::testing::Test
{
protected:
    DialogTest()
    {
        surface.setSize (800, 600);
        dialog.setColour (juce::AlertWindow::backgroundColourId, editorBody);
        surface.addChildComponent (dialog);
    }

    void show (int type, std::function<void (bool)> callback = nullptr, const juce::String& title = "TITLE",
               const juce::String& message = "Message")
    {
        dialog.show (type, title, message, std::move (callback));
    }

    std::function<void (bool)> recorder()
    {
        return [this] (bool answer) { answers.push_back (answer); };
    }

    // A mouseUp at (10, 10), inside the 120 by 30 button, is all the tests send to trigger a
    // button.
    void click (SquareButton& button) { button.mouseUp (headless::mouseEvent (button, 10, 10)); }

    // Closed means hidden, no longer modal and with the timer stopped; all three are checked
    // because close has to undo each part of show.
    bool isClosed() const
    {
        return !dialog.isVisible() && !dialog.isCurrentlyModal (false) && !dialog.isTicking();
    }

    // Declared first so it is constructed before the dialog and destroyed after it.
    headless::ManualDelayedCalls delayedCalls;
    juce::Component surface;
    OrvDialogWindow dialog;
    std::vector<bool> answers;
};
} // namespace

TEST_F (DialogTest, ConstructedHiddenAtTheDefaultSize)
{
    EXPECT_EQ (dialog.getWidth(), 400);
    EXPECT_EQ (dialog.getHeight(), 200);
    EXPECT_EQ (dialog.getDialogType(), -1);
    EXPECT_FLOAT_EQ (dialog.getProgressStep(), 2.0f);
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_TRUE (dialog.getOkButton().isVisible());
    EXPECT_FALSE (dialog.getCancelButton().isVisible());
    EXPECT_EQ (dialog.getCancelButton().getBounds(), juce::Rectangle<int> (240, 160, 120, 30));
    EXPECT_EQ (dialog.getOkButton().getButtonText(), "OK");
    EXPECT_EQ (dialog.getCancelButton().getButtonText(), "Cancel");
}

TEST_F (DialogTest, EachTypeLaysOutItsButtonsColourAndTimer)
{
    struct Case
    {
        int type;
        bool okVisible;
        juce::Rectangle<int> okBounds;
        bool cancelVisible;
        juce::Colour body;
        int timerInterval; // 0: no timer
    };
    // Alone, OK is centred: 140 + 120 / 2 = 200, the middle of the 400-pixel width. With Cancel
    // beside it, OK moves to x 40 and Cancel sits at 240. Only types 1 and 4 run a timer, at
    // intervals of 33 and 40.
    const Case cases[] = {
        {0, true, {140, 160, 120, 30}, false, editorBody, 0},
        {1, true, {140, 160, 120, 30}, false, editorBody, 33},
        {2, true, {140, 160, 120, 30}, false, errorBody, 0},
        {3, true, {40, 160, 120, 30}, true, editorBody, 0},
        {4, false, {}, false, editorBody, 40},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        show (c.type);

        EXPECT_EQ (dialog.getDialogType(), c.type);
        EXPECT_TRUE (dialog.isVisible());
        EXPECT_TRUE (dialog.isCurrentlyModal (false));
        // (800 - 400) / 2 = 200 and (600 - 200) / 2 = 200.
        EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (200, 200, 400, 200)); // centred
        EXPECT_EQ (dialog.getOkButton().isVisible(), c.okVisible);
        if (c.okVisible)
        {
            EXPECT_EQ (dialog.getOkButton().getBounds(), c.okBounds);
        }
        EXPECT_EQ (dialog.getCancelButton().isVisible(), c.cancelVisible);
        if (c.cancelVisible)
        {
            EXPECT_EQ (dialog.getCancelButton().getBounds(), juce::Rectangle<int> (240, 160, 120, 30));
        }
        EXPECT_EQ (dialog.getBodyColour(), c.body);
        EXPECT_EQ (dialog.isTicking(), c.timerInterval != 0);
        if (c.timerInterval != 0)
        {
            EXPECT_EQ (dialog.getTickInterval(), c.timerInterval);
        }
    }
}

TEST_F (DialogTest, AccessibleDescriptionJoinsThePiecesWithNothingBetween)
{
    show (0, nullptr, "ERROR!", "Disk full");
    // Title and message are appended straight after their labels, so an empty title leaves the two
    // labels touching.
    EXPECT_EQ (dialog.getDescription(), "Alert window: ERROR!Text: Disk full");

    show (0, nullptr, "", "Hello");
    EXPECT_EQ (dialog.getDescription(), "Alert window: Text: Hello");
}

TEST_F (DialogTest, ShowWhileShownReplacesEverythingAndDropsTheOldCallback)
{
    int firstCalls = 0;
    show (
        1, [&firstCalls] (bool) { ++firstCalls; }, "First", "one");
    // Ten ticks at the default step of 2 give a progress of 20. The second show must reset this to
    // 0 and stop the timer.
    for (int i = 0; i < 10; ++i)
        dialog.timerCallback();
    EXPECT_FLOAT_EQ (dialog.getProgress(), 20.0f);

    show (3, recorder(), "Second", "two");
    EXPECT_EQ (dialog.getTitle(), "Second");
    EXPECT_EQ (dialog.getMessage(), "two");
    EXPECT_EQ (dialog.getDialogType(), 3);
    EXPECT_FLOAT_EQ (dialog.getProgress(), 0.0f);
    EXPECT_FALSE (dialog.isTicking());
    EXPECT_TRUE (dialog.isCurrentlyModal (false));

    // Only the second callback answers; the first was replaced without ever being called.
    click (dialog.getCancelButton());
    EXPECT_EQ (firstCalls, 0);
    EXPECT_EQ (answers, std::vector<bool> ({false}));
}

TEST_F (DialogTest, ButtonsCloseAndAnswer)
{
    show (3, recorder());
    click (dialog.getOkButton());
    EXPECT_TRUE (isClosed());

    show (3, recorder());
    click (dialog.getCancelButton());
    EXPECT_TRUE (isClosed());

    show (1, recorder());
    click (dialog.getOkButton()); // OK before the countdown ends
    EXPECT_TRUE (isClosed());

    EXPECT_EQ (answers, std::vector<bool> ({true, false, true}));
}

TEST_F (DialogTest, ReturnAndEscapeCloseEveryTypeUnlessModified)
{
    struct Case
    {
        int keyCode;
        juce::ModifierKeys modifiers;
        bool closes;
        bool answer;
    };
    const Case cases[] = {
        {juce::KeyPress::returnKey, {}, true, true},
        {juce::KeyPress::escapeKey, {}, true, false},
        {juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, false, false},
        {juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, false, false},
        {juce::KeyPress::returnKey, juce::ModifierKeys::altModifier, false, false},
        {juce::KeyPress::spaceKey, {}, false, false},
    };

    // Every type from 0 to 4 is checked, including 4, which shows no button yet still closes on
    // Return and Escape. Shift, Ctrl or Alt with the key, or any other key, leaves the dialog open
    // and unanswered.
    for (int type = 0; type <= 4; ++type)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (type) + " " +
                          juce::KeyPress (c.keyCode, c.modifiers, 0).getTextDescription());
            answers.clear();
            show (type, recorder());

            // Never consumed: the key goes on to the parents either way.
            EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (c.keyCode, c.modifiers, 0), &dialog));

            EXPECT_EQ (isClosed(), c.closes);
            if (c.closes)
            {
                EXPECT_EQ (answers, std::vector<bool> ({c.answer}));
            }
            else
            {
                EXPECT_TRUE (answers.empty());
            }
        }
}

TEST_F (DialogTest, CountdownClosesOnTheTwoHundredthTickWithoutAnswering)
{
    show (1, recorder());

    for (int tick = 1; tick < 200; ++tick)
        dialog.timerCallback();
    // 199 ticks of 2 give 398. The 200th tick reaches 400 and closes the dialog without calling
    // the callback, so a timeout gives no answer.
    EXPECT_FLOAT_EQ (dialog.getProgress(), 398.0f);
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_TRUE (dialog.isTicking());

    dialog.timerCallback();
    EXPECT_FLOAT_EQ (dialog.getProgress(), 400.0f);
    EXPECT_TRUE (isClosed());
    EXPECT_TRUE (answers.empty());
}

TEST_F (DialogTest, CountdownBarShrinksTowardsTheLeftOverTheTitleBar)
{
    show (1, nullptr, "");
    for (int tick = 0; tick < 100; ++tick)
        dialog.timerCallback();

    // 200 of 400 pixels left: half the title bar lies under the translucent white bar.
    const auto image = headless::paintOnBlack (dialog);
    // Column 150 lies in the left 200 pixels that are still covered, and column 300 in the
    // uncovered right half. Row 16 is inside the title bar.
    const auto covered = image.getPixelAt (150, 16);
    const auto uncovered = image.getPixelAt (300, 16);
    EXPECT_EQ (uncovered, titleBar);
    // A bar of about half opacity blends the title colour about halfway towards white; the
    // tolerance of 2 allows for rounding.
    EXPECT_TRUE (
        headless::near (covered, titleBar.interpolatedWith (juce::Colours::white, 128.0f / 255.0f), 2))
        << covered.toDisplayString (true).toStdString();
}

TEST_F (DialogTest, PendulumSwingsAndWraps)
{
    show (4);

    auto image = headless::paint (dialog);
    EXPECT_EQ (image.getPixelAt (200, 180), foreground); // the bob hangs straight down
    EXPECT_EQ (image.getPixelAt (200, 120), foreground); // on its rod from (200, 100)

    for (int tick = 0; tick < 8; ++tick)
        dialog.timerCallback();
    // The pendulum's angle advances by 0.2 per tick, so 8 ticks give 1.6.
    EXPECT_NEAR (dialog.getProgress(), 1.6f, 1e-5f);

    // sin 1.6 = 0.9996: 40 px to the right, 10 px up.
    image = headless::paint (dialog);
    EXPECT_EQ (image.getPixelAt (240, 170), foreground);
    EXPECT_NE (image.getPixelAt (200, 185), foreground);

    for (int tick = 8; tick < 16; ++tick)
        dialog.timerCallback();
    // Summing 0.2 sixteen times in float, rather than writing 3.2, reproduces the rounding of
    // repeated addition. Once past pi, the angle is wrapped by subtracting 2 pi.
    float expected = 0.0f;
    for (int tick = 0; tick < 16; ++tick)
        expected += 0.2f;
    EXPECT_FLOAT_EQ (dialog.getProgress(), expected - 6.2831855f); // 3.2 passed pi and wrapped
}

TEST_F (DialogTest, PleaseWaitAnswersFalseOnceAfterItsFadeEvenWhenClosedMeanwhile)
{
    show (4, recorder());
    // Showing type 4 with a callback schedules exactly one delayed call, with a delay of 150.
    EXPECT_EQ (delayedCalls.delays(), std::vector<int> ({150}));
    EXPECT_TRUE (answers.empty());

    // Closing before the delayed call runs does not cancel it; the false answer still arrives
    // once.
    dialog.close();
    delayedCalls.runAll();
    EXPECT_EQ (answers, std::vector<bool> ({false}));

    // A later show does not cancel an earlier signal.
    show (4, recorder());
    show (4, recorder());
    delayedCalls.runAll();
    EXPECT_EQ (answers, std::vector<bool> ({false, false, false}));

    // No callback, no signal.
    show (4, nullptr);
    EXPECT_EQ (delayedCalls.size(), 0u);
}

TEST (DialogWindow, PleaseWaitSignalNeverReachesADeletedDialog)
{
    headless::ManualDelayedCalls delayedCalls;
    juce::Component surface;
    surface.setSize (800, 600);
    auto dialog = std::make_unique<OrvDialogWindow>();
    surface.addChildComponent (*dialog);

    int calls = 0;
    // The dialog is destroyed between show and the delayed call. Running the call afterwards
    // leaves the callback uncalled.
    dialog->show (4, "Please wait", "Retuning", [&calls] (bool) { ++calls; });
    dialog.reset();
    delayedCalls.runAll();
    EXPECT_EQ (calls, 0);
}

TEST_F (DialogTest, CallbackMayShowTheDialogAgain)
{
    // The owner's answer handler reports a failure in the same dialog.
    show (3, [this] (bool) { show (2, recorder(), "ERROR!", "failed"); });
    // The handler runs after the dialog has closed, so the type 2 dialog it shows stays on screen.
    // Clicking OK on that error dialog answers true to the recorder, while the first handler
    // records nothing.
    click (dialog.getOkButton());
    EXPECT_EQ (dialog.getDialogType(), 2);
    EXPECT_TRUE (dialog.isVisible());

    click (dialog.getOkButton());
    EXPECT_EQ (answers, std::vector<bool> ({true}));
}

TEST_F (DialogTest, CloseOnAHiddenDialogOnlyMakesSureItIsClosed)
{
    // Closing a dialog that was never shown, and closing twice in a row, both just leave it in the
    // closed state.
    dialog.close();
    EXPECT_TRUE (isClosed());

    show (1);
    dialog.close();
    dialog.close();
    EXPECT_TRUE (isClosed());
}

TEST_F (DialogTest, ShowFromAnotherThreadTakesTheMessageLock)
{
    struct Shower : juce::Thread
    {
        // Shower calls show with no callback from its own thread. The loop below keeps the message
        // thread dispatching so that show can get the lock and finish.
        explicit Shower (OrvDialogWindow& d) : juce::Thread ("shower"), dialog (d) {}
        void run() override { dialog.show (2, "From thread", "text", nullptr); }
        OrvDialogWindow& dialog;
    };

    Shower shower (dialog);
    shower.startThread();
    // The worker waits for the message thread, which hands the lock over while it
    // dispatches messages.
    while (shower.isThreadRunning())
        headless::dispatchPendingMessages();

    EXPECT_EQ (dialog.getTitle(), "From thread");
    EXPECT_TRUE (dialog.isVisible());
}

TEST_F (DialogTest, PaintsBodyTitleBarAndWrappedMessage)
{
    show (2, nullptr, "ERROR!",
          "There was an error trying to save the Program Bank file. This line is long enough to wrap.");
    const auto image = headless::paint (dialog);
    headless::snapshot (image, "dialog-error");

    EXPECT_TRUE (headless::near (image.getPixelAt (200, 150), errorBody));
    EXPECT_EQ (image.getPixelAt (396, 20), titleBar);

    // The title is drawn in the title bar, the message below it and inside the margins.
    EXPECT_GT (headless::countPixels (image, foreground, {6, 4, 388, 30}), 0);

    // Finds the bounding box of near-foreground pixels below the title bar. The message must keep
    // a margin of 10 on each side, and a bottom below y 70 shows that the long message took a
    // second line.
    int messageLeft = 400, messageRight = 0, messageBottom = 0;
    for (int y = 40; y < 150; ++y)
        for (int x = 0; x < 400; ++x)
            if (headless::near (image.getPixelAt (x, y), foreground, 60))
            {
                messageLeft = juce::jmin (messageLeft, x);
                messageRight = juce::jmax (messageRight, x);
                messageBottom = juce::jmax (messageBottom, y);
            }
    EXPECT_GE (messageLeft, 10);
    EXPECT_LE (messageRight, 390);
    EXPECT_GT (messageBottom, 70); // wrapped onto a second line
}

//==============================================================================
// On screen: the dialog takes the keyboard focus and answers keys and clicks that the
// window system delivers.
TEST (DialogWindowOnScreen, AnswersKeysAndClicksFromTheWindow)
{
    VELMORA_REQUIRE_DISPLAY();
    headless::ManualDelayedCalls delayedCalls;
    velmora::test::TestWindow window (800, 600);
    OrvDialogWindow dialog;
    dialog.setColour (juce::AlertWindow::backgroundColourId, editorBody);
    window.content().addChildComponent (dialog);
    std::vector<bool> answers;
    const auto record = [&answers] (bool answer) { answers.push_back (answer); };

    dialog.show (3, "DELETE PROGRAM?", "Are you sure you want to delete the selected Program?", record);
    // Keys from the peer go to the focused component, so the test waits until the dialog holds
    // focus before it sends them.
    ASSERT_TRUE (velmora::test::pumpMessagesUntil ([&dialog] { return dialog.hasKeyboardFocus (true); }));
    window.content().getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (answers, std::vector<bool> ({false}));
    EXPECT_FALSE (dialog.isVisible());

    dialog.show (0, "Saved", "The Program was saved.", record);
    ASSERT_TRUE (velmora::test::pumpMessagesUntil ([&dialog] { return dialog.hasKeyboardFocus (true); }));
    window.content().getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (answers, std::vector<bool> ({false, true}));

    dialog.show (3, "RESTORE FACTORY BANK?", "Sure?", record);
    // The button's bounds are relative to the dialog, so the dialog's position is added to get
    // coordinates in the window content.
    const auto cancelCentre = dialog.getCancelButton().getBounds().getCentre() + dialog.getPosition();
    window.click (cancelCentre);
    EXPECT_EQ (answers, std::vector<bool> ({false, true, false}));
    EXPECT_FALSE (dialog.isCurrentlyModal (false));
}
