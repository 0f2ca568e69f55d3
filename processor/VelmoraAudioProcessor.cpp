#include "VelmoraAudioProcessor.h"

#include "CrashLog.h"
#include "EditorFactory.h"
#include "EditorMessages.h"
#include "GlobalSettingsRules.h"
#include "InstrumentParameter.h"
#include "InternalRate.h"
#include "ParameterTable.h"
#include "ProcessorContext.h"
#include "Retuner.h"
#include "SafeSettingsFile.h"
#include "StrayTemporaries.h"

#include <iostream>
#include <mutex>
#include <utility>

//==============================================================================
// Does on the message thread what the audio thread and the retune thread only flag.
//
// A host may destroy the instance on a thread of its own while the framework's message
// thread is inside a tick (an LV2 host freeing an instance does): stopping a timer does
// not wait for a tick under way, so the end waits for it here, and no tick starts after.
class VelmoraAudioProcessor::MessageThreadTimer : public juce::Timer
{
public:
    explicit MessageThreadTimer (VelmoraAudioProcessor& owner) : processor (owner) {}

    ~MessageThreadTimer() override
    {
        {
            const std::lock_guard<std::mutex> tickDone (tick);
            ended = true;
        }
        stopTimer();
    }

    void timerCallback() override
    {
        const std::lock_guard<std::mutex> during (tick);
        if (!ended)
            processor.runMessageThreadWork();
    }

private:
    VelmoraAudioProcessor& processor;
    std::mutex tick;
    bool ended = false;
};

//==============================================================================
juce::File VelmoraAudioProcessor::getDefaultSettingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (ProductInfo::maker)
        .getChildFile (ProductInfo::name);
}

// Constructor thread (the message thread in the standalone program, a host thread in
// the plug-in). No block can run yet, so parameter changes apply directly.
VelmoraAudioProcessor::VelmoraAudioProcessor (const juce::File& folder)
    : keyboardMidi (std::make_unique<KeyboardMidiFifo>()), settingsFolder (folder)
{
    const ScopedProcessorContext context (this, ProcessorContext::exclusive);

    if (juce::JUCEApplicationBase::isStandaloneApp())
    {
        isMobileStandalone = juce::SystemStats::getOperatingSystemType() == juce::SystemStats::iOS;
        CrashLog::install();
    }

    juce::PropertiesFile::Options options;
    options.applicationName = ProductInfo::name;
    options.filenameSuffix = ".globals";
    options.folderName = settingsFolder.getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

    // A folder that cannot be created leaves the per-user files unsaved; the instrument
    // still runs, and says so. A damaged file is kept aside and replaced by what can
    // still be read from it before the framework reads it.
    const auto tell = [this] (const FileNotice& notice) { tellAboutFile (notice); };
    const bool folderMade = settingsFolder.createDirectory().wasOk();

    // The tuning cache and the crash log write through temporary names of their own (the
    // crash handler's carry the crashed process's ID).
    (void) StrayTemporaries::remove (settingsFolder,
                                     {StrayTemporaries::numberedPattern ("ClaviTuning.bin.tmp"),
                                      StrayTemporaries::frameworkPattern ("CrashLog.txt"),
                                      StrayTemporaries::numberedPattern (".CrashLog.txt."),
                                      StrayTemporaries::numberedPattern (".CrashLog.backtrace.")});

    globalSettings = SafeSettingsFile::open (
        settingsFolder.getChildFile (juce::String (ProductInfo::name) + options.filenameSuffix), options,
        GlobalSettingsRules::allKeys(), tell);

    if (!globalSettings->save() || !folderMade)
        tellAboutFile (FileNotice::cannotWrite (settingsFolder));

    buildParameters();
    loadGlobalSettings();
    initialiseDsp (44100.0f);
    dspReady.store (true);

    retuner = std::make_unique<Retuner> (*this);

    bankParameters = std::make_unique<ProgramBank::ParameterListTarget> (getParameters());
    programBank = std::make_unique<ProgramBank> (
        settingsFolder, juce::String (ProductInfo::name).replace (" ", "-"), *bankParameters, tell);
    programBank->setSnapshotTarget (this);
    (void) programBank->selectProgram (0);

    timer = std::make_unique<MessageThreadTimer> (*this);
    timer->startTimer (messageThreadTimerMs);
}

