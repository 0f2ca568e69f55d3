#include "CrashLog.h"

#include "FixedText.h"
#include "ProductInfo.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <csignal>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define VELMORA_CRASH_LOG_ON_SIGNALS 1
#else
#define VELMORA_CRASH_LOG_ON_SIGNALS 0
#endif

namespace CrashLog
{
juce::File getFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (ProductInfo::maker)
        .getChildFile (ProductInfo::name)
        .getChildFile ("CrashLog.txt");
}

juce::String buildText (const juce::String& dateAndTime, const juce::String& operatingSystem,
                        const juce::String& backtrace)
{
    return "Stack trace recorded on " + dateAndTime + "\n" + "Operating system: " + operatingSystem + "\n\n" +
           backtrace + "\n\n";
}

void write (void*)
{
    const auto file = getFile();
    const auto text =
        buildText (juce::Time::getCurrentTime().toString (true, true, true, true),
                   juce::SystemStats::getOperatingSystemName(), juce::SystemStats::getStackBacktrace());

    (void) file.create();
    (void) file.replaceWithText (text, false, false, "\r\n");
}

size_t formatTime (char* buffer, size_t capacity, long long secondsSinceEpoch, long utcOffsetSeconds) noexcept
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

    const auto local = secondsSinceEpoch + utcOffsetSeconds;
    auto days = local / 86400;
    auto secondOfDay = local % 86400;
    if (secondOfDay < 0)
    {
        secondOfDay += 86400;
        --days;
    }

    // Days since 1970-01-01 to a civil date in the proleptic Gregorian calendar, counted
    // in 400-year eras that start on 1 March.
    const auto shifted = days + 719468;
    const auto era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const auto dayOfEra = shifted - era * 146097;
    const auto yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const auto dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const auto monthFromMarch = (5 * dayOfYear + 2) / 153;
    const auto day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const auto month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const auto year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    FixedText text (buffer, capacity);
    text << day << " " << months[month - 1] << " " << year << " " << secondOfDay / 3600 << ":";
    text.twoDigits (secondOfDay / 60 % 60) << ":";
    text.twoDigits (secondOfDay % 60);
    return text.size();
}

#if VELMORA_CRASH_LOG_ON_SIGNALS
namespace
{
constexpr size_t maxPath = 4096;

// Everything the handler needs, worked out before any crash.
struct PreparedLog
{
    char target[maxPath];
    char temporary[maxPath]; // the process ID is appended at the crash
    char backtraceScratch[maxPath];
    char operatingSystem[256];
    long utcOffsetSeconds = 0;
};

PreparedLog prepared;

// The handler's own stack: an overflowed stack has no room left for it. Sanitizer builds
// make every frame much larger, hence the generous size.
alignas (16) char alternateStack[256 * 1024];

const int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS};

void writeAll (int fd, const char* data, size_t size) noexcept
{
    while (size > 0)
    {
        const auto written = ::write (fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= (size_t) written;
    }
}

void writeText (int fd, const char* text) noexcept
{
    size_t size = 0;
    while (text[size] != 0)
        ++size;
    writeAll (fd, text, size);
}

// Creates every folder on the way to the log; each may exist already.
void createFolders (const char* path) noexcept
{
    char prefix[maxPath];

    for (size_t i = 0; path[i] != 0 && i + 1 < maxPath; ++i)
    {
        prefix[i] = path[i];

        if (path[i] == '/' && i > 0)
        {
            prefix[i] = 0;
            (void) ::mkdir (prefix, 0755);
            prefix[i] = '/';
        }
    }
}

// The frames, one line each, written first to a scratch file by the C library (which
// does so without allocating), then copied with every line feed turned into CR LF.
void writeBacktrace (int fd) noexcept
{
    void* frames[64];
    const auto count = ::backtrace (frames, 64);

    const int scratch = ::open (prepared.backtraceScratch, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (scratch < 0)
        return;

    (void) ::unlink (prepared.backtraceScratch);
    ::backtrace_symbols_fd (frames, count, scratch);

    if (::lseek (scratch, 0, SEEK_SET) == 0)
    {
        char input[1024];
        char output[2048];
        char previous = 0;

        for (;;)
        {
            const auto got = ::read (scratch, input, sizeof (input));
            if (got <= 0)
                break;

            size_t length = 0;
            for (ssize_t i = 0; i < got; ++i)
            {
                if (input[i] == '\n' && previous != '\r')
                    output[length++] = '\r';
                output[length++] = previous = input[i];
            }

            writeAll (fd, output, length);
        }
    }

    (void) ::close (scratch);
}

void handleFatalSignal (int signalNumber)
{
    const auto savedErrno = errno;

    createFolders (prepared.target);

    char temporary[maxPath + 32];
    FixedText (temporary, sizeof (temporary)) << prepared.temporary << (long long) ::getpid();

    const int fd = ::open (temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    if (fd >= 0)
    {
        timespec now{};
        (void) ::clock_gettime (CLOCK_REALTIME, &now);

        char time[64];
        formatTime (time, sizeof (time), (long long) now.tv_sec, prepared.utcOffsetSeconds);

        writeText (fd, "Stack trace recorded on ");
        writeText (fd, time);
        writeText (fd, "\r\nOperating system: ");
        writeText (fd, prepared.operatingSystem);
        writeText (fd, "\r\n\r\n");
        writeBacktrace (fd);
        writeText (fd, "\r\n\r\n");

        const bool complete = ::close (fd) == 0;

        if (!complete || ::rename (temporary, prepared.target) != 0)
            (void) ::unlink (temporary);
    }

    errno = savedErrno;

    // The handler was reset to the default on entry: the signal, raised again, ends the
    // process as it would have ended without a log.
    (void) ::raise (signalNumber);
}

void copyInto (char* destination, size_t capacity, const juce::String& text)
{
    FixedText (destination, capacity) << text.toRawUTF8();
}
} // namespace

void install()
{
    const auto file = getFile();
    copyInto (prepared.target, maxPath, file.getFullPathName());
    copyInto (prepared.temporary, maxPath, file.getSiblingFile (".CrashLog.txt.").getFullPathName());
    copyInto (prepared.backtraceScratch, maxPath,
              file.getSiblingFile (".CrashLog.backtrace." + juce::String (::getpid())).getFullPathName());
    copyInto (prepared.operatingSystem, sizeof (prepared.operatingSystem),
              juce::SystemStats::getOperatingSystemName());

    const auto now = std::time (nullptr);
    std::tm local{};
    if (::localtime_r (&now, &local) != nullptr)
        prepared.utcOffsetSeconds = local.tm_gmtoff;

    // The first backtrace loads the unwinder, which allocates: done now, not in the handler.
    void* frames[4];
    (void) ::backtrace (frames, 4);

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof (alternateStack);
    stack.ss_flags = 0;
    (void) ::sigaltstack (&stack, nullptr);

    struct sigaction action
    {
    };
    action.sa_handler = handleFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset (&action.sa_mask);

    for (const auto signalNumber : fatalSignals)
        (void) ::sigaction (signalNumber, &action, nullptr);
}
#elif !JUCE_WINDOWS
void install()
{
    juce::SystemStats::setApplicationCrashHandler (write);
}
#endif
} // namespace CrashLog
