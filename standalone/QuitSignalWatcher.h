#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace OrvStandalone
{
/** Turns SIGTERM and SIGINT into a call on the message thread, so that a session that
    ends (or a Ctrl+C in a terminal) quits the program the way its close button does,
    state saved, instead of killing it.

    The signal handler only writes one byte into a pipe, which is all a handler may
    safely do; the message loop watches the pipe's other end and makes the call. At most
    one watcher exists at a time. Construct and destroy on the message thread; the
    previous handlers come back on destruction. */
class QuitSignalWatcher
{
public:
    explicit QuitSignalWatcher (std::function<void()> onQuitRequested);
    ~QuitSignalWatcher();

    /** Whether the handlers are in place (false when the pipe could not be made). */
    bool isWatching() const noexcept { return readEnd >= 0; }

private:
    void drain (int fd);

    std::function<void()> onQuitRequested;
    int readEnd = -1;
    int writeEnd = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuitSignalWatcher)
};
} // namespace OrvStandalone
