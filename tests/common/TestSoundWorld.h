#pragma once

// Standard C++ and POSIX only.

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace velmora::test
{
/** Gives this process, and every program it starts, a sound world of the test's own
    making instead of the machine's: call it once, before the framework starts.

    - ALSA reads only the configuration written here: its default device plays into
      nothing (a null device, at whatever rate and size is asked), and there is no other
      device, no sound card and no sequencer. The machine's configuration would otherwise
      decide what a test opens: on a desktop, ALSA's default goes through PulseAudio's
      plug-in, whose uninstrumented threads the sanitizers then watch inside our process.
    - JACK: libjack never starts a server (JACK_NO_START_SERVER), and the server it looks
      for has a name no one runs, so a JACK server running on the machine (a musician's,
      or another test's) is never joined either.

    So a program opened by a test always finds the same one device, "Default ALSA Output",
    and a test that tests devices registers its own (tests/standalone, TestAudioDevice) and
    says which it expects. False when the configuration cannot be written. */
inline bool enterTestSoundWorld (const std::string& folder)
{
    const auto configuration = folder + "/asound.conf";
    {
        std::ofstream file (configuration);
        file << "# The whole ALSA configuration of a test run: one device, playing into nothing.\n"
                "pcm.!default {\n"
                "    type null\n"
                "}\n";

        if (!file)
            return false;
    }

    const auto serverName = "velmora-test-no-server-" + std::to_string (::getpid());

    return ::setenv ("ALSA_CONFIG_PATH", configuration.c_str(), 1) == 0 &&
           ::setenv ("JACK_NO_START_SERVER", "1", 1) == 0 &&
           ::setenv ("JACK_DEFAULT_SERVER", serverName.c_str(), 1) == 0;
}
} // namespace velmora::test
