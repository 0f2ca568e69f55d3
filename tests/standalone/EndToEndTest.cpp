#include "StandaloneTestSupport.h"

#include "processor/HostileInput.h"
#include "common/UniqueTemporaryFolder.h"

#include "VelmoraAudioProcessor.h"

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Runs the built program under the test run's X display, with HOME in a folder of its
// own, and drives it from outside with xdotool as a user would: the window appears, a
// parameter is edited, the window is moved and closed; a second run must come back with
// the same position and the same (never banked) parameter values, and quit cleanly on
// SIGTERM.
using namespace velmora::test;

namespace
{
constexpr int startDeadlineMs = 180000; // the first run computes the tuning cache
constexpr int exitDeadlineMs = 60000;

// Where the first run leaves its window: clear of the corner where other GUI tests of a
// parallel run open theirs, so that the clicks below land on this program only.
constexpr int movedX = 900;
constexpr int movedY = 560;

// The splash screen's picture size: the window of that size titled "Velmora" is not the
// main window.
constexpr int splashWidth = 674;
constexpr int splashHeight = 348;

struct CommandResult
{
    int exitCode = -1;
    juce::String output;
};

CommandResult runCommand (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    CommandResult result;

    if (!process.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;

    result.output = process.readAllProcessOutput();
    result.exitCode = (int) process.getExitCode();
    return result;
}

bool haveXdotool()
{
    return runCommand ({"xdotool", "version"}).exitCode == 0;
}

//==============================================================================
// The program as a child process with its own environment.
class ProgramProcess
{
public:
    ProgramProcess (const juce::File& homeFolder, const juce::File& logFile)
    {
        std::vector<std::string> variables;
        std::string sanitizerOptions;
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string variable (*entry);
            if (variable.rfind ("ASAN_OPTIONS=", 0) == 0)
                sanitizerOptions = variable.substr (13) + ":";
            else if (variable.rfind ("HOME=", 0) != 0 && variable.rfind ("XDG_CONFIG_HOME=", 0) != 0)
                variables.push_back (variable);
        }
        variables.push_back ("HOME=" + homeFolder.getFullPathName().toStdString());

        // In a sanitizer build the program's leak check runs after the framework has
        // unloaded the X libraries it opened at run time; whatever those libraries kept
        // until exit is then reported as leaked by an unknown module, on some systems and
        // not others. This test is about what the program keeps between runs; the
        // holder's and processor's own leaks are checked in this test program itself.
        variables.push_back ("ASAN_OPTIONS=" + sanitizerOptions + "detect_leaks=0");

        std::vector<char*> environment;
        for (auto& variable : variables)
            environment.push_back (variable.data());
        environment.push_back (nullptr);

        std::string program (VELMORA_STANDALONE_PROGRAM);
        char* arguments[] = {program.data(), nullptr};

        const auto logPath = logFile.getFullPathName().toStdString();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, logPath.c_str(),
                                          O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);

        if (posix_spawn (&pid, program.c_str(), &actions, nullptr, arguments, environment.data()) != 0)
            pid = -1;

        posix_spawn_file_actions_destroy (&actions);
    }

    ~ProgramProcess()
    {
        if (isRunning())
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
    }

    bool started() const { return pid > 0; }
    pid_t getPid() const { return pid; }

    bool isRunning()
    {
        if (pid <= 0 || exited)
            return false;

        int status = 0;
        if (::waitpid (pid, &status, WNOHANG) == pid)
            noteExit (status);

        return !exited;
    }

    /** The exit code once the program has ended by itself, -1 at the deadline (or after a
        signal ended it). */
    int waitForExit()
    {
        pumpMessagesUntil ([this] { return !isRunning(); }, exitDeadlineMs);
        return exited ? exitCode : -1;
    }

    void sendSignal (int signalNumber) const { ::kill (pid, signalNumber); }

    /** How the program ended, for failure messages. */
    std::string describe() { return isRunning() ? "still running" : description; }

private:
    void noteExit (int status)
    {
        exited = true;
        exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        description = WIFEXITED (status) ? "exited with code " + std::to_string (WEXITSTATUS (status))
                                         : "ended by signal " + std::to_string (WTERMSIG (status));
    }

