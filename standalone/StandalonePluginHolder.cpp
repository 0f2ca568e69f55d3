#include "StandalonePluginHolder.h"

#include "JackMessages.h"
#include "SettingsComponent.h"
#include "StandaloneFilterWindow.h"
#include "StoredSettings.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace OrvStandalone
{

//==============================================================================
StandalonePluginHolder::StandalonePluginHolder (juce::PropertySet* settingsToUse,
                                                const juce::String& preferredDefaultDeviceName,
                                                const juce::Array<PluginInOuts>& channels)
    : settings (settingsToUse), channelConfiguration (channels)
{
    shouldMuteInput.addListener (this);
    shouldMuteInput = true;

    quietenJackLibrary();
    createPlugin();

    const auto inputs = channelConfiguration.isEmpty() ? processor->getMainBusNumInputChannels()
                                                       : (int) channelConfiguration.getReference (0).numIns;

    start (inputs > 0, preferredDefaultDeviceName);
}

StandalonePluginHolder::~StandalonePluginHolder()
{
    deletePlugin();
    saveAudioDeviceState();

    deviceManager.removeMidiInputDeviceCallback ({}, &player);
    deviceManager.removeAudioCallback (this);
    shouldMuteInput.removeListener (this);
}

void StandalonePluginHolder::start (bool enableAudioInput, const juce::String& preferredDefaultDeviceName)
{
    deviceManager.addAudioCallback (this);
    deviceManager.addMidiInputDeviceCallback ({}, &player);

    reloadAudioDeviceState (enableAudioInput, preferredDefaultDeviceName, nullptr);
    reloadPluginState();

    // The processor's first prepareToPlay therefore comes after its state is restored.
    startPlaying();
}

//==============================================================================
void StandalonePluginHolder::createPlugin()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    processor.reset (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    processor->disableNonMainBuses();
    processor->setRateAndBufferSizeDetails (44100.0, 512);
}

void StandalonePluginHolder::deletePlugin()
{
    stopPlaying();
    processor.reset();
}

void StandalonePluginHolder::startPlaying()
{
    player.setProcessor (processor.get());
}

void StandalonePluginHolder::stopPlaying()
{
    player.setProcessor (nullptr);
}

//==============================================================================
void StandalonePluginHolder::saveAudioDeviceState()
{
    if (settings == nullptr)
        return;

    // With no state to give (the default devices were never changed) the key holds
    // empty text.
    const auto state = deviceManager.createStateXml();
    settings->setValue (StoredSettings::audioSetupKey, state.get());
    settings->setValue (StoredSettings::shouldMuteInputKey, (bool) shouldMuteInput.getValue());
}

void StandalonePluginHolder::reloadAudioDeviceState (
    bool enableAudioInput, const juce::String& preferredDefaultDeviceName,
    const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions)
{
    std::unique_ptr<juce::XmlElement> savedState;

    if (settings != nullptr)
    {
        // Strictly parsed: the framework's own parser turns a truncated value such as
        // "<DEVICESETUP deviceType=" into an empty setup, which would open no device at
        // all instead of the default ones.
        savedState = StoredSettings::readDeviceSetup (settings->getValue (StoredSettings::audioSetupKey));

        const auto mute = StoredSettings::readSwitch (*settings, StoredSettings::shouldMuteInputKey, true);
        shouldMuteInput = mute;
        // The value's listener runs later, from the message loop; the audio callback
        // must see the stored switch from the first block on.
        muteInput.store (mute);
    }

    auto inputs = 0;
    auto outputs = 0;

    if (channelConfiguration.isEmpty())
    {
        inputs = processor != nullptr ? processor->getMainBusNumInputChannels() : 0;
        outputs = processor != nullptr ? processor->getMainBusNumOutputChannels() : 0;
    }
    else
    {
        inputs = channelConfiguration.getReference (0).numIns;
        outputs = channelConfiguration.getReference (0).numOuts;
    }

    // A saved state whose root is not "DEVICESETUP", or whose device is gone, leaves the
    // device manager to open the default devices; nothing is shown.
    deviceManager.initialise (enableAudioInput ? inputs : 0, outputs, savedState.get(), true,
                              preferredDefaultDeviceName, preferredSetupOptions);
}

void StandalonePluginHolder::savePluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    juce::MemoryBlock data;
    processor->getStateInformation (data);
    settings->setValue (StoredSettings::filterStateKey, data.toBase64Encoding());
}

void StandalonePluginHolder::reloadPluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    juce::MemoryBlock data;

    if (StoredSettings::readStateBlock (settings->getValue (StoredSettings::filterStateKey), data))
        processor->setStateInformation (data.getData(), (int) data.getSize());
}

//==============================================================================
std::unique_ptr<StandalonePluginHolder::SettingsComponent> StandalonePluginHolder::createSettingsComponent()
{
    auto maxInputs = 0;
    auto maxOutputs = 0;

    if (!channelConfiguration.isEmpty())
    {
        maxInputs = juce::jmax (0, (int) channelConfiguration.getReference (0).numIns);
        maxOutputs = juce::jmax (0, (int) channelConfiguration.getReference (0).numOuts);
    }

    return std::make_unique<SettingsComponent> (*this, deviceManager, maxInputs, maxOutputs);
}

StandalonePluginHolder* StandalonePluginHolder::getInstance()
{
    if (juce::PluginHostType::getPluginLoadedAs() != juce::AudioProcessor::wrapperType_Standalone)
        return nullptr;

    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<StandaloneFilterWindow*> (desktop.getComponent (i)))
            return window->getPluginHolder();

    return nullptr;
}

std::unique_ptr<StandalonePluginHolder::SettingsComponent>
StandalonePluginHolder::createSettingsComponentForCurrentHolder()
{
    if (auto* holder = getInstance())
        return holder->createSettingsComponent();

    return nullptr;
}

//==============================================================================
void StandalonePluginHolder::audioDeviceIOCallbackWithContext (
    const float* const* inputChannelData, int numInputChannels, float* const* outputChannelData,
    int numOutputChannels, int numSamples, const juce::AudioIODeviceCallbackContext& context)
{
    if (muteInput.load())
    {
        emptyBuffer.clear();
        inputChannelData = emptyBuffer.getArrayOfReadPointers();

        // A device that hands over more than it announced gets no input at all rather
        // than a read past the silence; the player then feeds the processor silence.
        if (numSamples > emptyBuffer.getNumSamples())
            numInputChannels = 0;
        else
            numInputChannels = juce::jmin (numInputChannels, emptyBuffer.getNumChannels());
    }

    player.audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData,
                                             numOutputChannels, numSamples, context);
}

void StandalonePluginHolder::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    // Sized by the block size the device will actually deliver, not its default one.
    emptyBuffer.setSize (device->getActiveInputChannels().countNumberOfSetBits(),
                         device->getCurrentBufferSizeSamples());
    emptyBuffer.clear();

    player.audioDeviceAboutToStart (device);
    player.setMidiOutput (deviceManager.getDefaultMidiOutput());
}

void StandalonePluginHolder::audioDeviceStopped()
{
    player.setMidiOutput (nullptr);
    player.audioDeviceStopped();
    emptyBuffer.setSize (0, 0);
}

void StandalonePluginHolder::valueChanged (juce::Value& value)
{
    muteInput.store ((bool) value.getValue());
}
} // namespace OrvStandalone
