#include "RequiredTools.h"
#include "StandaloneTestSupport.h"

#include <cstdlib>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// A JACK patchbay lists the program by the client name it opens with: the instrument's
// name, never the framework's stand-in. The test runs a JACK server of its own (the dummy
// backend, under a name only this process knows), opens the program's device layer on
// it as the program does, and reads the names back with JACK's own lister.
namespace
{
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

    juce::String portsListed() const
    {
        juce::ChildProcess lister;
        if (!lister.start (juce::StringArray{"jack_lsp", "--server", name}))
            return {};
        auto listing = lister.readAllProcessOutput();
        return lister.getExitCode() == 0 ? listing : juce::String();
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
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("jackd") && velmora::test::isOnPath ("jack_lsp"),
                          "JACK's server and lister (jackd, jack_lsp)");
    ASSERT_NE (jackDevices(), nullptr) << "the device layer was built without JACK";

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

    EXPECT_TRUE (listing.contains ("\nVelmora:") || listing.startsWith ("Velmora:")) << listing;
    EXPECT_FALSE (listing.contains ("JUCEJack")) << listing;
}
