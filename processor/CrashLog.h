#pragma once

#include <juce_core/juce_core.h>

// The standalone program's only log: when it dies of a fatal signal or exception it leaves
// "CrashLog.txt" in the per-user settings folder saying when, on which system and where.
// The plug-in never installs it, so a host's own crash handling stays untouched.
namespace CrashLog
{
// "<application data>/Orvane/Velmora/CrashLog.txt".
juce::File getFile();

// The log's text with plain "\n" line ends (they become CR LF when written).
juce::String buildText (const juce::String& dateAndTime, const juce::String& operatingSystem,
                        const juce::String& backtrace);

// Writes the log now, from ordinary code, through the framework: the handler used where
// fatal errors are not signals. The argument (the platform's description of the fault)
// is not used. Replaces the file whole; any failure leaves it unwritten and is not
// reported.
void write (void* platformExceptionInformation);

// Installs the process's crash handler. Everything the handler needs (the file's path,
// the system's name, the local time's offset) is worked out here, and the handler itself
// only makes system calls, with no allocation and no lock. On systems with signals it
// handles the fatal signals on a stack of its own, so that a stack overflow on this
// thread still leaves a log; other threads overflowing their stacks die without one. On
// Windows it is the filter of exceptions nothing else handles, with stack kept in reserve
// on this thread for the same reason (CrashLogWindows.cpp). The file's path is worked
// out now, from the application-data folder of this moment.
void install();

// The time as the log writes it, like juce::Time::toString with date, time, seconds and
// the 24-hour clock ("7 Mar 2026 9:05:01"): `secondsSinceEpoch` shifted by
// `utcOffsetSeconds`. Writes at most `capacity` - 1 characters and a terminating zero and
// returns the number of characters. Safe inside a signal handler.
size_t formatTime (char* buffer, size_t capacity, long long secondsSinceEpoch,
                   long utcOffsetSeconds) noexcept;
} // namespace CrashLog