    pid_t pid = -1;
    bool exited = false;
    int exitCode = -1;
    std::string description = "never started";
};

//==============================================================================
struct WindowGeometry
{
    juce::String id;
    int x = 0, y = 0, width = 0, height = 0;
};

std::optional<WindowGeometry> getGeometry (const juce::String& windowId)
{
    const auto result = runCommand ({"xdotool", "getwindowgeometry", "--shell", windowId});
    if (result.exitCode != 0)
        return std::nullopt;

    juce::StringPairArray values;
    for (const auto& line : juce::StringArray::fromLines (result.output))
        values.set (line.upToFirstOccurrenceOf ("=", false, false),
                    line.fromFirstOccurrenceOf ("=", false, false));

    return WindowGeometry{windowId, values["X"].getIntValue(), values["Y"].getIntValue(),
                          values["WIDTH"].getIntValue(), values["HEIGHT"].getIntValue()};
}

// The program's visible main window titled "Velmora", once it is there and the splash
// screen, titled the same and always on top, has gone.
std::optional<WindowGeometry> waitForWindow (ProgramProcess& program)
{
    juce::String windowId;
    pumpMessagesUntil (
        [&]
        {
            if (!program.isRunning())
                return true;

            const auto found = runCommand ({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                            juce::String (program.getPid()), "--name", "^Velmora$"});
            // Only a window number counts: xdotool may also print warnings about windows
            // of other clients that came and went while it searched.
            windowId = {};
            bool settled = true;
            for (const auto& line : juce::StringArray::fromLines (found.output))
                if (line.trim().isNotEmpty() && line.trim().containsOnly ("0123456789"))
                {
                    const auto geometry = getGeometry (line.trim());
                    // The splash screen, or a window on its way out (it reports no size).
                    if (!geometry || geometry->width <= 0 || geometry->height <= 0 ||
                        (geometry->width == splashWidth && geometry->height == splashHeight))
                        settled = false;
                    else if (windowId.isEmpty())
                        windowId = line.trim();
                }
            return windowId.isNotEmpty() && settled;
        },
        startDeadlineMs);

    if (windowId.isEmpty())
        return std::nullopt;

    return getGeometry (windowId);
}

bool click (const WindowGeometry& window, int x, int y)
{
    return runCommand ({"xdotool", "mousemove", "--window", window.id, juce::String (x), juce::String (y),
                        "click", "1"})
               .exitCode == 0;
}

//==============================================================================
std::map<juce::String, juce::String> readSettingsFile (const juce::File& file)
{
    std::map<juce::String, juce::String> values;
    if (const auto xml = juce::parseXML (file))
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            values[value->getStringAttribute ("name")] = value->getStringAttribute ("val");
    return values;
}

struct DecodedState
{
    int programIndex = -2;
    std::map<juce::String, double> parameters;
};

DecodedState decodeState (const juce::MemoryBlock& block)
{
    DecodedState state;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
        if (auto* program = xml->getChildByName ("Program"))
        {
            state.programIndex = program->getIntAttribute ("ProgramIndex", -2);
            for (auto* parameter : program->getChildWithTagNameIterator ("Parameter"))
                state.parameters[parameter->getStringAttribute ("ID")] =
                    parameter->getDoubleAttribute ("Value");
        }
    return state;
}

DecodedState decodeStoredState (const juce::String& base64)
{
    juce::MemoryBlock block;
    if (!block.fromBase64Encoding (base64))
        return {};
    return decodeState (block);
}

// What the program stores when nothing was edited: program 0 of the factory bank.
DecodedState untouchedState (const juce::File& folder)
{
    VelmoraAudioProcessor processor (folder);
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return decodeState (block);
}

juce::StringArray differingParameters (const DecodedState& a, const DecodedState& b)
{
    juce::StringArray names;
    for (const auto& [id, value] : a.parameters)
        if (b.parameters.count (id) == 0 || std::abs (b.parameters.at (id) - value) > 1.0e-6)
            names.add (id);
    return names;
}
} // namespace

