#include "ProcessorTestHelpers.h"

namespace ProcessorTest
{
namespace
{
void copyTuningFiles (const juce::File& from, const juce::File& to, bool replace)
{
    (void) to.createDirectory();

    for (const auto& file : from.findChildFiles (juce::File::findFiles, false, "ClaviTuning*.bin"))
    {
        const auto target = to.getChildFile (file.getFileName());

        if (replace || !target.existsAsFile())
            (void) file.copyFileTo (target);
    }
}

// One tuning cache file per model rate ("ClaviTuning.bin", "ClaviTuning48000.bin"),
// starting from the ones the build made.
juce::File sharedTuningCache()
{
    const auto shared =
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("shared-tuning-cache");

    if (!shared.isDirectory())
        copyTuningFiles (juce::File (VELMORA_TUNING_SEED_DIR), shared, false);

    return shared;
}
} // namespace

// Under the run's home: a death-test child shares that home with its parent.
SettingsFolder::SettingsFolder()
    : unique ("settings-",
              juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName().toStdString()),
      folder (juce::String (unique.path.string()))
{
    copyTuningFiles (sharedTuningCache(), folder, true);
}

SettingsFolder::~SettingsFolder()
{
    shareTuningCache();
}

void SettingsFolder::shareTuningCache() const
{
    copyTuningFiles (folder, sharedTuningCache(), false);
}

Instrument::Instrument (double hostRate, int size)
    : processor (std::make_unique<VelmoraAudioProcessor> (folder.get())), blockSize (size)
{
    // The tests run the message-thread work themselves, so that what a block posted is
    // seen before anything else delivers it.
    processor->stopMessageThreadTimer();
    processor->setPlayConfigDetails (0, 2, hostRate, size);
    processor->prepareToPlay (hostRate, size);
    folder.shareTuningCache();
}

Instrument::~Instrument()
{
    processor->releaseResources();
    processor.reset();
}

juce::AudioBuffer<float> Instrument::play (const std::vector<MidiEvent>& events, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::MidiBuffer midi;

    for (const auto& event : events)
        midi.addEvent (event.bytes.data(), (int) event.bytes.size(), event.position);

    processor->processBlock (buffer, midi);
    return buffer;
}

void Instrument::setParameter (int index, float normalisedValue)
{
    processor->getParameters()[index]->setValueNotifyingHost (normalisedValue);
    (void) play (1);
}

float peakOf (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        peak = juce::jmax (peak, buffer.getMagnitude (channel, 0, buffer.getNumSamples()));

    return peak;
}
} // namespace ProcessorTest
