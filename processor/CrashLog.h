#pragma once

#include <juce_core/juce_core.h>

// The standalone program's only log: when it dies of a fatal signal it leaves
// "CrashLog.txt" in the per-user settings folder saying when, on which system and where.
// The plug-in never installs it, so a host's own crash handling stays untouched.
namespace CrashLog
{
// "<application data>/Orvane/Velmora/CrashLog.txt", computed afresh on every call so that
// the handler depends on no object that may already be half destroyed.
juce::File getFile();

// The log's text with plain "\n" line ends (they become CR LF when written).
juce::String buildText (const juce::String& dateAndTime, const juce::String& operatingSystem,
                        const juce::String& backtrace);

// The handler given to juce::SystemStats::setApplicationCrashHandler; the argument (the
// platform's description of the fault) is not used. Replaces the file whole; any failure
// leaves it unwritten and is not reported.
void write (void* platformExceptionInformation);

// Installs write as the process's crash handler.
void install();
} // namespace CrashLog
