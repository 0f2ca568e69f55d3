#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::test
{
/** Stands in for a tuning cache file as a named pipe. An engine opens its cache right after
    the retune thread took the pitch to build it at, and an open for reading blocks until
    someone opens the pipe for writing: so a test holds a retune for as long as it likes,
    and learns, without guessing at timing, that the thread holds a pitch. Once let go, the
    engine reads no cache from the pipe and tunes every string by simulation, then puts a
    real file where the pipe was.

    Holds only while the engine opens its cache as a plain file: a reader that refused a
    named pipe would pass the gate at once, and waitForReaderThenLetItGo() would report
    that no reader came. */
class CacheFileGate
{
public:
    explicit CacheFileGate (const juce::File& cacheFile) : path (cacheFile.getFullPathName().toStdString())
    {
        (void) std::remove (path.c_str());
        made = ::mkfifo (path.c_str(), 0600) == 0;
    }

    // A reader still waiting in the open would hold its owner's destructor forever, and
    // the pipe must not outlive the test in place of the cache.
    ~CacheFileGate() { openAndRemove(); }

    CacheFileGate (const CacheFileGate&) = delete;
    CacheFileGate& operator= (const CacheFileGate&) = delete;

    bool wasMade() const { return made; }

    /** Waits until an engine opens the file, lets it read, and takes the pipe away, so
        that a later engine (a retune started again, or anyone reading the cache) finds
        no cache instead of waiting at the pipe. False when no reader came within the
        deadline. */
    bool waitForReaderThenLetItGo (std::chrono::seconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;

        while (!letReaderGo())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        openAndRemove();
        return true;
    }

private:
    // Opening for writing without blocking succeeds only while a reader has the pipe
    // open (or waits in its open), and wakes that reader.
    bool letReaderGo() const
    {
        const int descriptor = ::open (path.c_str(), O_WRONLY | O_NONBLOCK);

        if (descriptor < 0)
            return false;

        ::close (descriptor);
        return true;
    }

    // Opened for reading and writing, a pipe never blocks its opener and lets every reader
    // through while it stays open: one that arrives between a look for waiting readers
    // and the removal would otherwise wait on a pipe nobody can reach any more. Only a
    // pipe is removed, never the cache an engine wrote in its place.
    void openAndRemove() const
    {
        const int descriptor = ::open (path.c_str(), O_RDWR | O_NONBLOCK);

        if (descriptor < 0)
            return;

        struct stat status
        {
        };
        if (::fstat (descriptor, &status) == 0 && S_ISFIFO (status.st_mode))
            (void) std::remove (path.c_str());

        ::close (descriptor);
    }

    std::string path;
    bool made = false;
};
} // namespace velmora::test
