#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>

// Every file the instrument keeps lives under the user's application-data folder, which
// the framework finds through HOME. The whole run, death-test children and the hosted
// plug-in included, gets a home of its own so that no test ever touches the real one.
// A child process inherits the parent's choice through VELMORA_TEST_HOME.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    juce::File home;
    bool ownsHome = false;

    if (const char* inherited = std::getenv ("VELMORA_TEST_HOME"))
    {
        home = juce::File (inherited);
    }
    else
    {
        home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("velmora-processor-tests-home", "", false);
        setenv ("VELMORA_TEST_HOME", home.getFullPathName().toRawUTF8(), 1);
        ownsHome = true;
    }

    (void) home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }

    if (ownsHome)
        (void) home.deleteRecursively();

    return result;
}