TEST (Program, KeepsWindowPositionAndUnsavedEditsAcrossRuns)
{
    VELMORA_REQUIRE_DISPLAY();
    if (!haveXdotool())
        GTEST_SKIP() << "needs xdotool (tools/install-deps.sh installs it)";

    // Inside the test run's own temporary HOME, which goes when the run ends.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getNonexistentChildFile ("program-home", {});
    ASSERT_TRUE (home.createDirectory());
    const auto log = home.getChildFile ("program.log");
    const auto settingsFile =
        home.getChildFile (".config").getChildFile ("Velmora").getChildFile ("Velmora.settings");
    std::unique_ptr<ProgramProcess> program;
    const auto showLog = [&]
    {
        return "program " + (program != nullptr ? program->describe() : std::string ("not started")) +
               ", its output:\n" + log.loadFileAsString().toStdString();
    };

    // First run: no settings file yet. Edit the first parameter row of the window, move the
    // window and close it with its close button.
    DecodedState firstState;
    {
        program = std::make_unique<ProgramProcess> (home, log);
        ASSERT_TRUE (program->started());
        const auto window = waitForWindow (*program);
        ASSERT_TRUE (window.has_value()) << showLog();

        ASSERT_EQ (
            runCommand ({"xdotool", "windowmove", window->id, juce::String (movedX), juce::String (movedY)})
                .exitCode,
            0);
        EXPECT_TRUE (pumpMessagesUntil (
            [&]
            {
                const auto moved = getGeometry (window->id);
                return moved && moved->x == movedX && moved->y == movedY;
            }));
        (void) runCommand ({"xdotool", "windowraise", window->id});

        // Into the first parameter's slider, below the 26-pixel title bar, as the
        // framework's generic editor lays it out; the instrument's own editor will need
        // its own spot here.
        ASSERT_TRUE (click (*window, 180, 46));
        // The close button is the rightmost one in the title bar.
        ASSERT_TRUE (click (*window, window->width - 20, 12));

        ASSERT_EQ (program->waitForExit(), 0) << showLog();
    }

    ASSERT_TRUE (settingsFile.existsAsFile()) << showLog();
    EXPECT_FALSE (home.getChildFile (".config/Orvane/Velmora/Velmora.settings").exists());

    auto values = readSettingsFile (settingsFile);
    for (const auto* key : {"filterState", "windowX", "windowY", "shouldMuteInput"})
        EXPECT_EQ (values.count (key), 1u) << key;
    EXPECT_EQ (values["windowX"], juce::String (movedX));
    EXPECT_EQ (values["windowY"], juce::String (movedY));
    EXPECT_EQ (values["shouldMuteInput"], "1");

    firstState = decodeStoredState (values["filterState"]);
    ASSERT_EQ (firstState.parameters.size(), 32u);
    EXPECT_EQ (firstState.programIndex, 0);

    const auto untouched = untouchedState (home.getNonexistentChildFile ("reference", {}));
    const auto edited = differingParameters (firstState, untouched);
    EXPECT_EQ (edited.size(), 1) << "edited parameters: " << edited.joinIntoString (", ");

    // Second run: the window comes back where it was left and the edit is restored from
    // the settings file; a SIGTERM quits like the close button, state stored again.
    {
        program = std::make_unique<ProgramProcess> (home, log);
        ASSERT_TRUE (program->started());
        const auto window = waitForWindow (*program);
        ASSERT_TRUE (window.has_value()) << showLog();
        EXPECT_EQ (window->x, movedX);
        EXPECT_EQ (window->y, movedY);

        program->sendSignal (SIGTERM);
        ASSERT_EQ (program->waitForExit(), 0) << showLog();
    }

    values = readSettingsFile (settingsFile);
    EXPECT_EQ (values["windowX"], juce::String (movedX));
    EXPECT_EQ (values["windowY"], juce::String (movedY));

    const auto secondState = decodeStoredState (values["filterState"]);
    EXPECT_EQ (secondState.programIndex, firstState.programIndex);
    EXPECT_TRUE (differingParameters (secondState, firstState).isEmpty())
        << "changed across the restart: "
        << differingParameters (secondState, firstState).joinIntoString (", ");
    EXPECT_EQ (secondState.parameters.size(), 32u);
}

