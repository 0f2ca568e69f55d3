#pragma once

// For suites built with TUNING_SEED: every test runs in a fresh home and would otherwise
// tune all sixty strings by simulation before its first note. The build's caches (for the
// default pitch) seed a cache shared by the run's tests under the run's home; a test's
// settings folder starts from it and hands back what it tuned for other pitches.
#include <juce_core/juce_core.h>

namespace velmora::test
{
/** Copies every "ClaviTuning*.bin" of `from` into `to`, replacing files already there only
    when asked. */
inline void copyTuningFiles (const juce::File& from, const juce::File& to, bool replace)
{
    (void) to.createDirectory();

    for (const auto& file : from.findChildFiles (juce::File::findFiles, false, "ClaviTuning*.bin"))
    {
        const auto target = to.getChildFile (file.getFileName());

        if (replace || !target.existsAsFile())
            (void) file.copyFileTo (target);
    }
}

/** The run's shared cache; a test in a child process (a death test) shares its parent's home. */
inline juce::File sharedTuningCache()
{
    const auto shared =
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("shared-tuning-cache");

    if (!shared.isDirectory())
        copyTuningFiles (juce::File (VELMORA_TUNING_SEED_DIR), shared, false);

    return shared;
}

/** Gives a settings folder every cache the run has. */
inline void provideTuningCache (const juce::File& settingsFolder)
{
    copyTuningFiles (sharedTuningCache(), settingsFolder, true);
}

/** Hands the caches a test tuned for other pitches to the rest of the run. */
inline void keepTuningCache (const juce::File& settingsFolder)
{
    copyTuningFiles (settingsFolder, sharedTuningCache(), false);
}
} // namespace velmora::test
