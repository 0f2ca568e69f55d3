#pragma once

#include "AudioThreadHandover.h"
#include "ControllerReports.h"
#include "GlobalSettingsRules.h"
#include "InstrumentCore.h"
#include "KeyboardMidiFifo.h"
#include "ParameterHandover.h"
#include "ParameterPorts.h"
#include "ParameterTable.h"
#include "ProgramBank.h"
#include "ProgramHandover.h"
#include "ProductInfo.h"
#include "RetuneHandover.h"

#include <juce_audio_plugin_client/LV2/juce_LV2ControlPortValues.h>
#include <juce_audio_plugin_client/VST3/juce_VST3MidiControllerParameters.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

// The instrument as a host sees it: a parameter per row of the parameter table, MIDI in,
// stereo out, programs, state. The sound itself is the InstrumentCore; this class keeps
// threads, host and programs.
//
// Our code on the audio thread neither allocates, waits, logs nor touches files, and takes
// no lock of its own. What crosses to it and back ("timer": runMessageThreadWork; the old
// objects the audio thread replaces are parked for the timer, it never deletes):
//
// what                      from                   by                          drained where
// a parameter's value       editor, host, retune   ParameterHandover::hold     block start, index order
// a parameter's value       audio thread (MIDI)    applied at once, host told  -
//                                                  there (setFromAudioThread)
// its "UpdateParameter="    audio thread           ParameterHandover::         timer
//                                                  notifyEditorLater
// a controller as an edit   audio thread           ControllerReports::         timer tells the host
//                                                  controllerSet
// what the timer reported   timer                  ControllerReports::         audio thread: tells the
//                                                  reportPending               host's late echoes
// notes off, resets         any thread             `requests` flags            block start
// the bank's programs       bank (message thread)  ProgramHandover::offer      block start; timer deletes
// a retuned engine          retune thread          RetuneHandover::offer       block start; timer deletes
// the core, for a new rate  prepareToPlay          replaced whole              while no block runs
// that the program changed  audio thread           updateHostDisplay;          timer tells the editor
//                                                  ProgramHandover::
//                                                  tellEditorLater
// MIDI settings, peak       message / audio thread atomics                     read where used
//
// The thread of the latest block counts as the audio thread unless it is the message
// thread (a VST3 host may automate there just before a block). Telling the host from the
// audio thread goes through the framework, which takes the parameter's listener lock
// (other threads hold it only briefly) and, for a program change, posts one message.
// The re-send of every value after a preparation or a retune reaches only this
// processor's own listener: a host told of values it did not change may write stale ones
// back. A VST3 host maps controllers to parameters itself (VST3MidiControllerParameters)
// unless its controls follow only the plug-in's own edits (see setIHostApplication).
class VelmoraAudioProcessor : public juce::AudioProcessor,
                              public juce::VST3MidiControllerParameters,
                              public juce::LV2ControlPortValues,
                              public juce::VST3ClientExtensions,
                              public juce::ActionBroadcaster,
                              public juce::AudioProcessorParameter::Listener,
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
    // The set-ups a host may make: the model runs at any rate in this range (in tune only
    // in the families InternalRate names), and a host's longer blocks are played in
    // pieces of the announced maximum, whose buffers are made when it is announced.
    static constexpr double lowestSampleRate = 8000.0;
    static constexpr double highestSampleRate = 384000.0;
    static constexpr int largestBlockSize = 65536;
    bool canPlayWith (double sampleRate, int maximumBlockSize) const override;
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
    bool reportsControllersAsEdits() const noexcept { return controllerReports.reportsAsEdits(); }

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

    // The pickup feedback's gain the core plays with; any thread but while the core is
    // rebuilt (preparation, construction).
    float getPickupFeedback() const noexcept { return core->getPickupFeedback(); }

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

    // Read-only look at the instrument core, for tests and tools; only safe while no block runs.
    const InstrumentCore& getCoreForInspection() const noexcept { return *core; }

    // The strings' path the core plays (InstrumentCore::useStringPath), for benchmarks and
    // tests that compare the paths; only while no block runs.
    bool useStringPath (StringPath path) { return core->useStringPath (path); }

    class Retuner;

private:
    friend class Retuner;
    enum Request
    {
        allNotesOffRequest,
        programResetRequest,
        pitchBendResetRequest,
        aftertouchResetRequest,
        specialSampleRequest,
        numberOfRequests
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
    void takeSnapshot (std::unique_ptr<ProgramSnapshot> snapshot) override;

    void adoptPendingEngine();
    void handleRequests();
    void handleMidiEvent (const juce::uint8* data, int size);
    void handleController (int controller, int value);
    void tellHostOfControllerMapping();
    void handleMidiProgramChange (int program);
    void setFromAudioThread (int index, float value);
    void reportControllerEdits();
    void selectProgramOnAudioThread (int index);
    void renderBlock (juce::AudioBuffer<float>& buffer);
    void resetForProgramChange();
    void restartHold() noexcept;

    bool isAudioThreadContext() const noexcept;
    std::filesystem::path getTuningFilePath() const;
    void startRetune();
    void retune();
    bool stopRetune();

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
    // output stream restarts (a rebuilt core, a preparation, released resources).
    int holdPosition = 0;
    float heldLeft = 0.0f;
    float heldRight = 0.0f;
    std::unique_ptr<InstrumentCore> core;
    std::unique_ptr<Retuner> retuner;
    juce::File settingsFolder;
    std::unique_ptr<juce::PropertiesFile> globalSettings;
    GlobalSettingsRules::Values settingValues;

    // Crossings: the table in the class comment.
    std::atomic<bool> dspReady{false};
    std::atomic<std::thread::id> audioThread{}; // the thread of the latest block
    ParameterHandover parameterHandover;
    ControllerReports controllerReports; // see setIHostApplication
    AtomicFlagSet<numberOfRequests> requests;
    ProgramHandover programHandover;
    std::atomic<float> outputPeak{0.0f};
    RetuneHandover retuneHandover;

    std::unique_ptr<MessageThreadTimer> timer;

    juce::CriticalSection fileNoticeLock;
    juce::Array<FileNotice> fileNoticesTold;
    juce::StringArray fileNoticesQueued;
    std::atomic<bool> fileNoticesWaiting{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraAudioProcessor)
};
