#include "common/RunHome.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>

// The hosted plug-in keeps its files under the user's application-data folder, which it
// finds through HOME: each run gets a home of its own. The plug-in is looked for where
// LV2_PATH says, as every LV2 host looks for it; without one, in the build's own bundle
// folder (the package tests point it at the package's tree instead), followed by the
// system's, which holds the LV2 vocabularies that say what its description means.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // CTest reads the list right after the build: no home, no framework.
    if (GTEST_FLAG_GET (list_tests))
        return RUN_ALL_TESTS();

    const auto home = velmora::test::makeRunHome ("velmora-lv2-tests-home-");
    if (home == nullptr)
        return 1;

    unsetenv ("XDG_CONFIG_HOME");
    setenv ("LV2_PATH", VELMORA_LV2_FOLDER ":/usr/lib/lv2", 0);

    juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
