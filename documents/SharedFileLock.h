#pragma once

#include <juce_core/juce_core.h>

/** An advisory lock that every process of the user takes on one file before it changes
    the files that file stands for (flock on Linux, LockFileEx on Windows).

    Each object opens the file for itself, so two objects exclude each other even inside
    one process (two plug-in instances in one host). The system releases the lock of a
    process that dies, killed or not; nothing ever has to remove the file, and nothing
    does. Not recursive: the owner counts its own nesting.

    Any thread except the audio thread (it opens a file and may wait).
*/
class SharedFileLock
{
public:
    explicit SharedFileLock (const juce::File& lockFile);
    ~SharedFileLock();

    enum class Result
    {
        held,       // this object holds the lock until release
        busy,       // someone else held it for the whole wait
        unavailable // the lock file cannot be opened (a folder that cannot be written)
    };

    /** Waits at most `timeoutMs` (0: one attempt) for the lock; right after this object
        let go of it (and unless it only tries once), first a few milliseconds more, so that
        others waiting get their turn. */
    Result acquire (int timeoutMs);

    void release();

    bool isHeld() const noexcept;

    const juce::File& getFile() const noexcept { return file; }

private:
    enum class Attempt
    {
        taken,
        takenElsewhere,
        cannotOpen
    };

    Attempt tryOnce();

    const juce::File file;
    double releasedAt = 0.0; // millisecond counter
#if JUCE_WINDOWS
    void* handle = nullptr;
#else
    int descriptor = -1;
#endif

    JUCE_DECLARE_NON_COPYABLE (SharedFileLock)
};
