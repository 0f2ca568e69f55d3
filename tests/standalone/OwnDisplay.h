#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velmora::test
{
// An X server of the test's own (Xvfb), for a test that changes what the whole display
// announces or takes the display away while the program runs: the test run's display
// is shared with every other window test. With `keepsState`, the server keeps what its
// root window holds (the X resources, properties) when its last client leaves.
class OwnDisplay
{
public:
    explicit OwnDisplay (const char* screenSize = "1280x1024x24", bool keepsState = false)
    {
        int ends[2];
        if (::pipe2 (ends, O_CLOEXEC) != 0)
            return;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, ends[1], 3);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const char* arguments[] = {"Xvfb",      "-displayfd", "3",
                                   "-screen",   "0",          screenSize,
                                   "-nolisten", "tcp",        keepsState ? "-noreset" : nullptr,
                                   nullptr};
        if (posix_spawnp (&pid, "Xvfb", &actions, nullptr, const_cast<char* const*> (arguments), environ) !=
            0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
        ::close (ends[1]);

        // The server writes its display number once it accepts connections.
        std::string number;
        char c = 0;
        while (pid > 0 && ::read (ends[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close (ends[0]);

        if (!number.empty())
            name = ":" + juce::String (number);
    }

    ~OwnDisplay() { takeAway(); }

    OwnDisplay (const OwnDisplay&) = delete;
    OwnDisplay& operator= (const OwnDisplay&) = delete;

    juce::String getName() const { return name; }

    void takeAway()
    {
        if (pid > 0)
        {
            ::kill (pid, SIGTERM);
            ::waitpid (pid, nullptr, 0);
            pid = -1;
        }
    }

private:
    pid_t pid = -1;
    juce::String name;
};
} // namespace velmora::test