void VelmoraAudioProcessor::tellAboutFile (const FileNotice& notice)
{
    const juce::ScopedLock sl (fileNoticeLock);

    if (fileNoticesTold.contains (notice))
        return;

    fileNoticesTold.add (notice);
    fileNoticesQueued.add (notice.text());
    fileNoticesWaiting.store (true);

    if (juce::JUCEApplicationBase::isStandaloneApp())
        std::cerr << ProductInfo::name << ": " << notice.text() << std::endl;
}

juce::StringArray VelmoraAudioProcessor::takeFileNotices()
{
    const juce::ScopedLock sl (fileNoticeLock);
    fileNoticesWaiting.store (false);
    return std::exchange (fileNoticesQueued, {});
}

void VelmoraAudioProcessor::stopMessageThreadTimer()
{
    messageThreadTimerWanted = false;
    timer->stopTimer();
}

void VelmoraAudioProcessor::handMessageThreadWorkToEditor (bool editorTimerDoesIt)
{
    editorDoesMessageThreadWork = editorTimerDoesIt;
    if (!messageThreadTimerWanted)
        return;
    if (editorTimerDoesIt)
        timer->stopTimer();
    else
        timer->startTimer (messageThreadTimerMs);
}

void VelmoraAudioProcessor::editorTimerTick()
{
    if (editorDoesMessageThreadWork && messageThreadTimerWanted)
        runMessageThreadWork();
}

VelmoraAudioProcessor::~VelmoraAudioProcessor()
{
    timer.reset();
    programBank->setSnapshotTarget (nullptr);
    stopRetune();
    retuner.reset();

    saveGlobalSettings();

    for (auto* parameter : getParameters())
        parameter->removeListener (this);
}

void VelmoraAudioProcessor::buildParameters()
{
    for (auto& parameter : createInstrumentParameters())
    {
        parameter->addListener (this);
        addParameter (parameter.release());
    }
}

void VelmoraAudioProcessor::initialiseDsp (float sampleRate)
{
    const auto pitch = settingValues.globalTuning.load();
    core = std::make_unique<InstrumentCore> (sampleRate, pitch, getTuningFilePath());
    retuneHandover.coreBuiltAt (pitch);
    restartHold();
}

// While no block can run.
void VelmoraAudioProcessor::restartHold() noexcept
{
    holdPosition = 0;
    heldLeft = 0.0f;
    heldRight = 0.0f;
}

// From the path's UTF-8, not its 8-bit text: MinGW's C library reads 8-bit paths in the
// ANSI code page, where a user's folder outside it (C:\Users\jörg) cannot be named.
std::filesystem::path VelmoraAudioProcessor::getTuningFilePath() const
{
    return std::filesystem::u8path (
        settingsFolder.getChildFile ("ClaviTuning.bin").getFullPathName().toRawUTF8());
}

//==============================================================================
// Called by the framework while no block runs.
void VelmoraAudioProcessor::prepareToPlay (double hostSampleRate, int)
{
    const ScopedProcessorContext context (this, ProcessorContext::exclusive);
    const bool interruptedRetune = stopRetune();

    const auto rate = InternalRate::choose (hostSampleRate);
    holdFactor = InternalRate::holdFactorFor (hostSampleRate, rate);
    restartHold();

    if (rate != internalSampleRate.load())
    {
        internalSampleRate.store (rate);
        initialiseDsp (rate); // what waits was built for the old rate
    }
    else
    {
        retuneHandover.adoptNow (*core);
    }

    retuneHandover.disposeRetired();

    // Everything is sent again below; values still waiting would only repeat it.
    parameterHandover.dropHeld();
    resendAllParameters();

    if (wrapperType == wrapperType_LV2)
        announceInitialValues();

    if (interruptedRetune)
    {
        if (retuneHandover.newestPitch() == settingValues.globalTuning.load())
            sendActionMessage (EditorMessages::closeDialog);
        else
            startRetune();
    }
}

