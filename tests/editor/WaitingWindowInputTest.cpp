// A click the X client library has read off the connection while the program talked to
// the server for something else waits in that library's queue, and the framework's reader
// only runs when more arrives. The waiting input is delivered without any further input.

// The framework declares its X11 layer only for files that ask for the system headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "EditorFixture.h"
#include "common/GuiTestSupport.h"
#include "WaitingWindowInput.h"

#include <gtest/gtest.h>

using namespace velmora::test;

#if JUCE_LINUX || JUCE_BSD
namespace
{
struct PressCounter : juce::MouseListener
{
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    void mouseUp (const juce::MouseEvent&) override { ++releases; }
    bool clicked() const { return presses == 1 && releases == 1; }
    int presses = 0;
    int releases = 0;
};

// A press and release at `position` of the window that shows `component`, handed to the
// server and read back into the client library's queue at once, as a round trip made for
// another purpose does: nothing is left on the connection to start the framework's reader.
void queueClickUnread (juce::Component& component, juce::Point<int> position)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* peer = component.getPeer();
    ASSERT_NE (display, nullptr);
    ASSERT_NE (peer, nullptr);

    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    const auto physical = (position.toDouble() * peer->getPlatformScaleFactor()).roundToInt();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x11 = juce::X11Symbols::getInstance();

    for (const auto type : {ButtonPress, ButtonRelease})
    {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = window;
        event.xbutton.root = x11->xRootWindow (display, x11->xDefaultScreen (display));
        event.xbutton.x = physical.x;
        event.xbutton.y = physical.y;
        event.xbutton.button = Button1;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
        (void) x11->xSendEvent (display, window, False,
                                type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    (void) x11->xSync (display, False);
}

// Until the new window has shown itself and nothing of its own is on the way any more
// (what the server says about its mapping and focus may wait unread as well).
void letWindowSettle()
{
    int quietRounds = 0;
    (void) pumpMessagesUntil (
        [&]
        {
            quietRounds = WaitingWindowInput::deliver() ? 0 : quietRounds + 1;
            return quietRounds > 20;
        });
}
} // namespace

TEST (WaitingWindowInput, AClickReadIntoTheQueueIsAnsweredWhenDelivered)
{
    VELMORA_REQUIRE_DISPLAY();
    TestWindow window;
    PressCounter counter;
    window.content().addMouseListener (&counter, true);
    letWindowSettle();
    ASSERT_FALSE (WaitingWindowInput::isWaiting());
    EXPECT_FALSE (WaitingWindowInput::deliver()) << "nothing waits, nothing to deliver";

    queueClickUnread (window.content(), {100, 100});
    ASSERT_TRUE (WaitingWindowInput::isWaiting());

    // The fault: the message loop does not run the reader for input queued already.
    dispatchPendingMessages();
    EXPECT_EQ (counter.presses, 0);
    EXPECT_TRUE (WaitingWindowInput::isWaiting());

    EXPECT_TRUE (WaitingWindowInput::deliver());
    EXPECT_TRUE (counter.clicked());
    EXPECT_FALSE (WaitingWindowInput::isWaiting());
    window.content().removeMouseListener (&counter);
}

// The instrument's window delivers waiting input by itself, in the plug-in as in the
// program: the click reaches the window with no other input after it.
TEST (WaitingWindowInput, TheInstrumentsWindowAnswersAWaitingClickByItself)
{
    VELMORA_REQUIRE_DISPLAY();
    editortest::OpenEditor open;
    auto& editor = *open.editor;
    editor.setTopLeftPosition (60, 60);
    editor.addToDesktop (0);
    editor.setVisible (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor.isShowing(); }));

    PressCounter counter;
    editor.addMouseListener (&counter, true);
    letWindowSettle();

    // A spot of the panel's face where no control lies.
    queueClickUnread (editor, {200, 100});
    EXPECT_TRUE (pumpMessagesUntil ([&] { return counter.clicked(); }));
    editor.removeMouseListener (&counter);
    editor.removeFromDesktop();
}
#endif
