#include "QuitSignalWatcher.h"

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>
#endif

#include <atomic>
#include <iterator>

namespace OrvStandalone
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
constexpr int watchedSignals[] = {SIGTERM, SIGINT};

// The pipe's write end, read by the handler; -1 while no watcher exists.
std::atomic<int> signalPipe{-1};
static_assert (std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free descriptor");

struct sigaction previousActions[std::size (watchedSignals)];
sigset_t previousMask;

sigset_t watchedSet()
{
    sigset_t set;
    sigemptyset (&set);
    for (const auto signalNumber : watchedSignals)
        sigaddset (&set, signalNumber);
    return set;
}

void writeQuitRequest (int)
{
    const auto savedErrno = errno;
    const char byte = 1;

    // A full pipe already holds a request, so a failed write loses nothing. The result is
    // kept in a variable because a fortified build does not let a cast discard it.
    if (const auto fd = signalPipe.load(); fd >= 0)
    {
        [[maybe_unused]] const auto written = ::write (fd, &byte, 1);
    }

    errno = savedErrno;
}
} // namespace

QuitSignalWatcher::QuitSignalWatcher (std::function<void()> callback) : onQuitRequested (std::move (callback))
{
    jassert (signalPipe.load() < 0);

    int ends[2];

    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    readEnd = ends[0];
    writeEnd = ends[1];
    signalPipe.store (writeEnd);

    juce::LinuxEventLoop::registerFdCallback (readEnd, [this] (int fd) { drain (fd); });

    struct sigaction action = {};
    action.sa_handler = writeQuitRequest;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;

    for (size_t i = 0; i < std::size (watchedSignals); ++i)
        ::sigaction (watchedSignals[i], &action, &previousActions[i]);

    // A signal held back since the start is delivered here, into the pipe.
    const auto set = watchedSet();
    ::pthread_sigmask (SIG_UNBLOCK, &set, &previousMask);
}

QuitSignalWatcher::~QuitSignalWatcher()
{
    if (readEnd < 0)
        return;

    // Held again first where they were held before: a signal that comes while the
    // program ends then waits instead of ending it with files half-written.
    ::pthread_sigmask (SIG_SETMASK, &previousMask, nullptr);

    for (size_t i = 0; i < std::size (watchedSignals); ++i)
        ::sigaction (watchedSignals[i], &previousActions[i], nullptr);

    signalPipe.store (-1);
    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    ::close (readEnd);
    ::close (writeEnd);
}

bool QuitSignalWatcher::isQuitPending() const
{
    if (readEnd < 0)
        return false;

    pollfd waiting = {readEnd, POLLIN, 0};
    return ::poll (&waiting, 1, 0) > 0 && (waiting.revents & POLLIN) != 0;
}

void QuitSignalWatcher::holdSignals()
{
    const auto set = watchedSet();
    ::pthread_sigmask (SIG_BLOCK, &set, nullptr);
}

// message thread
void QuitSignalWatcher::drain (int fd)
{
    char bytes[64];
    auto received = false;

    while (::read (fd, bytes, sizeof (bytes)) > 0)
        received = true;

    // Several signals in a row still make a single request.
    if (received && onQuitRequested)
        onQuitRequested();
}
#else
// Other systems send the program the framework's own quit request.
QuitSignalWatcher::QuitSignalWatcher (std::function<void()> callback) : onQuitRequested (std::move (callback))
{
}

QuitSignalWatcher::~QuitSignalWatcher() = default;

bool QuitSignalWatcher::isQuitPending() const
{
    return false;
}

void QuitSignalWatcher::holdSignals() {}

void QuitSignalWatcher::drain (int) {}
#endif
} // namespace OrvStandalone
