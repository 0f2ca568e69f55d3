#include "CrashLog.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace
{
void crashWithHandlerInstalled()
{
    CrashLog::install();
    std::raise (SIGSEGV);
}

void crashAsThePlugInWould()
{
    // The plug-in builds its processor but never installs the handler.
    const ProcessorTest::SettingsFolder folder;
    const VelmoraAudioProcessor processor (folder.get());
    std::raise (SIGSEGV);
}

// The handler allocates and writes a file inside a signal handler, which ThreadSanitizer
// reports as unsafe; it is unsafe by design (the process ends right after), so the
// crashing children are told not to report it.
class SignalUnsafeHandlerAllowed
{
public:
    SignalUnsafeHandlerAllowed()
    {
        const char* current = std::getenv ("TSAN_OPTIONS");
        previous = current != nullptr ? current : "";
        hadPrevious = current != nullptr;
        setenv ("TSAN_OPTIONS", (previous + ":report_signal_unsafe=0").toRawUTF8(), 1);
    }

    ~SignalUnsafeHandlerAllowed()
    {
        if (hadPrevious)
            setenv ("TSAN_OPTIONS", previous.toRawUTF8(), 1);
        else
            unsetenv ("TSAN_OPTIONS");
    }

private:
    juce::String previous;
    bool hadPrevious = false;
};

juce::String readLog()
{
    juce::MemoryBlock bytes;
    (void) CrashLog::getFile().loadFileAsData (bytes);
    return bytes.toString();
}
} // namespace

TEST (CrashLog, LivesInTheInstrumentsSettingsFolder)
{
    EXPECT_EQ (CrashLog::getFile(),
               VelmoraAudioProcessor::getDefaultSettingsFolder().getChildFile ("CrashLog.txt"));
    EXPECT_EQ (CrashLog::getFile().getParentDirectory().getFileName(), "Velmora");
    EXPECT_EQ (CrashLog::getFile().getParentDirectory().getParentDirectory().getFileName(), "Orvane");
}

TEST (CrashLog, TextHasTheFixedLayout)
{
    EXPECT_EQ (
        CrashLog::buildText ("12 Dec 2026 10:11:12", "Linux", "frame 0\nframe 1"),
        "Stack trace recorded on 12 Dec 2026 10:11:12\nOperating system: Linux\n\nframe 0\nframe 1\n\n");
}

TEST (CrashLog, ACrashingProcessLeavesALogWithCrLfLineEnds)
{
    const auto log = CrashLog::getFile();
    (void) log.deleteFile();

    // The framework's handler ends the process with SIGKILL once the log is written.
    const SignalUnsafeHandlerAllowed allowed;
    EXPECT_EXIT (crashWithHandlerInstalled(), testing::KilledBySignal (SIGKILL), "");

    ASSERT_TRUE (log.existsAsFile());
    const auto text = readLog();

    EXPECT_TRUE (text.startsWith ("Stack trace recorded on "));
    const auto lines = juce::StringArray::fromTokens (text, "\n", "");
    ASSERT_GE (lines.size(), 4);
    EXPECT_EQ (lines[1], "Operating system: " + juce::SystemStats::getOperatingSystemName() + "\r");
    EXPECT_EQ (lines[2], "\r");
    EXPECT_TRUE (text.endsWith ("\r\n\r\n"));

    // Every line feed has exactly one carriage return before it.
    for (int i = 0; i < text.length(); ++i)
    {
        if (text[i] != '\n')
            continue;

        ASSERT_GE (i, 1);
        EXPECT_EQ (text[i - 1], '\r') << "at " << i;
        EXPECT_TRUE (i < 2 || text[i - 2] != '\r') << "double CR at " << i;
    }

    (void) log.deleteFile();
}

TEST (CrashLog, ASecondCrashReplacesTheWholeFile)
{
    const auto log = CrashLog::getFile();
    (void) log.getParentDirectory().createDirectory();
    ASSERT_TRUE (log.replaceWithText (juce::String::repeatedString ("old crash ", 10000)));

    const SignalUnsafeHandlerAllowed allowed;
    EXPECT_EXIT (crashWithHandlerInstalled(), testing::KilledBySignal (SIGKILL), "");

    const auto text = readLog();
    EXPECT_TRUE (text.startsWith ("Stack trace recorded on "));
    EXPECT_FALSE (text.contains ("old crash"));

    (void) log.deleteFile();
}

TEST (CrashLog, ThePlugInInstallsNoHandler)
{
    const auto log = CrashLog::getFile();
    (void) log.deleteFile();

    // Whatever ends the child (the signal itself or a sanitizer's report), it is not ours.
    EXPECT_EXIT (
        crashAsThePlugInWould(), [] (int) { return true; }, "");

    EXPECT_FALSE (log.existsAsFile());
}
