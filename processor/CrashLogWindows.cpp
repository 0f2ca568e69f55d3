#include "CrashLog.h"

#if JUCE_WINDOWS
#include "FixedText.h"
#include "WindowsHeaders.h"

namespace CrashLog
{
namespace
{
constexpr size_t maxPath = 4096;
constexpr int maxFrames = 64;

// Everything the handler needs, worked out before any crash.
struct PreparedLog
{
    wchar_t target[maxPath];
    wchar_t temporary[maxPath];
    char operatingSystem[256];
    long utcOffsetSeconds = 0;
};

PreparedLog prepared;

// The handler's working space, kept off a stack that may have overflowed.
CONTEXT unwound;
char line[2 * maxPath];
wchar_t moduleName[maxPath];
char moduleNameUtf8[2 * maxPath];

// Stack the system keeps back on the installing thread for its handler, once the stack
// itself has overflowed.
constexpr ULONG reservedStack = 64 * 1024;

void writeText (HANDLE file, const char* text) noexcept
{
    DWORD length = 0;
    while (text[length] != 0)
        ++length;

    DWORD written = 0;
    (void) ::WriteFile (file, text, length, &written, nullptr);
}

// Creates every folder on the way to the log; each may exist already.
void createFolders (const wchar_t* path) noexcept
{
    static wchar_t prefix[maxPath];

    for (size_t i = 0; path[i] != 0 && i + 1 < maxPath; ++i)
    {
        prefix[i] = path[i];

        // Not the drive's own root ("C:\").
        if ((path[i] == L'\\' || path[i] == L'/') && i > 2)
        {
            prefix[i] = 0;
            (void) ::CreateDirectoryW (prefix, nullptr);
            prefix[i] = path[i];
        }
    }
}

// One frame as the C library's backtrace writes one on other systems:
// "<module>(+0x<offset>) [0x<address>]".
void writeFrame (HANDLE file, DWORD64 address) noexcept
{
    HMODULE module = nullptr;
    FixedText text (line, sizeof (line));

    if (::GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR> (address), &module) &&
        ::GetModuleFileNameW (module, moduleName, (DWORD) maxPath) > 0 &&
        ::WideCharToMultiByte (CP_UTF8, 0, moduleName, -1, moduleNameUtf8, (int) sizeof (moduleNameUtf8),
                               nullptr, nullptr) > 0)
    {
        text << moduleNameUtf8 << "(+";
        text.hex (address - reinterpret_cast<DWORD64> (module)) << ")";
    }
    else
    {
        text << "?";
    }

    text << " [";
    text.hex (address) << "]\r\n";
    writeText (file, line);
}

// The faulting thread's frames, from the state the exception stopped it in, unwound
// through the unwind tables every x64 module carries; a frame without one (a leaf) has
// its return address on top of the stack. Stops at an address outside this thread's stack.
void writeBacktrace (HANDLE file, const CONTEXT& fault) noexcept
{
    unwound = fault;
    // GCC takes the thread block's read through the gs segment for an access to an
    // empty array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
    const auto* stack = reinterpret_cast<const NT_TIB*> (::NtCurrentTeb());
#pragma GCC diagnostic pop
    const auto stackLow = reinterpret_cast<DWORD64> (stack->StackLimit);
    const auto stackHigh = reinterpret_cast<DWORD64> (stack->StackBase);

    for (int frame = 0; frame < maxFrames && unwound.Rip != 0; ++frame)
    {
        writeFrame (file, unwound.Rip);

        DWORD64 imageBase = 0;
        if (auto* function = ::RtlLookupFunctionEntry (unwound.Rip, &imageBase, nullptr))
        {
            void* handlerData = nullptr;
            DWORD64 establisherFrame = 0;
            (void) ::RtlVirtualUnwind (UNW_FLAG_NHANDLER, imageBase, unwound.Rip, function, &unwound,
                                       &handlerData, &establisherFrame, nullptr);
        }
        else
        {
            if (unwound.Rsp < stackLow || unwound.Rsp + sizeof (DWORD64) > stackHigh)
                break;
            unwound.Rip = *reinterpret_cast<const DWORD64*> (unwound.Rsp);
            unwound.Rsp += sizeof (DWORD64);
        }

        if (unwound.Rsp < stackLow || unwound.Rsp >= stackHigh)
            break;
    }
}

long long secondsSinceEpoch() noexcept
{
    FILETIME now{};
    ::GetSystemTimeAsFileTime (&now);
    const auto ticks = ((unsigned long long) now.dwHighDateTime << 32) | now.dwLowDateTime;
    // File times count 100 ns ticks from 1601; 11,644,473,600 s lie between that and 1970.
    return (long long) (ticks / 10000000ull) - 11644473600ll;
}

LONG WINAPI handleUnhandledException (EXCEPTION_POINTERS* exception)
{
    createFolders (prepared.target);

    const HANDLE file = ::CreateFileW (prepared.temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_HIDDEN, nullptr);

    if (file != INVALID_HANDLE_VALUE)
    {
        char time[64];
        formatTime (time, sizeof (time), secondsSinceEpoch(), prepared.utcOffsetSeconds);

        writeText (file, "Stack trace recorded on ");
        writeText (file, time);
        writeText (file, "\r\nOperating system: ");
        writeText (file, prepared.operatingSystem);
        writeText (file, "\r\n\r\n");
        if (exception != nullptr && exception->ContextRecord != nullptr)
            writeBacktrace (file, *exception->ContextRecord);
        writeText (file, "\r\n\r\n");

        const bool complete = ::CloseHandle (file) != 0;
        auto moved = false;

        // Something may hold the old log open for a moment (a viewer, a virus scanner).
        for (int attempt = 0; complete && !moved && attempt < 5; ++attempt)
        {
            if (attempt > 0)
                ::Sleep (100);
            moved = ::MoveFileExW (prepared.temporary, prepared.target,
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        }

        if (!moved)
            (void) ::DeleteFileW (prepared.temporary);
    }

    // Handled: the process ends here, as it would have without a log.
    return EXCEPTION_EXECUTE_HANDLER;
}

void copyInto (wchar_t* destination, size_t capacity, const juce::String& text)
{
    const auto* wide = text.toWideCharPointer();
    size_t i = 0;
    for (; wide[i] != 0 && i + 1 < capacity; ++i)
        destination[i] = wide[i];
    destination[i] = 0;
}
} // namespace

void install()
{
    const auto file = getFile();
    copyInto (prepared.target, maxPath, file.getFullPathName());
    copyInto (prepared.temporary, maxPath,
              file.getSiblingFile (".CrashLog.txt." + juce::String ((juce::int64)::GetCurrentProcessId()))
                  .getFullPathName());
    FixedText (prepared.operatingSystem, sizeof (prepared.operatingSystem))
        << juce::SystemStats::getOperatingSystemName().toRawUTF8();
    prepared.utcOffsetSeconds = juce::Time::getCurrentTime().getUTCOffsetSeconds();

    auto reserve = reservedStack;
    (void) ::SetThreadStackGuarantee (&reserve);
    (void) ::SetUnhandledExceptionFilter (handleUnhandledException);
}
} // namespace CrashLog
#endif
