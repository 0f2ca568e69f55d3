#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace OrvStandalone
{
/** Turns SIGTERM and SIGINT into a call on the message thread, so that a session that
    ends (or a Ctrl+C in a terminal) quits the program the way its close button does,
    state saved, instead of killing it.

    The signal handler only writes one byte into a pipe, which is all a handler may
    safely do; the message loop watches the pipe's other end and makes the call. Before
    the loop runs (while the program starts) the request waits in the pipe, where
    isQuitPending sees it. At most one watcher exists at a time. Construct and destroy on
    the message thread; the previous handlers, and whether the signals were held, come
    back on destruction. */
class QuitSignalWatcher
{
public:
    explicit QuitSignalWatcher (std::function<void()> onQuitRequested);
    ~QuitSignalWatcher();

    /** Whether the handlers are in place (false when the pipe could not be made). */
    bool isWatching() const noexcept { return readEnd >= 0; }

    /** True while a request waits that the message loop has not yet taken. */
    bool isQuitPending() const;

    /** Holds SIGTERM and SIGINT back on the calling thread, and on the threads it starts
        later, until a watcher takes them: a signal that comes before then is delivered
        to the watcher's handler once it is in place, instead of ending the program. */
    static void holdSignals();

private:
    void drain (int fd);

    std::function<void()> onQuitRequested;
    int readEnd = -1;
    int writeEnd = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuitSignalWatcher)
};
} // namespace OrvStandalone
