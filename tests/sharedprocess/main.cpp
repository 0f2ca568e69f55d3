#include "VelmoraAudioProcessor.h"
#include "common/RunHome.h"
#include "common/TuningCacheSharing.h"

#include <gtest/gtest.h>

#include <cstdlib>

// A host process of the test's own, not built on the framework: it starts nothing of the
// framework before the plug-ins do, as most hosts do not. Each run gets a home of its own,
// whose settings folder starts with the build's tuning caches, so that no instance tunes
// its strings by simulation first. The LV2 plug-in is looked for where LV2_PATH says; by
// default in the build's bundle folder, then the system's (for the LV2 vocabularies).
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // CTest reads the list right after the build: no home.
    if (GTEST_FLAG_GET (list_tests))
        return RUN_ALL_TESTS();

    const auto home = velmora::test::makeRunHome ("velmora-shared-process-home-");
    if (home == nullptr)
        return 1;

    unsetenv ("XDG_CONFIG_HOME");
    setenv ("LV2_PATH", VELMORA_LV2_FOLDER ":/usr/lib/lv2", 0);
    velmora::test::copyTuningFiles (juce::File (VELMORA_TUNING_SEED_DIR),
                                    VelmoraAudioProcessor::getDefaultSettingsFolder(), true);
    return RUN_ALL_TESTS();
}
