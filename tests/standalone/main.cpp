#include "ApplicationTestRunner.h"
#include "TestSoundWorld.h"
#include "VelmoraAudioProcessor.h"

// The standalone tests run inside a framework application, like the program itself (see
// README.md in this folder). HOME is a fresh temporary folder for the whole run: the
// processor's bank, settings and tuning cache, the program's settings file and a crash
// log all land there, never in the user's folders. The sound devices the run sees are of
// its own making too (TestSoundWorld.h), whatever the machine has.
namespace
{
// Each test runs in a process of its own; without the caches the build made, every
// holder's first engine would tune the strings by simulation before it plays. The sound
// world's configuration lives in the run's home, beside them.
void prepareHome()
{
    if (!velmora::test::enterTestSoundWorld (
            juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName().toStdString()))
        std::abort();

    const auto folder = VelmoraAudioProcessor::getDefaultSettingsFolder();
    (void) folder.createDirectory();

    for (const auto& file : juce::File (VELMORA_TUNING_SEED_DIR)
                                .findChildFiles (juce::File::findFiles, false, "ClaviTuning*.bin"))
        (void) file.copyFileTo (folder.getChildFile (file.getFileName()));
}
} // namespace

int main (int argc, char** argv)
{
    velmora::test::ApplicationRunnerOptions options;
    options.applicationName = "standalone_tests";
    options.temporaryHomePrefix = "velmora-standalone-";
    options.prepareHome = prepareHome;
    options.keepXlibLoaded = true;
    return velmora::test::runTestsAsApplication (argc, argv, options);
}
