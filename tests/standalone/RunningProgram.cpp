#include "RunningProgram.h"

#include "StandaloneTestSupport.h"

#include "VelmoraAudioProcessor.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace velmora::test
{
namespace
{
// The splash screen's picture size: the window of that size titled "Velmora" is not the
// main window.
constexpr int splashWidth = 674;
constexpr int splashHeight = 348;

std::string nameOf (const std::string& variable)
{
    return variable.substr (0, variable.find ('='));
}
} // namespace

CommandResult runCommand (const juce::StringArray& arguments, const juce::String& display)
{
    auto command = arguments;
    if (display.isNotEmpty())
    {
        command.insert (0, "DISPLAY=" + display);
        command.insert (0, "env");
    }

    // Spawned, not forked: the framework's child process allocates between fork and exec,
    // and a fork taken while another thread of this process holds the allocator's lock
    // (the program's output being read) leaves that child waiting for ever, and its reader
    // with it (seen under AddressSanitizer).
    std::vector<std::string> words;
    for (const auto& argument : command)
        words.push_back (argument.toStdString());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    CommandResult result;
    int ends[2];
    if (::pipe2 (ends, O_CLOEXEC) != 0)
        return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, ends[1], STDERR_FILENO);
    pid_t child = 0;
    const bool spawned = ::posix_spawnp (&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy (&actions);
    ::close (ends[1]);

    std::string output;
    char buffer[4096];
    for (;;)
    {
        const auto count = ::read (ends[0], buffer, sizeof (buffer));
        if (count > 0)
            output.append (buffer, (size_t) count);
        else if (count == 0 || errno != EINTR)
            break;
    }
    ::close (ends[0]);

    if (!spawned)
        return result;

    int status = 0;
    while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }

    result.output = juce::String::fromUTF8 (output.data(), (int) output.size());
    result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    return result;
}

bool haveXdotool()
{
    // Looked up, not run: "xdotool version" opens the display, and a connection refused
    // for a moment would read as a tool not installed.
    return velmora::test::isOnPath ("xdotool");
}

//==============================================================================
ProgramProcess::ProgramProcess (const juce::File& homeFolder, const juce::File& logFile,
                                const std::vector<std::string>& changes, const juce::File& programFile)
{
    std::vector<std::string> replaced{"HOME", "XDG_CONFIG_HOME", "ASAN_OPTIONS"};
    for (const auto& change : changes)
        replaced.push_back (nameOf (change));

    std::vector<std::string> variables;
    std::string sanitizerOptions;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string variable (*entry);
        if (variable.rfind ("ASAN_OPTIONS=", 0) == 0)
            sanitizerOptions = variable.substr (13) + ":";
        if (std::find (replaced.begin(), replaced.end(), nameOf (variable)) == replaced.end())
            variables.push_back (variable);
    }
    variables.push_back ("HOME=" + homeFolder.getFullPathName().toStdString());
    for (const auto& change : changes)
        if (change.find ('=') != std::string::npos)
            variables.push_back (change);

    // In a sanitizer build the program's leak check runs after the framework has
    // unloaded the X libraries it opened at run time; whatever those libraries kept
    // until exit is then reported as leaked by an unknown module, on some systems and
    // not others. These tests are about what the program keeps between runs; the
    // holder's and processor's own leaks are checked in this test program itself.
    variables.push_back ("ASAN_OPTIONS=" + sanitizerOptions + "detect_leaks=0");

    std::vector<char*> environment;
    for (auto& variable : variables)
        environment.push_back (variable.data());
    environment.push_back (nullptr);

    std::string program (programFile == juce::File() ? std::string (VELMORA_STANDALONE_PROGRAM)
                                                     : programFile.getFullPathName().toStdString());
    char* arguments[] = {program.data(), nullptr};

    const auto logPath = logFile.getFullPathName().toStdString();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                      0644);
    posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);

    if (posix_spawn (&pid, program.c_str(), &actions, nullptr, arguments, environment.data()) != 0)
        pid = -1;

    posix_spawn_file_actions_destroy (&actions);
}

ProgramProcess::~ProgramProcess()
{
    if (isRunning())
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
    }
}

bool ProgramProcess::isRunning()
{
    if (pid <= 0 || exited)
        return false;

    int status = 0;
    if (::waitpid (pid, &status, WNOHANG) == pid)
        noteExit (status);

    return !exited;
}

int ProgramProcess::waitForExit()
{
    pumpMessagesUntil ([this] { return !isRunning(); }, exitDeadlineMs);
    return exited ? exitCode : -1;
}

void ProgramProcess::sendSignal (int signalNumber) const
{
    ::kill (pid, signalNumber);
}

std::string ProgramProcess::describe()
{
    return isRunning() ? "still running" : description;
}

void ProgramProcess::noteExit (int status)
{
    exited = true;
    exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    description = WIFEXITED (status) ? "exited with code " + std::to_string (WEXITSTATUS (status))
                                     : "ended by signal " + std::to_string (WTERMSIG (status));
}

//==============================================================================
std::optional<WindowGeometry> getGeometry (const juce::String& windowId, const juce::String& display)
{
    const auto result = runCommand ({"xdotool", "getwindowgeometry", "--shell", windowId}, display);
    if (result.exitCode != 0)
        return std::nullopt;

    juce::StringPairArray values;
    for (const auto& line : juce::StringArray::fromLines (result.output))
        values.set (line.upToFirstOccurrenceOf ("=", false, false),
                    line.fromFirstOccurrenceOf ("=", false, false));

    return WindowGeometry{windowId,
                          values["X"].getIntValue(),
                          values["Y"].getIntValue(),
                          values["WIDTH"].getIntValue(),
                          values["HEIGHT"].getIntValue(),
                          1,
                          display};
}

std::optional<WindowGeometry> waitForWindow (ProgramProcess& program, int scale, const juce::String& display)
{
    juce::String windowId;
    pumpMessagesUntil (
        [&]
        {
            if (!program.isRunning())
                return true;

            const auto found = runCommand ({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                            juce::String (program.getPid()), "--name", "^Velmora$"},
                                           display);
            // Only a window number counts: xdotool may also print warnings about windows
            // of other clients that came and went while it searched.
            windowId = {};
            bool settled = true;
            for (const auto& line : juce::StringArray::fromLines (found.output))
                if (line.trim().isNotEmpty() && line.trim().containsOnly ("0123456789"))
                {
                    const auto geometry = getGeometry (line.trim(), display);
                    // The splash screen, or a window on its way out (it reports no size).
                    if (!geometry || geometry->width <= 0 || geometry->height <= 0 ||
                        (geometry->width == splashWidth * scale && geometry->height == splashHeight * scale))
                        settled = false;
                    else if (windowId.isEmpty())
                        windowId = line.trim();
                }
            return windowId.isNotEmpty() && settled;
        },
        startDeadlineMs);

    if (windowId.isEmpty())
        return std::nullopt;

    auto geometry = getGeometry (windowId, display);
    if (geometry)
        geometry->scale = scale;
    return geometry;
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

DecodedState untouchedState (const juce::File& folder)
{
    VelmoraAudioProcessor processor (folder);
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return decodeState (block);
}
} // namespace velmora::test
