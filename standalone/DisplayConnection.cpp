// The framework declares its X11 layer only for files that ask for the system headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "DisplayConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace OrvStandalone
{
namespace DisplayConnection
{
juce::String getName()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
}

#if JUCE_LINUX || JUCE_BSD
namespace
{
std::function<void()> onLostCallback;

int connectionBroken (::Display*)
{
    if (onLostCallback)
        onLostCallback();

    std::_Exit (EXIT_FAILURE);
}
} // namespace

juce::String findProblem()
{
    const auto name = getName();

    if (name.trim().isEmpty())
        return "DISPLAY is not set";

    auto* windowSystem = juce::XWindowSystem::getInstance();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return "none answers at \"" + name + "\"";

    return {};
}

void watchForLoss (std::function<void()> onLost)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return;

    // In place of the framework's own handler, which would only stop the message loop
    // before the X library ends the process.
    onLostCallback = std::move (onLost);
    juce::X11Symbols::getInstance()->xSetIOErrorHandler (connectionBroken);
}
#else
juce::String findProblem()
{
    return {};
}

void watchForLoss (std::function<void()>) {}
#endif
} // namespace DisplayConnection
} // namespace OrvStandalone
