#include "common/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

// The hosted plug-in keeps its bank, settings and tuning cache under HOME: the run gets a
// home of its own, seeded with the tuning caches the build made, so that no test touches
// the real one and the plug-in's first engine plays at once.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // CTest reads the list right after the build: no home, no framework.
    if (GTEST_FLAG_GET (list_tests))
        return RUN_ALL_TESTS();

    std::unique_ptr<velmora::test::TemporaryFolder> home;
    try
    {
        home = std::make_unique<velmora::test::TemporaryFolder> ("velmora-plugin-tests-home-");
    }
    catch (const std::exception& failure)
    {
        std::fprintf (stderr, "%s\n", failure.what());
        return 1;
    }

    const juce::File homeFolder (juce::String (home->path.string()));
    setenv ("HOME", homeFolder.getFullPathName().toRawUTF8(), 1);

    const auto settings = homeFolder.getChildFile (".config/Orvane/Velmora");
    (void) settings.createDirectory();
    for (const auto& file : juce::File (VELMORA_TUNING_SEED_DIR)
                                .findChildFiles (juce::File::findFiles, false, "ClaviTuning*.bin"))
        (void) file.copyFileTo (settings.getChildFile (file.getFileName()));

    juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
