#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

// Tests that need something from the machine (an X display, xdotool, xwd, gsettings)
// start by asking for it here. The test command (tools/test.sh, and the stress runs)
// installs every such tool and starts the X servers, and says so in
// VELMORA_REQUIRE_TEST_TOOLS: there a missing one is a fault of the run, and the test
// fails with a message that names it, rather than passing without having checked
// anything. Run by hand without it, the test is skipped and says what it needs.
namespace velmora::test
{
inline bool testToolsAreRequired()
{
    const char* required = std::getenv ("VELMORA_REQUIRE_TEST_TOOLS");
    return required != nullptr && std::strcmp (required, "1") == 0;
}

/** Whether a program of that name can be run from the PATH. */
inline bool isOnPath (const std::string& program)
{
    const char* path = std::getenv ("PATH");
    if (path == nullptr)
        return false;

    std::string folders (path);
    for (size_t start = 0; start <= folders.size();)
    {
        const auto end = std::min (folders.find (':', start), folders.size());
        const auto folder = end > start ? folders.substr (start, end - start) : std::string (".");
        if (::access ((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}
} // namespace velmora::test

// `available`: whether the tool is there; `what`: what is missing, as a reader of the
// log needs it ("xdotool", "an X display").
#define VELMORA_REQUIRE_TOOL(available, what)                                                                \
    do                                                                                                       \
    {                                                                                                        \
        if (!(available))                                                                                    \
        {                                                                                                    \
            if (::velmora::test::testToolsAreRequired())                                                     \
                FAIL()                                                                                       \
                    << "needs " << what                                                                      \
                    << ", which the test command provides (tools/install-deps.sh test installs the tools, "  \
                       "tools/test.sh starts the X servers)";                                                \
            else                                                                                             \
                GTEST_SKIP() << "needs " << what << " (tools/install-deps.sh test installs the tools; "      \
                             << "tools/test.sh runs the tests with them)";                                   \
        }                                                                                                    \
    } while (false)
