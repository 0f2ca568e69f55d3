#include "CrashLog.h"
#include "ProcessorTestHelpers.h"
#include "common/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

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

    // The handler raises the signal again once the log is written, so the process still
    // ends the way the fault ends it.
    EXPECT_EXIT (crashWithHandlerInstalled(), testing::KilledBySignal (SIGSEGV), "");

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

    EXPECT_EXIT (crashWithHandlerInstalled(), testing::KilledBySignal (SIGSEGV), "");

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

// The handler writes the date itself (the framework's formatting allocates); it must read
// exactly as the framework writes the same instant in local time.
TEST (CrashLog, TimeReadsAsTheFrameworkWritesIt)
{
    const long long instants[] = {
        0,          // the epoch
        951825600,  // 29 Feb 2000, a leap day of a century year
        1709251199, // the last second of February 2024
        1735689599, // the last second of 2024
        1751936645, // a summer day, where daylight saving applies
        4107542400, // 2100, a century year that is not a leap year
    };

    for (const auto instant : instants)
    {
        SCOPED_TRACE (instant);
        const auto seconds = (std::time_t) instant;
        std::tm local{};
        ASSERT_NE (localtime_r (&seconds, &local), nullptr);

        char text[64];
        const auto length = CrashLog::formatTime (text, sizeof (text), instant, local.tm_gmtoff);
        EXPECT_EQ (juce::String (text), juce::Time (instant * 1000).toString (true, true, true, true));
        EXPECT_EQ (length, std::strlen (text));
    }

    char tiny[8];
    EXPECT_EQ (CrashLog::formatTime (tiny, sizeof (tiny), 0, 0), 7u);
    EXPECT_STREQ (tiny, "1 Jan 1");
}

namespace
{
volatile int keepRecursing = 1;

[[gnu::noinline]] int recurseWithoutEnd (int depth)
{
    volatile char frame[1024];
    frame[0] = (char) depth;

    if (keepRecursing != 0)
        return recurseWithoutEnd (depth + 1) + frame[0];

    return frame[0];
}

} // namespace

// The handler runs on a stack of its own, so even a thread that has used up its stack
// leaves a log.
TEST (CrashLog, AStackOverflowStillLeavesALog)
{
    const UniqueTemporaryFolder home;
    ASSERT_NE (home.get(), juce::File());

    const auto child = fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        setenv ("HOME", home.get().getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        CrashLog::install();
        recurseWithoutEnd (0);
        _exit (0);
    }

    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFSIGNALED (status)) << status;
    EXPECT_EQ (WTERMSIG (status), SIGSEGV);

    const auto log = home.getChildFile (".config/Orvane/Velmora/CrashLog.txt");
    ASSERT_TRUE (log.existsAsFile());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (log.loadFileAsData (bytes));
    const auto text = bytes.toString();
    EXPECT_TRUE (text.startsWith ("Stack trace recorded on "));
    EXPECT_TRUE (
        text.contains ("\r\nOperating system: " + juce::SystemStats::getOperatingSystemName() + "\r\n\r\n"));
    EXPECT_TRUE (text.endsWith ("\r\n\r\n"));

    // At least one frame between the header and the end, and no temporary file left.
    const auto frames = text.fromFirstOccurrenceOf ("\r\n\r\n", false, false).trimEnd();
    EXPECT_TRUE (frames.isNotEmpty());
    EXPECT_EQ (log.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories |
                                                               juce::File::ignoreHiddenFiles),
               1);
    EXPECT_EQ (log.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}
