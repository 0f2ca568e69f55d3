#include "common/GuiTestSupport.h"

using namespace velmora::test;

TEST (TestRunner, TestsRunOnTheMessageThreadWithTheFrameworkUp)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    ASSERT_NE (messageManager, nullptr);
    EXPECT_TRUE (messageManager->isThisTheMessageThread());

    bool delivered = false;
    juce::MessageManager::callAsync ([&delivered] { delivered = true; });
    EXPECT_TRUE (pumpMessagesUntil ([&delivered] { return delivered; }));
}

TEST (TestRunner, TimersFireWhileMessagesArePumped)
{
    bool fired = false;
    juce::Timer::callAfterDelay (1, [&fired] { fired = true; });
    EXPECT_TRUE (pumpMessagesUntil ([&fired] { return fired; }));
}

// The window that a bare framework initialiser could not open on a display without a
// window manager: it must open, take focus and close again.
TEST (TestRunner, AWindowOpensAndTakesFocus)
{
    VELMORA_REQUIRE_DISPLAY();

    TestWindow window (200, 100);
    auto* peer = window.content().getPeer();
    ASSERT_NE (peer, nullptr);

    juce::TextEditor editor;
    editor.setBounds (10, 10, 100, 24);
    window.content().addAndMakeVisible (editor);
    editor.grabKeyboardFocus();
    EXPECT_TRUE (pumpMessagesUntil ([&editor] { return editor.hasKeyboardFocus (false); }));
}
