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

// message thread
LRESULT CALLBACK handleMessageWindow (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
    {
        if (onClose != nullptr && *onClose)
            (*onClose)();
        return 0;
    }

    return ::CallWindowProcW (frameworkProcedure, window, message, wParam, lParam);
}
} // namespace

CloseMessageWatcher::CloseMessageWatcher (std::function<void()> callback)
    : onCloseRequested (std::move (callback))
{
    jassert (watchedWindow == nullptr);

    if (juce::juce_messageWindowHandle == nullptr)
        return;

    watchedWindow = juce::juce_messageWindowHandle;
    onClose = &onCloseRequested;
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
}
#else
CloseMessageWatcher::CloseMessageWatcher (std::function<void()> callback)
    : onCloseRequested (std::move (callback))
{
}

CloseMessageWatcher::~CloseMessageWatcher() = default;
#endif
} // namespace OrvStandalone