bool VelmoraAudioProcessor::canPlayWith (double sampleRate, int maximumBlockSize) const
{
    // Written so that a NaN rate fails both comparisons.
    return sampleRate >= lowestSampleRate && sampleRate <= highestSampleRate && maximumBlockSize > 0 &&
           maximumBlockSize <= largestBlockSize;
}

void VelmoraAudioProcessor::releaseResources()
{
    const ScopedProcessorContext context (this, ProcessorContext::exclusive);
    core->resetForRelease();
    restartHold();
}

juce::AudioProcessorEditor* VelmoraAudioProcessor::createEditor()
{
    auto* editor = EditorFactory::create (*this);

    // Only the newest editor hears the processor.
    removeAllActionListeners();

    if (auto* listener = dynamic_cast<juce::ActionListener*> (editor))
        addActionListener (listener);

    return editor;
}

//==============================================================================
void VelmoraAudioProcessor::resetPitchBend()
{
    requests.raise (pitchBendResetRequest);
}

void VelmoraAudioProcessor::resetAftertouch()
{
    requests.raise (aftertouchResetRequest);
}

void VelmoraAudioProcessor::triggerSpecialSample()
{
    requests.raise (specialSampleRequest);
}

void VelmoraAudioProcessor::addKeyboardMidi (const juce::MidiMessage& message)
{
    keyboardMidi->push (message);
}

// Inside the block callback, or on the thread that runs it (a host applies automation
// there between blocks) unless that is the message thread (a test or a tool that drives
// blocks itself).
bool VelmoraAudioProcessor::isAudioThreadContext() const noexcept
{
    const auto context = ScopedProcessorContext::currentFor (this);

    if (context == ProcessorContext::audio)
        return true;

    return context == ProcessorContext::none &&
           std::this_thread::get_id() == audioThread.load (std::memory_order_relaxed) &&
           !juce::MessageManager::existsAndIsCurrentThread();
}

juce::AudioProcessorParameter* VelmoraAudioProcessor::getParameterAt (int index) const
{
    return getParameters()[index];
}

//==============================================================================
// Message thread.
void VelmoraAudioProcessor::runMessageThreadWork()
{
    // Taken before the parameters' flags: the block raises it after theirs, so the
    // editor hears of a program's values before it hears that the program changed.
    const auto programApplied = programHandover.takeChange();
    parameterHandover.takeEditorNotifications (
        [this] (int index) { sendActionMessage (EditorMessages::updateParameter (index)); });

    if (programApplied)
        sendActionMessage (EditorMessages::programChanged);

    reportControllerEdits();

    // Another instance changed the bank: the window shows its list again, and a host
    // hears of it only when what it shows changed (a plug-in's host shows one program).
    ProgramBank::ListChange change;
    if (programBank->checkFileForChanges (&change))
    {
        sendActionMessage (EditorMessages::programChanged);

        const bool hostShowsOne = wrapperType == wrapperType_VST3 || wrapperType == wrapperType_LV2;
        if (change.position || (hostShowsOne ? change.firstName : change.names))
            updateHostDisplay (ChangeDetails().withProgramChanged (true));
    }
    programHandover.disposeRetired();
    retuneHandover.disposeRetired();

    // A pitch change that arrived just as a retune was finishing could not start a new one.
    if (retuner != nullptr && !retuner->isThreadRunning() &&
        retuneHandover.newestPitch() != settingValues.globalTuning.load())
        startRetune();
}
