#pragma once

#include "AudioThreadHandover.h"
#include "DspSet.h"
#include "GlobalSettingsRules.h"
#include "KeyboardMidiFifo.h"
#include "ParameterPorts.h"
#include "ParameterTable.h"
#include "ProgramBank.h"
#include "ProductInfo.h"

#include <juce_audio_plugin_client/LV2/juce_LV2ControlPortValues.h>
#include <juce_audio_plugin_client/VST3/juce_VST3MidiControllerParameters.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

// The instrument as a host sees it: 32 parameters, MIDI in, stereo out, programs, state.
//
// How data reaches the audio thread. Our code there neither allocates, waits, logs nor
// touches files, and takes no lock of its own; telling the host of a value the
// instrument changed goes through the framework, which does take locks there and, for a
// program change, posts a message (the bullets on MIDI controllers and program changes
// say where).
// - The DSP set is used by the audio thread while blocks run; its setters are called on
//   the audio thread, or where no block can run (constructor, prepareToPlay,
//   releaseResources).
// - A host may change parameters on its audio thread just before a block (the VST3
//   client does so for automation); the thread of the latest block counts as the audio
//   thread then too, unless it is the message thread.
// - Parameter changes from other threads land in a latest-value slot per parameter plus
//   a dirty flag; the block callback applies dirty parameters at its top, in index
//   order, through the same function the audio thread uses directly.
// - Changes made on the audio thread (MIDI controllers in the standalone program) are
//   applied there at once and announced to the host's listeners there; the editor's
//   "UpdateParameter=" messages for them are raised as flags that a message-thread timer
//   turns into messages. A VST3 host turns those controllers into changes of the
//   parameters itself, through the controller mapping (VST3MidiControllerParameters), so
//   that its view, its automation and the instrument never disagree; except a host whose
//   controls follow only edits the plug-in reports (Ardour: see setIHostApplication),
//   which gets the controllers as MIDI, as the standalone program does, and hears of each
//   parameter they moved from the message-thread timer, as an edit of the instrument's
//   own (beginEdit, performEdit, endEdit through the framework's client). The announcement,
//   juce::AudioProcessorParameter::sendValueChangedMessageToListeners in
//   setFromAudioThread (a MIDI program's values take it too), holds that parameter's
//   listener lock (a juce::CriticalSection) while it calls the listeners: the framework
//   has no other way to tell its listeners, the plug-in clients among them, from the
//   audio thread. Other threads take the lock only to add or remove a listener, to begin
//   or end a gesture and to announce the same parameter (the window's edits, a host's
//   automation), so a block waits at most for one such pass over that parameter's
//   listeners, when it and another thread announce the same parameter at once.
// - The re-send of every value after a preparation or a retune goes to this processor's
//   own listener only: the host's values did not change, and a host told otherwise may
//   write the stale values back over newer ones.
// - Requests that act on the DSP set (all notes off, program-change resets, the
//   editor's pitch resets and special sample) are flags handled at the top of a block.
// - A MIDI program change (or a host's selection on its audio thread) is applied where it
//   arrives, before any audio that follows it: the resets, then the program's values from
//   a snapshot of the bank (ProgramSnapshot), announced to the host as a controller's are,
//   so the host hears of them only from the thread that renders. The bank hands a new
//   snapshot over whenever it reads its file (and the timer has it check the file on
//   disk); the audio thread takes it at the top of a block and parks the old one for the
//   timer to delete; the timer tells the editor. The host hears that the program changed
//   from the audio thread too (updateHostDisplay), so that it is never called from two
//   threads at once: that takes the processor's listener lock for each listener it looks
//   up, and the VST3 client answers by asking the host for a restart, which posts one
//   message to the message thread: the message queue's lock and, now and then, an
//   allocation.
// - A new engine from the retune thread waits in a hand-over slot; the audio thread
//   swaps it in at a block boundary and parks the old one in a second slot, which the
//   timer (or the next retune, or the destructor) empties. The audio thread never
//   deletes; it leaves a new engine waiting while the parked one is still there.
// - The global MIDI settings, the pickup feedback and the output peak are atomics.
class VelmoraAudioProcessor : public juce::AudioProcessor,
                              public juce::VST3MidiControllerParameters,
                              public juce::LV2ControlPortValues,
                              public juce::VST3ClientExtensions,
                              public juce::ActionBroadcaster,
                              public juce::AudioProcessorParameter::Listener,
                              private ClickFreeSwitcher::Target,
                              private ProgramBank::SnapshotTarget
{
public:
    // The settings folder holds the bank file, the ".globals" file and the tuning cache.
    // Hosts use the per-user default; tests give a folder of their own.
    explicit VelmoraAudioProcessor (const juce::File& settingsFolder = getDefaultSettingsFolder());
    ~VelmoraAudioProcessor() override;

    // "<application data>/<maker>/<product>".
    static juce::File getDefaultSettingsFolder();

    //==============================================================================
    const juce::String getName() const override { return ProductInfo::name; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    // False for a block that is not the instrument's: nothing changes, and the plug-in
    // clients tell the host.
    bool restoreStateInformation (const void* data, int sizeInBytes) override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    // The parameter a MIDI controller drives on a channel (0 to 15), or -1: the table's
    // controller, when the channel setting lets the channel through and the controller is
    // not the wah pedal's. A VST3 host asks, on any thread, and then sends the
    // controller's moves as changes of that parameter.
    int getParameterIndexForMidiController (int channel, int controller) const override;

    // An LV2 host holds each parameter on a control port in the unit it reads in
    // (ParameterPorts). Any thread.
    float getControlPortValue (int parameterIndex, float normalisedValue) const noexcept override
    {
        return ParameterPorts::portValue (parameterIndex, normalisedValue);
    }

    float getNormalisedValueFromControlPort (int parameterIndex, float portValue) const noexcept override
    {
        return ParameterPorts::normalisedValue (parameterIndex, portValue);
    }
    // The VST3 client hands over the host's application object (message thread). A host
    // whose controls follow only the plug-in's own edits, never the changes it makes from
    // the controller mapping (Ardour), is answered no mapping: the controllers reach the
    // instrument as MIDI and each parameter they move is reported as the instrument's
    // edit.
    void setIHostApplication (Steinberg::FUnknown* host) override;
    bool reportsControllersAsEdits() const noexcept { return controllersAsEdits.load(); }

    //==============================================================================
    // Global settings (message thread).
    juce::String getGlobalSetting (const juce::String& key, const juce::String& defaultValue) const;
    void setGlobalSetting (const juce::String& key, const juce::String& value);
    void loadGlobalSettings();

    // Writes changes not yet written (a change is written 3 s later, or when the processor
    // goes): for a program that must end without deleting it.
    void saveGlobalSettings();

    int getMidiChannel() const noexcept { return settingValues.midiChannel.load(); }
    bool getReceiveProgramChange() const noexcept { return settingValues.receiveProgramChange.load(); }
    bool getUseAftertouch() const noexcept { return settingValues.useAftertouch.load(); }
    bool getUsePitchBend() const noexcept { return settingValues.usePitchBend.load(); }
    int getWahControllerCC() const noexcept { return settingValues.wahControllerCC.load(); }
    int getOctaveShift() const noexcept { return settingValues.octaveShift.load(); }
    float getGlobalTuning() const noexcept { return settingValues.globalTuning.load(); }
    float getPickupFeedback() const noexcept { return pickupFeedback.load(); }

    // Whether a retune is still building or waiting to be taken over.
    bool isRetuning() const;

    //==============================================================================
    // For the editor (message thread).

    // The output level peak of the most recent block, for the logo.
    float getOutputPeak() const noexcept { return outputPeak.load (std::memory_order_relaxed); }

    // The program bank, for saving, deleting, initialising and restoring programs. It
    // serialises its own operations and reads and writes files: never use it on the
    // audio thread. Selecting a program goes through setCurrentProgram.
    ProgramBank& getProgramBank() noexcept { return *programBank; }

    // Applied at the start of the next block.
    void resetPitchBend();
    void resetAftertouch();
    void triggerSpecialSample();

    // On-screen keyboard notes, merged into the next block in a mobile standalone build.
    void addKeyboardMidi (const juce::MidiMessage& message);

    //==============================================================================
    // Message-thread work that the processor's timer does every few milliseconds:
    // "UpdateParameter=" and "ProgramChanged" messages for changes made on the audio
    // thread, a look at the bank file for changes on disk, disposal of replaced engines
    // and program snapshots, and restarting a retune whose pitch went stale. Public so
    // that code without a running message loop (tests, the render tool) can drive it.
    void runMessageThreadWork();

    // For code that calls runMessageThreadWork itself and must not have the timer do the
    // same work at a moment of its own choosing (tests that check what a block posted).
    void stopMessageThreadTimer();

    // While an editor is open its own timer does that work, on each of its ticks
    // (editorTimerTick), and the processor's timer rests: every timer's tick wakes the
    // framework's timer thread and the message thread, which is most of what an open,
    // idle window costs. message thread
    void handMessageThreadWorkToEditor (bool editorTimerDoesIt);
    void editorTimerTick();

    // Stops a running retune and waits for it (tests, shutdown).
    void waitForRetune();

    //==============================================================================
    // What the user must hear about their files (see FileNotice): one that could not be
    // read and was kept aside, a settings folder that cannot be written. Queued on any
    // thread but the audio thread, each notice once in the processor's life; in the
    // standalone program each is also printed as one line on standard error. The window
    // takes the queue when it opens, or while it is open, and shows it once.
    void tellAboutFile (const FileNotice& notice);
    bool hasFileNotices() const noexcept { return fileNoticesWaiting.load(); }
    juce::StringArray takeFileNotices();

    float getInternalSampleRate() const noexcept { return internalSampleRate.load(); }
    int getHoldFactor() const noexcept { return holdFactor; }
    const juce::File& getSettingsFolder() const noexcept { return settingsFolder; }

    // Read-only look at the DSP set, for tests and tools; only safe while no block runs.
    const DspSet& getDspSetForInspection() const noexcept { return *dsp; }

    class Retuner;

private:
    friend class Retuner;
    enum Request
    {
        allNotesOffRequest,
        programResetRequest,
        pitchBendResetRequest,
        aftertouchResetRequest,
        specialSampleRequest
    };

    class MessageThreadTimer;
    static constexpr int messageThreadTimerMs = 15;
    bool messageThreadTimerWanted = true; // false once stopMessageThreadTimer was called
    bool editorDoesMessageThreadWork = false;

    void buildParameters();
    void initialiseDsp (float sampleRate);
    void resendAllParameters();
    void announceInitialValues();
    void applyParameter (int index, float value);
    void postSwitchAction (int index, float value);
    void applySwitchAction (ClickFreeSwitcher::ActionKind kind, float value) override;
    void takeSnapshot (std::unique_ptr<ProgramSnapshot> snapshot) override;
    static bool writeEngineSetting (ClaviEngineHandle& engine, int index, float value);

    void adoptPendingEngine();
    void handleRequests();
    void applyDirtyParameters();
    void handleMidiEvent (const juce::uint8* data, int size);
    void handleController (int controller, int value);
    void tellHostOfControllerMapping();
    void handleMidiProgramChange (int program);
    void setFromAudioThread (int index, float value);
    void reportControllerEdits();
    bool isEchoOfOlderReport (int index, float value) const noexcept;
    void selectProgramOnAudioThread (int index);
    void renderBlock (juce::AudioBuffer<float>& buffer);
    void resetForProgramChange();
    void restartHold() noexcept;

    bool isAudioThreadContext() const noexcept;
    std::filesystem::path getTuningFilePath() const;
    void startRetune();
    void retune();
    bool stopRetune();
    void disposeRetiredEngine();

    juce::AudioProcessorParameter* getParameterAt (int index) const;

    //==============================================================================
    bool isMobileStandalone = false;
    std::unique_ptr<ProgramBank::ParameterListTarget> bankParameters;
    std::unique_ptr<ProgramBank> programBank;
    std::unique_ptr<KeyboardMidiFifo> keyboardMidi;
    std::atomic<float> internalSampleRate{44100.0f};
    int holdFactor = 1;

    // Audio thread, or while no block can run: where the current model sample stands in
    // its hold period, and that sample. They outlive a block and restart only where the
    // output stream restarts (a rebuilt DSP set, a preparation, released resources).
    int holdPosition = 0;
    float heldLeft = 0.0f;
    float heldRight = 0.0f;
    std::unique_ptr<DspSet> dsp;
    std::unique_ptr<Retuner> retuner;
    juce::File settingsFolder;
    std::unique_ptr<juce::PropertiesFile> globalSettings;
    GlobalSettingsRules::Values settingValues;
    std::atomic<float> pickupFeedback{0.0f};

    // Crossings, see the class comment.
    std::atomic<bool> dspReady{false};
    std::atomic<std::thread::id> audioThread{}; // the thread of the latest block
    std::array<std::atomic<float>, parameterCount> latestValues{};
    AtomicFlagSet dirtyParameters;
    AtomicFlagSet pendingEditorNotifications;

    // Controllers reported as the instrument's edits (setIHostApplication): the audio
    // thread raises a parameter's flag and keeps the value it set; the timer reports the
    // parameter's value and keeps what it reported. A host change that brings back the
    // reported value while a newer one waits to be reported is the host's late echo of
    // the older report, and the newer value stays.
    std::atomic<bool> controllersAsEdits{false};
    AtomicFlagSet pendingHostReports;
    std::array<std::atomic<float>, parameterCount> controllerValues{};
    std::array<std::atomic<float>, parameterCount> reportedValues{};
    AtomicFlagSet requests;
    std::unique_ptr<const ProgramSnapshot> programSnapshot; // audio thread
    HandoverSlot<const ProgramSnapshot> pendingSnapshot;
    HandoverSlot<const ProgramSnapshot> retiredSnapshot;
    std::atomic<bool> programChangedOnAudioThread{false};
    std::atomic<float> outputPeak{0.0f};
    HandoverSlot<ClaviEngineHandle> pendingEngine;
    HandoverSlot<ClaviEngineHandle> retiredEngine;
    std::atomic<float> builtPitch{440.0f}; // pitch of the newest engine, current or pending
    std::atomic<bool> retuneInterrupted{false};
    std::atomic<bool> abortRetune{false};

    std::unique_ptr<MessageThreadTimer> timer;

    juce::CriticalSection fileNoticeLock;
    juce::Array<FileNotice> fileNoticesTold;
    juce::StringArray fileNoticesQueued;
    std::atomic<bool> fileNoticesWaiting{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraAudioProcessor)
};
