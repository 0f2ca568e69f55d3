#pragma once

#include <functional>

namespace OrvStandalone
{
/** Turns Windows' request to close the program's windows (what taskkill, Task Manager
    and installers send) into a call, when it reaches the framework's hidden message
    window: that window would otherwise be destroyed by it, and with it every message the
    program still has to handle, its own quit among them, so the program hung instead of
    quitting. The visible window handles the same request itself (its close button's
    path). And calls the second function when the session ends: Windows may end the
    process as soon as the program has answered, before its message loop ever gets to
    quit, so whatever must be kept is kept in that call. Does nothing on other systems. At
    most one watcher exists at a time; construct and destroy on the message thread, once
    the framework runs. */
class CloseMessageWatcher
{
public:
    CloseMessageWatcher (std::function<void()> onCloseRequested, std::function<void()> onSessionEnding);
    ~CloseMessageWatcher();

    CloseMessageWatcher (const CloseMessageWatcher&) = delete;
    CloseMessageWatcher& operator= (const CloseMessageWatcher&) = delete;

private:
    std::function<void()> onCloseRequested;
    std::function<void()> onSessionEnding;
};
} // namespace OrvStandalone
