#include "RequiredTools.h"
#include "RunningProgram.h"
#include "StandaloneTestSupport.h"

#include "common/UniqueTemporaryFolder.h"

#include <cstdlib>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// A JACK patchbay lists the program by the client name it opens with: the instrument's
// name, never the framework's stand-in. The test runs a JACK server of its own (the dummy
// backend, under a name only this process knows), opens the program's device layer on
// it as the program does, and reads the names back as a patchbay does, from a second client.
namespace
{
// Tests that start JACK servers take turns (tests/common/jack-servers.lock says why).
struct JackServerTurn
{
    JackServerTurn()
        : lock (::open (VELMORA_SOURCE_DIR "/tests/common/jack-servers.lock", O_RDONLY | O_CLOEXEC))
    {
        taken = lock >= 0 && ::flock (lock, LOCK_EX) == 0;
    }

    ~JackServerTurn()
    {
        if (lock >= 0)
            ::close (lock);
    }

    int lock;
    bool taken = false;
};

struct PrivateJackServer
{
    PrivateJackServer()
        : name ("velmora-test-jack-" + juce::String (juce::Time::getHighResolutionTicks()) + "-" +
                juce::String (juce::Random().nextInt()))
    {
        const juce::StringArray arguments{"jackd", "--no-realtime", "--name", name, "-d", "dummy",
                                          "-r",    "48000",         "-p",     "256"};
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back (const_cast<char*> (argument.toRawUTF8()));
        argv.push_back (nullptr);
        started = ::posix_spawnp (&pid, "jackd", nullptr, nullptr, argv.data(), environ) == 0;
        // Everything below, the framework's JACK client and the lister, joins this server.
        ::setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
    }

    ~PrivateJackServer()
    {
        // Asked to stop rather than killed, so the server removes its sockets and shared
        // memory from /dev/shm.
        if (started && ::kill (pid, SIGTERM) == 0)
            (void) ::waitpid (pid, nullptr, 0);
    }

    // The names every client of the server has registered ports under, one a line, as
    // a patchbay reads them: through JACK's own client library, from a second client.
    juce::String portsListed() const
    {
        using OpenClient = void* (*) (const char*, int, int*, ...);
        using GetPorts = const char** (*) (void*, const char*, const char*, unsigned long);
        using Free = void (*) (void*);
        using CloseClient = int (*) (void*);

        auto* library = ::dlopen ("libjack.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return {};
        auto openClient = reinterpret_cast<OpenClient> (::dlsym (library, "jack_client_open"));
        auto getPorts = reinterpret_cast<GetPorts> (::dlsym (library, "jack_get_ports"));
        auto freeList = reinterpret_cast<Free> (::dlsym (library, "jack_free"));
        auto closeClient = reinterpret_cast<CloseClient> (::dlsym (library, "jack_client_close"));

        juce::String listing;
        constexpr int noStartServer = 0x01, useExactName = 0x02, serverName = 0x04;
        int status = 0;
        if (openClient != nullptr && getPorts != nullptr && freeList != nullptr && closeClient != nullptr)
        {
            if (auto* observer =
                    openClient ("velmora-test-observer", noStartServer | useExactName | serverName, &status,
                                name.toRawUTF8()))
            {
                if (auto** ports = getPorts (observer, nullptr, nullptr, 0))
                {
                    for (auto** port = ports; *port != nullptr; ++port)
                        listing << *port << "\n";
                    freeList (ports);
                }
                closeClient (observer);
            }
        }
        ::dlclose (library);
        return listing;
    }

    juce::String name;
    pid_t pid = 0;
    bool started = false;
};

std::unique_ptr<juce::AudioIODeviceType> jackDevices()
{
    return std::unique_ptr<juce::AudioIODeviceType> (juce::AudioIODeviceType::createAudioIODeviceType_JACK());
}
} // namespace

TEST (JackClient, PatchbaysListTheProgramByTheInstrumentsName)
{
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("jackd"), "a JACK server (jackd)");
    ASSERT_NE (jackDevices(), nullptr) << "the device layer was built without JACK";

    JackServerTurn turn;
    ASSERT_TRUE (turn.taken);
    PrivateJackServer server;
    ASSERT_TRUE (server.started);

    // The server takes a moment to come up: the device layer finds its system ports
    // once it answers.
    auto type = jackDevices();
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    for (;;)
    {
        type->scanForDevices();
        if (!type->getDeviceNames (false).isEmpty() || juce::Time::getMillisecondCounter() > deadline)
            break;
        juce::Thread::sleep (50);
    }
    const auto outputs = type->getDeviceNames (false);
    ASSERT_FALSE (outputs.isEmpty()) << "the private JACK server " << server.name << " never answered";

    std::unique_ptr<juce::AudioIODevice> device (
        type->createDevice (outputs[0], type->getDeviceNames (true)[0]));
    ASSERT_NE (device, nullptr);
    juce::BigInteger stereo;
    stereo.setRange (0, 2, true);
    ASSERT_EQ (device->open ({}, stereo, 48000.0, 256), juce::String());

    const auto listing = server.portsListed();
    device->close();

    EXPECT_TRUE (listing.startsWith ("Velmora:") || listing.contains ("\nVelmora:")) << listing;
    EXPECT_FALSE (listing.contains ("JUCEJack")) << listing;
}

// Where no JACK server runs, as for a player on ALSA alone, the program starts without a
// word from libjack on its terminal (it would otherwise print about ten lines of
// "Cannot connect to server" while looking for one) and still opens its window. The
// server it would look for has a name no server of this machine has.
TEST (JackClient, NoServerLeavesTheTerminalQuiet)
{
    VELMORA_REQUIRE_DISPLAY();
    VELMORA_REQUIRE_TOOL (velmora::test::haveXdotool(), "xdotool");
    // Kept loaded: unloading libjack leaves what it allocated at load unreachable, which
    // the AddressSanitizer build reports as a leak of this test.
    static auto* const library = ::dlopen ("libjack.so.0", RTLD_LAZY | RTLD_LOCAL);
    VELMORA_REQUIRE_TOOL (library != nullptr, "libjack (libjack-jackd2-0)");

    const UniqueTemporaryFolder home;
    ASSERT_NE (home.get(), juce::File());
    const auto log = home.get().getChildFile ("program.log");
    (void) velmora::test::untouchedState (home.get().getChildFile (".config/Orvane/Velmora"));
    const auto absentServer = "velmora-test-absent-" + juce::String (::getpid()) + "-" +
                              juce::String (juce::Time::getHighResolutionTicks());

    velmora::test::ProgramProcess program (home.get(), log,
                                           {("JACK_DEFAULT_SERVER=" + absentServer).toStdString()});
    const auto output = [&] { return log.loadFileAsString(); };
    ASSERT_TRUE (program.started());
    ASSERT_TRUE (velmora::test::waitForWindow (program).has_value()) << program.describe() << "\n"
                                                                     << output();

    program.sendSignal (SIGTERM);
    ASSERT_EQ (program.waitForExit(), 0) << program.describe() << "\n" << output();

    // libjack's lines: "Cannot connect to server socket", "... request channel", "jack
    // server is not running or cannot be started", "JackShmReadWritePtr::...".
    for (const auto* noise : {"Cannot connect to server", "jack"})
        EXPECT_FALSE (output().containsIgnoreCase (noise)) << output();
}
