#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <memory>

namespace OrvStandalone
{
/** The standalone program's host: it owns the one instrument processor, opens the audio
    output and MIDI inputs through a device manager, feeds the processor through a player,
    and keeps the device choice, the mute-input switch and the processor's state in the
    program's settings file between runs.

    Settings keys: "audioSetup" (the device manager's state, one line of XML with root
    "DEVICESETUP", or empty), "shouldMuteInput" ("1" or "0"), "filterState" (the
    processor's state block as the framework's base-64 text). The main window adds
    "windowX" and "windowY".

    Everything but the device callbacks runs on the message thread.
*/
class StandalonePluginHolder : public juce::AudioIODeviceCallback, public juce::Value::Listener
{
public:
    /** One channel configuration; the program uses exactly { 0, 2 }. */
    struct PluginInOuts
    {
        short numIns;
        short numOuts;
    };

    class SettingsComponent;

    /** Creates the processor, opens the devices from the saved state, restores the saved
        processor state and starts playing. Null settings: nothing is read or written. */
    StandalonePluginHolder (juce::PropertySet* settingsToUse, const juce::String& preferredDefaultDeviceName,
                            const juce::Array<PluginInOuts>& channels);
    ~StandalonePluginHolder() override;

    /** Makes the processor, replacing (and deleting) any previous one. */
    virtual void createPlugin();
    /** Stops playing, then deletes the processor. */
    virtual void deletePlugin();

    /** The player runs the processor / lets go of it (releasing its resources). */
    void startPlaying();
    void stopPlaying();

    void saveAudioDeviceState();
    void reloadAudioDeviceState (bool enableAudioInput, const juce::String& preferredDefaultDeviceName,
                                 const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions);

    void savePluginState();
    void reloadPluginState();

    /** The device settings panel for this holder; the caller owns it. */
    std::unique_ptr<SettingsComponent> createSettingsComponent();

    /** The main window's holder, or null: in the plug-in, and whenever no main window of
        the standalone program is on the desktop. Message thread. */
    static StandalonePluginHolder* getInstance();

    /** The panel for the editor's device page: null when getInstance finds no holder (the
        plug-in, a test program, an editor made outside the main window), so that the
        page is simply left without a panel. Message thread. */
    static std::unique_ptr<SettingsComponent> createSettingsComponentForCurrentHolder();

    juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }
    juce::AudioDeviceManager& getDeviceManager() noexcept { return deviceManager; }
    juce::AudioProcessorPlayer& getPlayer() noexcept { return player; }

    bool isInputMuted() const noexcept { return muteInput.load(); }
    juce::Value& getShouldMuteInputValue() noexcept { return shouldMuteInput; }

    /** The silence handed to the player in place of the device's input. For tests. */
    const juce::AudioBuffer<float>& getSilentInputForInspection() const noexcept { return emptyBuffer; }

    // audio device thread: the player renders the processor's block into the outputs,
    // with silence in place of the device's input while the input is muted.
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels,
                                           int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    // called by the device layer while no block runs
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    void valueChanged (juce::Value& value) override;

private:
    void start (bool enableAudioInput, const juce::String& preferredDefaultDeviceName);

    juce::PropertySet* settings = nullptr;
    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioDeviceManager deviceManager;
    juce::AudioProcessorPlayer player;
    juce::Array<PluginInOuts> channelConfiguration;
    std::atomic<bool> muteInput{true};
    juce::Value shouldMuteInput{true};
    juce::AudioBuffer<float> emptyBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandalonePluginHolder)
};
} // namespace OrvStandalone
