#pragma once

#include <functional>

namespace OrvStandalone
{
/** Turns Windows' request to close the program's windows (what taskkill, Task Manager
    and installers send) into a call, when it reaches the framework's hidden message
    window: that window would otherwise be destroyed by it, and with it every message the
    program still has to handle, its own quit among them, so the program hung instead of
    quitting. The visible window handles the same request itself (its close button's
    path). Does nothing on other systems. At most one watcher exists at a time; construct
    and destroy on the message thread, once the framework runs. */
class CloseMessageWatcher
{
public:
    explicit CloseMessageWatcher (std::function<void()> onCloseRequested);
    ~CloseMessageWatcher();

    CloseMessageWatcher (const CloseMessageWatcher&) = delete;
    CloseMessageWatcher& operator= (const CloseMessageWatcher&) = delete;

private:
    std::function<void()> onCloseRequested;
};
} // namespace OrvStandalone
