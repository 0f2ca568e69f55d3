#include "common/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

// Every file the instrument keeps lives under the user's application-data folder, which
// the framework finds through HOME. The whole run, death-test children and the hosted
// plug-in included, gets a home of its own so that no test ever touches the real one.
// A child process inherits the parent's choice through VELMORA_TEST_HOME.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // CTest reads the list right after the build: no home, no framework.
    if (GTEST_FLAG_GET (list_tests))
        return RUN_ALL_TESTS();

    std::unique_ptr<velmora::test::TemporaryFolder> ownHome;
    juce::File home;

    if (const char* inherited = std::getenv ("VELMORA_TEST_HOME"))
    {
        home = juce::File (inherited);
    }
    else
    {
        try
        {
            ownHome = std::make_unique<velmora::test::TemporaryFolder> ("velmora-processor-tests-home-");
        }
        catch (const std::exception& failure)
        {
            std::fprintf (stderr, "%s\n", failure.what());
            return 1;
        }

        home = juce::File (juce::String (ownHome->path.string()));
        setenv ("VELMORA_TEST_HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
