#include "HostedPlugin.h"
#include "common/RequiredTools.h"
#include "common/XConnections.h"

#include <thread>

// A host that only plays the instrument (a batch renderer, a server, a CI job) must not
// be bound to an X server: without DISPLAY the framework would reach for ":0", whoever's
// that is, and a host holding a connection dies with the server. The window, when one is
// opened, connects as it always has (tests/plugin).
TEST (Lv2Display, WithoutADisplayAnInstanceReachesForNone)
{
    // Whatever the machine's ":0" is, the test's own stands in for it.
    const velmora::test::DisplayZeroWatch displayZero;
    VELMORA_REQUIRE_TOOL (displayZero.isWatching(), "a network namespace of its own (unshare)");
    const velmora::test::ScopedDisplayVariable display (nullptr);

    HostedPlugin host;
    ASSERT_TRUE (host.isReady());
    host.instance->run (HostedPlugin::blockSize, {{0, {0x90, 60, 100}}});
    const auto state = host.instance->storeProperties();
    ASSERT_FALSE (state.empty());
    EXPECT_EQ (host.instance->restoreProperties (state), LV2_STATE_SUCCESS);
    host.instance->run (HostedPlugin::blockSize, {});

    EXPECT_EQ (velmora::test::xServerConnections(), std::vector<std::string>());
    EXPECT_EQ (displayZero.attempts(), 0);
}

// The server DISPLAY names goes away while the host restores states, as when a session
// ends under a renderer: the host keeps running, and the instrument with it.
TEST (Lv2Display, AnXServerThatGoesAwayLeavesTheHostRunning)
{
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("Xvfb"), "Xvfb");
    velmora::test::PrivateXServer server;
    ASSERT_TRUE (server.isRunning());
    const velmora::test::ScopedDisplayVariable display (server.displayName().c_str());

    HostedPlugin host;
    ASSERT_TRUE (host.isReady());
    host.instance->run (HostedPlugin::blockSize, {});
    const auto state = host.instance->storeProperties();
    ASSERT_FALSE (state.empty());

    // The check sees a connection where there is one.
    const auto ownConnection = velmora::test::connectToXServer (server);
    ASSERT_GE (ownConnection, 0);
    EXPECT_EQ (velmora::test::xServerConnections().size(), 1u);
    ::close (ownConnection);
    EXPECT_EQ (velmora::test::xServerConnections(), std::vector<std::string>());

    std::thread stopping ([&server] { server.stop(); });
    for (int restore = 0; restore < 20; ++restore)
        EXPECT_EQ (host.instance->restoreProperties (state), LV2_STATE_SUCCESS);
    stopping.join();

    for (int restore = 0; restore < 20; ++restore)
    {
        EXPECT_EQ (host.instance->restoreProperties (state), LV2_STATE_SUCCESS);
        host.instance->run (HostedPlugin::blockSize, {});
    }

    EXPECT_EQ (velmora::test::xServerConnections(), std::vector<std::string>());
}
