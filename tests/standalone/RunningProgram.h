#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Running the built standalone program (VELMORA_STANDALONE_PROGRAM) as a user does, for
// the tests that drive it from outside: a child process with a HOME of its own, the
// window found with xdotool, and what it leaves in its files read back.
namespace velmora::test
{
/** The first start computes the tuning cache; sanitizer builds are slow. */
constexpr int startDeadlineMs = 180000;
constexpr int exitDeadlineMs = 60000;

struct CommandResult
{
    int exitCode = -1;
    juce::String output;
};

/** Runs a command to its end; its output and exit code. With `display`, the command sees
    that X display instead of the run's. */
CommandResult runCommand (const juce::StringArray& arguments, const juce::String& display = {});

bool haveXdotool();

/** The program as a child process, its output (both streams) appended to a log file. */
class ProgramProcess
{
public:
    /** `variables` change the environment it inherits: "NAME=value" sets NAME, a bare
        "NAME" removes it. `program`, when given, is the copy of the program to start
        instead of the built one. */
    ProgramProcess (const juce::File& homeFolder, const juce::File& logFile,
                    const std::vector<std::string>& variables = {}, const juce::File& program = {});
    ~ProgramProcess();

    bool started() const { return pid > 0; }
    pid_t getPid() const { return pid; }
    bool isRunning();

    /** The exit code once the program has ended by itself, -1 at the deadline (or after a
        signal ended it). */
    int waitForExit();

    /** Whether it ended with an exit code of its own rather than by a signal. */
    bool exitedByItself() const { return exited && exitCode >= 0; }

    void sendSignal (int signalNumber) const;

    /** How the program ended, for failure messages. */
    std::string describe();

private:
    void noteExit (int status);

    pid_t pid = -1;
    bool exited = false;
    int exitCode = -1;
    std::string description = "never started";
};

struct WindowGeometry
{
    juce::String id;
    int x = 0, y = 0, width = 0, height = 0;
    int scale = 1; // physical pixels per pixel of the design surface
    juce::String display;
};

std::optional<WindowGeometry> getGeometry (const juce::String& windowId, const juce::String& display = {});

/** The program's visible main window titled "Velmora", once it is there and the splash
    screen, titled the same and always on top, has gone; nothing when the program ended
    first or the deadline passed. */
std::optional<WindowGeometry> waitForWindow (ProgramProcess& program, int scale = 1,
                                             const juce::String& display = {});

/** Every "VALUE" of a property file, by name (its "val" attribute). */
std::map<juce::String, juce::String> readSettingsFile (const juce::File& file);

struct DecodedState
{
    int programIndex = -2;
    std::map<juce::String, double> parameters;
};

DecodedState decodeState (const juce::MemoryBlock& block);
DecodedState decodeStoredState (const juce::String& base64);

/** What the program stores when nothing was edited: program 0 of the factory bank. Leaves
    the bank and the tuning cache in `folder`, so that a program started there starts at
    once. */
DecodedState untouchedState (const juce::File& folder);
} // namespace velmora::test
