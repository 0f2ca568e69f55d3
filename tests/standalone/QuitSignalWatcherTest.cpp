#include "StandaloneTestSupport.h"

#include "QuitSignalWatcher.h"

#include <csignal>
#include <pthread.h>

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

// The program holds the signals back from its first instant: one that comes before the
// watcher exists waits, reaches the watcher as it takes over, and shows as pending before
// the message loop has looked. Once the watcher has gone the signals are held again.
TEST (QuitSignalWatcher, TakesOverASignalHeldBackBeforeIt)
{
    sigset_t before;
    ASSERT_EQ (::pthread_sigmask (SIG_SETMASK, nullptr, &before), 0);

    QuitSignalWatcher::holdSignals();
    ASSERT_EQ (::raise (SIGTERM), 0);
    sigset_t pending;
    ASSERT_EQ (::sigpending (&pending), 0);
    EXPECT_EQ (::sigismember (&pending, SIGTERM), 1);

    {
        int requests = 0;
        QuitSignalWatcher watcher ([&] { ++requests; });
        ASSERT_TRUE (watcher.isWatching());
        EXPECT_TRUE (watcher.isQuitPending());
        EXPECT_EQ (requests, 0);

        EXPECT_TRUE (pumpMessagesUntil ([&] { return requests > 0; }));
        EXPECT_EQ (requests, 1);
        EXPECT_FALSE (watcher.isQuitPending());
    }

    sigset_t after;
    ASSERT_EQ (::pthread_sigmask (SIG_SETMASK, &before, &after), 0);
    EXPECT_EQ (::sigismember (&after, SIGTERM), 1);
    EXPECT_EQ (::sigismember (&after, SIGINT), 1);
}
