// The framework declares its X11 layer only for files that ask for the system headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "DisplayConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
#include <dlfcn.h>
#endif

#include <atomic>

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
std::atomic<bool> lost{false};

// Called by the X library inside whichever call found the connection broken: it only
// schedules the program's own ending, which runs once that call has returned.
int connectionBroken (::Display*)
{
    if (!lost.exchange (true))
    {
        juce::MessageManager::callAsync (
            []
            {
                if (onLostCallback)
                    onLostCallback();
            });
    }

    return 0;
}

// Without this the X library ends the process once the handler above returns.
void goOnWithoutConnection (::Display*, void*) {}

using SetExitHandler = void (*) (::Display*, void (*) (::Display*, void*), void*);

// Only newer X libraries (1.7 on) let a program outlive its connection; the framework's
// table of X functions does not hold this one, so it is looked up in the library the
// framework loaded.
SetExitHandler findSetExitHandler()
{
    auto* library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return nullptr;

    auto* function = reinterpret_cast<SetExitHandler> (::dlsym (library, "XSetIOErrorExitHandler"));
    ::dlclose (library);
    return function;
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
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    const auto setExitHandler = findSetExitHandler();

    if (display == nullptr || setExitHandler == nullptr)
        return;

    onLostCallback = std::move (onLost);
    setExitHandler (display, goOnWithoutConnection, nullptr);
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
