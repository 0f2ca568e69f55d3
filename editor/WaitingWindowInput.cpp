// The framework declares its X11 layer only for files that ask for the system headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "WaitingWindowInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
// The event loop's entry for running the reader of one connection, which plug-in hosts
// call when a connection has data.
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace WaitingWindowInput
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
::Display* openDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}
} // namespace

bool isWaiting()
{
    auto* display = openDisplay();
    if (display == nullptr)
        return false;

    // Only what is queued already: counting must not read the connection itself.
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0;
}

bool deliver()
{
    if (!isWaiting())
        return false;

    // The reader takes everything queued, as it does when the connection has data.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (
        juce::X11Symbols::getInstance()->xConnectionNumber (openDisplay()));
    return true;
}
#else
bool isWaiting()
{
    return false;
}

bool deliver()
{
    return false;
}
#endif
} // namespace WaitingWindowInput