// A settings file nested 200,000 deep that still holds a window position far off every
// display and a hostile state block, beside a ".globals" whose entity refers to itself:
// the program starts, shows its window on the display, keeps both files aside and quits
// cleanly.
TEST (Program, StartsDespiteDamagedSettingsFilesAndKeepsThem)
{
    VELMORA_REQUIRE_DISPLAY();
    if (!haveXdotool())
        GTEST_SKIP() << "needs xdotool (tools/install-deps.sh installs it)";

    const UniqueTemporaryFolder home;
    ASSERT_NE (home.get(), juce::File());
    const auto log = home.getChildFile ("program.log");
    const auto instrumentFolder = home.getChildFile (".config/Orvane/Velmora");
    const auto settingsFile = home.getChildFile (".config/Velmora/Velmora.settings");
    const auto globalsFile = instrumentFolder.getChildFile ("Velmora.globals");

    // The bank and the tuning cache in place first, so the program starts at once.
    (void) untouchedState (instrumentFolder);

    const auto hostileBlock = HostileInput::stateBlocks (0).front().bytes;
    const auto settingsBytes =
        "<PROPERTIES><VALUE name=\"windowX\" val=\"2147483647\"/><VALUE name=\"windowY\" val=\"2147483647\"/>"
        "<VALUE name=\"filterState\" val=\"" +
        juce::MemoryBlock (hostileBlock.data(), hostileBlock.size()).toBase64Encoding().toStdString() +
        "\"/>" + HostileInput::repeated ("<a>", 200000);
    const std::string globalsBytes = "<?xml version=\"1.0\"?><!DOCTYPE PROPERTIES [<!ENTITY a \"&&a;\">]>"
                                     "<PROPERTIES><VALUE name=\"x\" val=\"&a;\"/></PROPERTIES>";
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsFile.replaceWithData (settingsBytes.data(), settingsBytes.size()));
    ASSERT_TRUE (globalsFile.replaceWithData (globalsBytes.data(), globalsBytes.size()));

    ProgramProcess program (home.get(), log);
    const auto showLog = [&]
    { return "program " + program.describe() + ", its output:\n" + log.loadFileAsString().toStdString(); };
    ASSERT_TRUE (program.started());

    const auto window = waitForWindow (program);
    ASSERT_TRUE (window.has_value()) << showLog();
    const auto display = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
    EXPECT_TRUE (
        display.contains (juce::Rectangle<int> (window->x, window->y, window->width, window->height)))
        << window->x << ", " << window->y << " on " << display.toString();

    program.sendSignal (SIGTERM);
    ASSERT_EQ (program.waitForExit(), 0) << showLog();

    const auto bytesOf = [] (const juce::File& file)
    {
        juce::MemoryBlock block;
        (void) file.loadFileAsData (block);
        return std::string (static_cast<const char*> (block.getData()), block.getSize());
    };

    EXPECT_EQ (bytesOf (settingsFile.getSiblingFile ("Velmora.settings.unreadable")), settingsBytes);
    EXPECT_EQ (bytesOf (globalsFile.getSiblingFile ("Velmora.globals.unreadable")), globalsBytes);
    EXPECT_FALSE (home.getChildFile (".config/Orvane/Velmora/CrashLog.txt").exists());

    // The state stored at quit is the instrument's own again, and the position is on the display.
    const auto values = readSettingsFile (settingsFile);
    EXPECT_EQ (decodeStoredState (values.at ("filterState")).parameters.size(), 32u);
    EXPECT_TRUE (display.contains (
        juce::Point<int> (values.at ("windowX").getIntValue(), values.at ("windowY").getIntValue())));
}
