#include "SharedFileLock.h"

#include <cmath>

#if JUCE_WINDOWS
#include "WindowsHeaders.h"
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace
{
// Short enough that a waiting writer follows soon after the holder lets go, since
// holders keep the lock for a few milliseconds at a time.
constexpr int pollIntervalMs = 2;

// An object that takes the lock again at once after letting it go would win every time
// against those that wait for it (they only look every pollIntervalMs): an instance that
// changes the bank again and again would keep every other one out. So after letting go,
// it leaves others a few looks first.
constexpr double handoverMs = 3.0 * pollIntervalMs;
} // namespace

SharedFileLock::SharedFileLock (const juce::File& lockFile) : file (lockFile) {}

SharedFileLock::~SharedFileLock()
{
    release();
}

SharedFileLock::Result SharedFileLock::acquire (int timeoutMs)
{
    if (isHeld())
        return Result::held;

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto deadline = start + juce::jmax (0, timeoutMs);

    if (timeoutMs > 0 && releasedAt > 0.0 && start - releasedAt < handoverMs)
        juce::Thread::sleep ((int) std::ceil (handoverMs - (start - releasedAt)));

    for (;;)
    {
        switch (tryOnce())
        {
            case Attempt::taken:
                return Result::held;

            case Attempt::cannotOpen:
                return Result::unavailable;

            case Attempt::takenElsewhere:
                break;
        }

        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            return Result::busy;

        juce::Thread::sleep (pollIntervalMs);
    }
}

#if JUCE_WINDOWS
SharedFileLock::Attempt SharedFileLock::tryOnce()
{
    // FILE_SHARE_DELETE: a user may still remove the folder while an instance runs.
    const auto opened = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return Attempt::cannotOpen;

    OVERLAPPED whole{};
    if (LockFileEx (opened, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole) == 0)
    {
        CloseHandle (opened);
        return Attempt::takenElsewhere;
    }

    handle = opened;
    return Attempt::taken;
}

void SharedFileLock::release()
{
    if (handle == nullptr)
        return;

    OVERLAPPED whole{};
    UnlockFileEx ((HANDLE) handle, 0, 1, 0, &whole);
    CloseHandle ((HANDLE) handle);
    handle = nullptr;
    releasedAt = juce::Time::getMillisecondCounterHiRes();
}

bool SharedFileLock::isHeld() const noexcept
{
    return handle != nullptr;
}
#else
SharedFileLock::Attempt SharedFileLock::tryOnce()
{
    const auto opened =
        ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (opened < 0)
        return Attempt::cannotOpen;

    if (::flock (opened, LOCK_EX | LOCK_NB) != 0)
    {
        const auto error = errno;
        ::close (opened);
        return error == EWOULDBLOCK || error == EINTR ? Attempt::takenElsewhere : Attempt::cannotOpen;
    }

    descriptor = opened;
    return Attempt::taken;
}

void SharedFileLock::release()
{
    if (descriptor < 0)
        return;

    // Closing the last descriptor of the open file lets go of the lock.
    ::close (descriptor);
    descriptor = -1;
    releasedAt = juce::Time::getMillisecondCounterHiRes();
}

bool SharedFileLock::isHeld() const noexcept
{
    return descriptor >= 0;
}
#endif
