#include "SettingsComponent.h"

namespace OrvStandalone
{
namespace
{
bool processorProducesMidi (const StandalonePluginHolder& holder)
{
    const auto* processor = holder.getProcessor();
    return processor != nullptr && processor->producesMidi();
}
} // namespace

StandalonePluginHolder::SettingsComponent::SettingsComponent (StandalonePluginHolder& holder,
                                                              juce::AudioDeviceManager& deviceManagerToUse,
                                                              int maxAudioInputChannels,
                                                              int maxAudioOutputChannels)
    : owner (holder), deviceSelector (deviceManagerToUse, 0, maxAudioInputChannels, 0, maxAudioOutputChannels,
                                      true, processorProducesMidi (owner), true, false)
{
    setOpaque (true);

    lookAndFeel.setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff000000));
    lookAndFeel.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff000000));
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff000000));
    lookAndFeel.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff000000));
    lookAndFeel.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff000000));
    lookAndFeel.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff808080));
    setLookAndFeel (&lookAndFeel);

    addAndMakeVisible (deviceSelector);
}

StandalonePluginHolder::SettingsComponent::~SettingsComponent()
{
    // The selector's children draw with our look and feel; let go of it before any of
    // them (or the look and feel) is destroyed.
    setLookAndFeel (nullptr);
}

void StandalonePluginHolder::SettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void StandalonePluginHolder::SettingsComponent::resized()
{
    deviceSelector.setBounds (getLocalBounds());
}
} // namespace OrvStandalone
