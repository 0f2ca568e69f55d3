#pragma once

#include "StandalonePluginHolder.h"

namespace OrvStandalone
{
/** The dark panel on which the user picks the audio output device and its settings and
    enables MIDI inputs: the framework's device selector bound to the holder's device
    manager, with no audio inputs and no MIDI output (the instrument produces none).
    Changes act on the device manager at once. Message thread only. */
class StandalonePluginHolder::SettingsComponent : public juce::Component
{
public:
    SettingsComponent (StandalonePluginHolder& holder, juce::AudioDeviceManager& deviceManagerToUse,
                       int maxAudioInputChannels, int maxAudioOutputChannels);
    ~SettingsComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    // Declared first so that it outlives every child that draws with it.
    juce::LookAndFeel_V4 lookAndFeel;
    StandalonePluginHolder& owner;
    juce::AudioDeviceSelectorComponent deviceSelector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsComponent)
};
} // namespace OrvStandalone
