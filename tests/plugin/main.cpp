#include "common/RunHome.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// The hosted plug-in keeps its bank, settings and tuning cache under HOME: the run gets a
// home of its own, seeded with the tuning caches the build made, so that no test touches
// the real one and the plug-in's first engine plays at once.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // CTest reads the list right after the build: no home, no framework.
    if (GTEST_FLAG_GET (list_tests))
        return RUN_ALL_TESTS();

    const auto home = velmora::test::makeRunHome ("velmora-plugin-tests-home-");
    if (home == nullptr)
        return 1;

    const juce::File homeFolder (juce::String (home->path.string()));

    const auto settings = homeFolder.getChildFile (".config/Orvane/Velmora");
    (void) settings.createDirectory();
    for (const auto& file : juce::File (VELMORA_TUNING_SEED_DIR)
                                .findChildFiles (juce::File::findFiles, false, "ClaviTuning*.bin"))
        (void) file.copyFileTo (settings.getChildFile (file.getFileName()));

    juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
