/*
 * Helpers for tests that open windows: they check for a display, run the message loop by hand,
 * build synthetic mouse events and test images, and compare colours. TestWindow is a real desktop
 * window whose peer receives mouse events. It keeps its own event clock, eventTime, which press,
 * moveTo and release only ever move forward. Its constructor waits until the window shows, and its
 * destructor takes it off the desktop and drains the queued messages.
 */
#include "GuiTestSupport.h"

namespace juce
{
// The framework's own step of its message loop (its plug-in message thread declares it
// the same way). Modal loops are switched off in this build, so this is the only way for
// a test to let queued messages and timers run.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace velmora::test
{
bool hasDisplay()
{
    // Without DISPLAY this returns before Desktop is touched, so no connection to a display is
    // attempted.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return false;

    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

void dispatchPendingMessages()
{
    // Dispatches until the queue is empty, but stops after 10000 messages so that a message which
    // keeps re-posting itself cannot hold the test forever.
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (!condition())
    {
        // Checks the condition once more at the deadline, so a condition met by the last
        // dispatched message still counts as success.
        if (juce::Time::getMillisecondCounter() >= deadline)
            return condition();

        // Sleeps only when the queue was empty, so pending messages run without delay and an idle
        // wait does not spin.
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                             juce::ModifierKeys modifiers, juce::Point<float> downPosition, bool wasDragged,
                             int numberOfClicks)
{
    const auto now = juce::Time::getCurrentTime();
    // The component is both the event component and the originator, and the event time and
    // mouse-down time are both now.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition,
                             now, numberOfClicks, wasDragged);
}

juce::Image paintToImage (juce::Component& component, float scale)
{
    // The image is scaled up front: a 100x40 component at scale 2 gives 200x80. It starts cleared
    // to transparent, and the transform lets the component paint in its own coordinates.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                       juce::roundToInt ((float) component.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    // Passing true ignores the component's alpha level, so the image shows it fully opaque.
    component.paintEntireComponent (g, true);
    return image;
}

juce::Image filledImage (int width, int height, juce::Colour colour)
{
    // No initial clear is needed, because clear() fills every pixel with the colour straight away.
    juce::Image image (juce::Image::ARGB, width, height, false);
    image.clear (image.getBounds(), colour);
    return image;
}

juce::Image colourStrip (const std::vector<juce::Colour>& colours, int frameWidth, int frameHeight,
                         bool horizontal)
{
    const auto count = (int) colours.size();
    // Frames sit side by side or stacked. For example, three colours of 10x20 frames, laid out
    // horizontally, give a 30x20 image with frame i starting at x = 10 * i.
    juce::Image image (juce::Image::ARGB, horizontal ? frameWidth * count : frameWidth,
                       horizontal ? frameHeight : frameHeight * count, false);

    for (int i = 0; i < count; ++i)
    {
        const auto area = horizontal ? juce::Rectangle<int> (i * frameWidth, 0, frameWidth, frameHeight)
                                     : juce::Rectangle<int> (0, i * frameHeight, frameWidth, frameHeight);
        image.clear (area, colours[(size_t) i]);
    }

    return image;
}

std::vector<juce::Colour> framePalette (int count)
{
    std::vector<juce::Colour> colours;
    for (int i = 0; i < count; ++i)
        colours.push_back (juce::Colour ((juce::uint8) (i % 256), (juce::uint8) (255 - (i * 7) % 256),
                                         (juce::uint8) (64 + (i / 256) * 16)));
    return colours;
}

::testing::AssertionResult sameColour (juce::Colour actual, juce::Colour expected)
{
    // Alpha is compared too; the failure message shows both values in hex with alpha.
    if (actual.getARGB() == expected.getARGB())
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "colour 0x" << actual.toDisplayString (true).toStdString()
                                         << ", expected 0x" << expected.toDisplayString (true).toStdString();
}

TestWindow::TestWindow (int width, int height) : window (std::make_unique<juce::Component> ("test window"))
{
    window->setBounds (50, 50, width, height);
    window->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    window->setVisible (true);
    window->toFront (true);
    pumpMessagesUntil ([this] { return window->isShowing(); });
}

void TestWindow::send (juce::Point<int> position, juce::ModifierKeys modifiers)
{
    auto* peer = window->getPeer();
    // A window not on the desktop has no peer, so the event is silently dropped.
    if (peer == nullptr)
        return;

    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), modifiers,
                            juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, eventTime);
}

void TestWindow::press (juce::Point<int> position, bool rightButton)
{
    // Far apart in (event) time, so that no two clicks make a double click.
    eventTime = juce::jmax (eventTime + 10000, juce::Time::currentTimeMillis());
    moveTo (position, false);
    send (position,
          rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
}

void TestWindow::moveTo (juce::Point<int> position, bool buttonDown, bool rightButton)
{
    eventTime += 10;
    const auto button =
        rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    send (position, buttonDown ? juce::ModifierKeys (button) : juce::ModifierKeys());
}

void TestWindow::release (juce::Point<int> position, bool rightButton)
{
    eventTime += 10;
    // Sends no button modifiers whichever button was pressed, so the peer sees every button up.
    juce::ignoreUnused (rightButton);
    send (position, juce::ModifierKeys());
}

void TestWindow::click (juce::Point<int> position, bool rightButton)
{
    press (position, rightButton);
    release (position, rightButton);
}

TestWindow::~TestWindow()
{
    // Leaves the desktop first, then runs the messages that queued for the window before it is
    // destroyed.
    window->removeFromDesktop();
    dispatchPendingMessages();
}
} // namespace velmora::test
