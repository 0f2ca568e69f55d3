#pragma once

#include "VelmoraAudioProcessor.h"
#include "common/TemporaryFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace juce
{
// The framework's own step of its message loop; declared here because modal loops (and
// with them runDispatchLoopUntil) are switched off in this build.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace ProcessorTest
{
// Delivers every message already posted to the message thread (this thread).
inline void deliverMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// A settings folder of its own under the test run's home, removed afterwards. The
// tuning cache is shared between folders so that only the first engine of the run tunes
// its strings by simulation.
class SettingsFolder
{
public:
    SettingsFolder();
    ~SettingsFolder();

    const juce::File& get() const noexcept { return folder; }
    juce::File getChildFile (const juce::String& name) const { return folder.getChildFile (name); }

    // Remembers this folder's tuning cache for the folders made after it.
    void shareTuningCache() const;

private:
    velmora::test::TemporaryFolder unique;
    juce::File folder;
};

// Collects the processor's action messages as the editor would receive them.
class MessageLog : public juce::ActionListener
{
public:
    explicit MessageLog (juce::ActionBroadcaster& source) : broadcaster (source)
    {
        broadcaster.addActionListener (this);
    }
    ~MessageLog() override { broadcaster.removeActionListener (this); }

    void actionListenerCallback (const juce::String& message) override { messages.add (message); }

    // Delivers pending messages, then returns and forgets everything received.
    juce::StringArray take()
    {
        deliverMessages();
        auto result = messages;
        messages.clear();
        return result;
    }

private:
    juce::ActionBroadcaster& broadcaster;
    juce::StringArray messages;
};

struct MidiEvent
{
    int position;
    std::vector<juce::uint8> bytes;
};

// A processor in its own settings folder, prepared for the given host rate. A fresh
// tuning starts without the run's shared tuning cache, so the strings are tuned anew.
struct Instrument
{
    explicit Instrument (double hostRate = 44100.0, int blockSize = 512, bool freshTuning = false);
    ~Instrument();

    // Renders one block with the given events; returns the stereo output.
    juce::AudioBuffer<float> play (const std::vector<MidiEvent>& events, int numSamples);
    juce::AudioBuffer<float> play (int numSamples) { return play ({}, numSamples); }

    // Sets a parameter the way the editor does (message thread) and lets one block apply it.
    void setParameter (int index, float normalisedValue);

    const InstrumentCore& dsp() const { return processor->getCoreForInspection(); }
    const ClaviEngine& engine() const { return dsp().getEngine(); }

    SettingsFolder folder;
    std::unique_ptr<VelmoraAudioProcessor> processor;
    int blockSize;
};

inline MidiEvent noteOn (int key, int velocity, int channel = 1, int position = 0)
{
    return {position, {(juce::uint8) (0x90 | (channel - 1)), (juce::uint8) key, (juce::uint8) velocity}};
}

inline MidiEvent noteOff (int key, int channel = 1, int position = 0)
{
    return {position, {(juce::uint8) (0x80 | (channel - 1)), (juce::uint8) key, 0}};
}

inline MidiEvent controller (int number, int value, int channel = 1)
{
    return {0, {(juce::uint8) (0xB0 | (channel - 1)), (juce::uint8) number, (juce::uint8) value}};
}

inline MidiEvent programChange (int program, int channel = 1)
{
    return {0, {(juce::uint8) (0xC0 | (channel - 1)), (juce::uint8) program}};
}

float peakOf (const juce::AudioBuffer<float>& buffer);

// Every parameter's normalised value, in index order.
std::vector<float> parameterValues (juce::AudioProcessor& processor);

// Something that happens at a host sample position of a script: MIDI events for the
// block that starts there, and what the editor or host does just before that block.
struct ScriptEvent
{
    int time;
    std::vector<MidiEvent> midi;
    std::function<void (VelmoraAudioProcessor&)> action;
};

struct StereoStream
{
    std::vector<float> left, right;
};

// Renders a script of `length` host samples through processBlock in blocks whose sizes
// nextBlockSize() chooses; a block is cut short where a script event falls, so each
// event lands at the start of a block in every split, as with a host that splits its
// blocks at automation points.
StereoStream renderScript (Instrument& instrument, const std::vector<ScriptEvent>& script, int length,
                           const std::function<int()>& nextBlockSize);

// Sets the effects out of the way of a measurement of the strings: wah, phaser,
// amplifier, delay, reverb and pickup feedback off. The switches take effect after the
// click-free fade, which the silence this renders covers.
void silenceEffects (Instrument& instrument);
} // namespace ProcessorTest
