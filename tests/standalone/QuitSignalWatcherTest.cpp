#include "StandaloneTestSupport.h"

#include "QuitSignalWatcher.h"

#include <csignal>

using OrvStandalone::QuitSignalWatcher;
using namespace velmora::test;

namespace
{
using Handler = void (*) (int);

Handler currentHandler (int signalNumber)
{
    struct sigaction action = {};
    ::sigaction (signalNumber, nullptr, &action);
    return action.sa_handler;
}
} // namespace

// SIGTERM (the session ending) and SIGINT (Ctrl+C) become one quit request on the message
// thread, and the handlers that were there before come back afterwards.
TEST (QuitSignalWatcher, TurnsTerminationSignalsIntoOneQuitRequest)
{
    for (const auto signalNumber : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE (signalNumber == SIGTERM ? "SIGTERM" : "SIGINT");
        const auto handlerBefore = currentHandler (signalNumber);

        {
            int requests = 0;
            QuitSignalWatcher watcher ([&] { ++requests; });
            ASSERT_TRUE (watcher.isWatching());
            EXPECT_NE (currentHandler (signalNumber), handlerBefore);

            // Two signals before the message loop looks: still one request.
            ASSERT_EQ (::raise (signalNumber), 0);
            ASSERT_EQ (::raise (signalNumber), 0);
            EXPECT_EQ (requests, 0);

            EXPECT_TRUE (pumpMessagesUntil ([&] { return requests > 0; }));
            EXPECT_EQ (requests, 1);

            ASSERT_EQ (::raise (signalNumber), 0);
            EXPECT_TRUE (pumpMessagesUntil ([&] { return requests > 1; }));
            EXPECT_EQ (requests, 2);
        }

        EXPECT_EQ (currentHandler (signalNumber), handlerBefore);
    }
}
