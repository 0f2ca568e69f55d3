#include "common/RequiredTools.h"
#include "common/Vst3HostedInstrument.h"
#include "common/XConnections.h"

#include <gtest/gtest.h>

#include <thread>

// A host that only plays the instrument (a batch renderer, a server, a CI job) must not
// be bound to an X server: without DISPLAY the framework would reach for ":0", whoever's
// that is, and a host holding a connection dies with the server. The window, when one is
// opened, connects as it always has (tests/plugin).
namespace
{
using namespace Steinberg;

// The component's state as a host keeps it in a project.
std::vector<char> componentState (Vst3TestHost::HostedInstrument& instrument)
{
    Vst3TestHost::MemoryStream stream;
    EXPECT_EQ (instrument.component->getState (&stream), kResultOk);
    return stream.bytes;
}

tresult restore (Vst3TestHost::HostedInstrument& instrument, const std::vector<char>& block)
{
    Vst3TestHost::MemoryStream stream;
    stream.bytes = block;
    const auto answer = instrument.component->setState (&stream);
    stream.rewind();
    (void) instrument.controller->setComponentState (&stream);
    return answer;
}

void playBlock (Vst3TestHost::HostedInstrument& instrument)
{
    constexpr int blockSize = 256;
    Vst3TestHost::StereoOutput audio (blockSize);
    Vst3TestHost::EventList noteOn;
    noteOn.addNoteOn (60, 0.8f);
    auto data = Vst3TestHost::realtimeBlock (audio.bus, blockSize, &noteOn);
    EXPECT_EQ (instrument.processor->process (data), kResultOk);
}
} // namespace

TEST (PlugInDisplay, WithoutADisplayAnInstanceReachesForNone)
{
    // Whatever the machine's ":0" is, the test's own stands in for it.
    const velmora::test::DisplayZeroWatch displayZero;
    VELMORA_REQUIRE_TOOL (displayZero.isWatching(), "a network namespace of its own (unshare)");
    const velmora::test::ScopedDisplayVariable display (nullptr);

    Vst3TestHost::OpenedModule module;
    ASSERT_NE (module.factory, nullptr) << dlerror();
    Vst3TestHost::HostedInstrument instrument (*module.factory);
    ASSERT_TRUE (instrument.ready);
    ASSERT_TRUE (instrument.startProcessing (48000.0, 256));
    playBlock (instrument);
    EXPECT_EQ (restore (instrument, componentState (instrument)), kResultOk);
    playBlock (instrument);
    instrument.stopProcessing();

    EXPECT_EQ (velmora::test::xServerConnections(), std::vector<std::string>());
    EXPECT_EQ (displayZero.attempts(), 0);
}

// The server DISPLAY names goes away while the host restores states, as when a session
// ends under a renderer: the host keeps running, and the instrument with it.
TEST (PlugInDisplay, AnXServerThatGoesAwayLeavesTheHostRunning)
{
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("Xvfb"), "Xvfb");
    velmora::test::PrivateXServer server;
    ASSERT_TRUE (server.isRunning());
    const velmora::test::ScopedDisplayVariable display (server.displayName().c_str());

    Vst3TestHost::OpenedModule module;
    ASSERT_NE (module.factory, nullptr) << dlerror();
    Vst3TestHost::HostedInstrument instrument (*module.factory);
    ASSERT_TRUE (instrument.ready);
    const auto state = componentState (instrument);

    // The check sees a connection where there is one.
    const auto ownConnection = velmora::test::connectToXServer (server);
    ASSERT_GE (ownConnection, 0);
    EXPECT_EQ (velmora::test::xServerConnections().size(), 1u);
    ::close (ownConnection);
    EXPECT_EQ (velmora::test::xServerConnections(), std::vector<std::string>());

    std::thread stopping ([&server] { server.stop(); });
    for (int block = 0; block < 20; ++block)
        EXPECT_EQ (restore (instrument, state), kResultOk);
    stopping.join();

    ASSERT_TRUE (instrument.startProcessing (48000.0, 256));
    for (int block = 0; block < 20; ++block)
    {
        EXPECT_EQ (restore (instrument, state), kResultOk);
        playBlock (instrument);
    }
    instrument.stopProcessing();

    EXPECT_EQ (velmora::test::xServerConnections(), std::vector<std::string>());
}
