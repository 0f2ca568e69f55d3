#include "CloseMessageWatcher.h"

#include <juce_events/juce_events.h>

#if JUCE_WINDOWS
#include "WindowsHeaders.h"

namespace juce
{
// The framework's hidden window that receives its messages.
extern HWND juce_messageWindowHandle;
} // namespace juce
#endif

namespace OrvStandalone
{
#if JUCE_WINDOWS
namespace
{
HWND watchedWindow = nullptr;
WNDPROC frameworkProcedure = nullptr;
const std::function<void()>* onClose = nullptr;
const std::function<void()>* onSessionEnd = nullptr;

// message thread
LRESULT CALLBACK handleMessageWindow (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
    {
        if (onClose != nullptr && *onClose)
            (*onClose)();
        return 0;
    }

    // Sent once every program has agreed to the session's end (wParam true).
    if (message == WM_ENDSESSION && wParam != FALSE)
    {
        if (onSessionEnd != nullptr && *onSessionEnd)
            (*onSessionEnd)();
        return 0;
    }

    return ::CallWindowProcW (frameworkProcedure, window, message, wParam, lParam);
}
} // namespace

CloseMessageWatcher::CloseMessageWatcher (std::function<void()> closeCallback,
                                          std::function<void()> sessionCallback)
    : onCloseRequested (std::move (closeCallback)), onSessionEnding (std::move (sessionCallback))
{
    jassert (watchedWindow == nullptr);

    if (juce::juce_messageWindowHandle == nullptr)
        return;

    watchedWindow = juce::juce_messageWindowHandle;
    onClose = &onCloseRequested;
    onSessionEnd = &onSessionEnding;
    frameworkProcedure = reinterpret_cast<WNDPROC> (
        ::SetWindowLongPtrW (watchedWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR> (handleMessageWindow)));
}

CloseMessageWatcher::~CloseMessageWatcher()
{
    if (watchedWindow == nullptr)
        return;

    (void) ::SetWindowLongPtrW (watchedWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR> (frameworkProcedure));
    watchedWindow = nullptr;
    frameworkProcedure = nullptr;
    onClose = nullptr;
    onSessionEnd = nullptr;
}
#else
CloseMessageWatcher::CloseMessageWatcher (std::function<void()> closeCallback,
                                          std::function<void()> sessionCallback)
    : onCloseRequested (std::move (closeCallback)), onSessionEnding (std::move (sessionCallback))
{
}

CloseMessageWatcher::~CloseMessageWatcher() = default;
#endif
} // namespace OrvStandalone
