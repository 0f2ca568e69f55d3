#include "ProcessorTestHelpers.h"

#include "common/TuningCacheSharing.h"

namespace ProcessorTest
{
// Under the run's home: a death-test child shares that home with its parent.
SettingsFolder::SettingsFolder()
    : unique ("settings-",
              juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName().toStdString()),
      folder (juce::String (unique.path.string()))
{
    velmora::test::provideTuningCache (folder);
}

SettingsFolder::~SettingsFolder()
{
    shareTuningCache();
}

void SettingsFolder::shareTuningCache() const
{
    velmora::test::keepTuningCache (folder);
}

Instrument::Instrument (double hostRate, int size, bool freshTuning) : blockSize (size)
{
    if (freshTuning)
        for (const auto& file :
             folder.get().findChildFiles (juce::File::findFiles, false, "ClaviTuning*.bin"))
            (void) file.deleteFile();

    processor = std::make_unique<VelmoraAudioProcessor> (folder.get());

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

std::vector<float> parameterValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

StereoStream renderScript (Instrument& instrument, const std::vector<ScriptEvent>& script, int length,
                           const std::function<int()>& nextBlockSize)
{
    StereoStream stream;
    stream.left.reserve ((size_t) length);
    stream.right.reserve ((size_t) length);
    size_t next = 0;

    for (int time = 0; time < length;)
    {
        std::vector<MidiEvent> midi;

        for (; next < script.size() && script[next].time <= time; ++next)
        {
            if (script[next].action)
                script[next].action (*instrument.processor);

            midi.insert (midi.end(), script[next].midi.begin(), script[next].midi.end());
        }

        auto size = juce::jlimit (1, length - time, nextBlockSize());

        if (next < script.size())
            size = juce::jmin (size, script[next].time - time);

        const auto block = instrument.play (midi, size);
        stream.left.insert (stream.left.end(), block.getReadPointer (0), block.getReadPointer (0) + size);
        stream.right.insert (stream.right.end(), block.getReadPointer (1), block.getReadPointer (1) + size);
        time += size;
    }

    return stream;
}

void silenceEffects (Instrument& instrument)
{
    for (auto index :
         {ParameterIndex::wahSwitch, ParameterIndex::phaserSwitch, ParameterIndex::ampSwitch,
          ParameterIndex::delayLevel, ParameterIndex::reverbLevel, ParameterIndex::pickupFeedback})
        instrument.processor->getParameters()[index]->setValueNotifyingHost (0.0f);

    // The click-free fade takes about 150 ms; a quarter of a second in one block is the
    // same number of model samples at every rate of a family.
    (void) instrument.play ((int) (0.25 * instrument.processor->getSampleRate()));
}
} // namespace ProcessorTest
