#include "VelmoraAudioProcessor.h"

#include "EditorMessages.h"
#include "GlobalSettingsRules.h"
#include "ParameterTable.h"
#include "ProcessorContext.h"
#include "Retuner.h"
#include "SafeSettingsFile.h"

namespace Rules = GlobalSettingsRules;

// Message thread (and the constructor).
juce::String VelmoraAudioProcessor::getGlobalSetting (const juce::String& key,
                                                      const juce::String& defaultValue) const
{
    const auto value = globalSettings->getValue (key);
    return value.isEmpty() ? defaultValue : value;
}

void VelmoraAudioProcessor::loadGlobalSettings()
{
    (void) SafeSettingsFile::reload (*globalSettings, Rules::allKeys(),
                                     [this] (const FileNotice& notice) { tellAboutFile (notice); });

    midiChannel.store (
        Rules::midiChannelFor (getGlobalSetting (Rules::midiChannelKey, Rules::midiChannelDefault)));
    receiveProgramChange.store (
        Rules::isSwitchOn (getGlobalSetting (Rules::receiveProgramChangeKey, Rules::switchDefault)));
    useAftertouch.store (
        Rules::isSwitchOn (getGlobalSetting (Rules::useAftertouchKey, Rules::switchDefault)));
    usePitchBend.store (Rules::isSwitchOn (getGlobalSetting (Rules::usePitchBendKey, Rules::switchDefault)));
    wahControllerCC.store (
        Rules::wahControllerFor (getGlobalSetting (Rules::wahControlKey, Rules::wahControlDefault)));
    octaveShift.store (
        Rules::octaveShiftFor (getGlobalSetting (Rules::octaveShiftKey, Rules::octaveShiftDefault)));
    globalTuning.store (
        Rules::referencePitchFor (getGlobalSetting (Rules::globalTuningKey, Rules::globalTuningDefault)));
}

// Message thread.
void VelmoraAudioProcessor::saveGlobalSettings()
{
    if (globalSettings != nullptr)
        (void) globalSettings->saveIfNeeded();
}

// Message thread.
void VelmoraAudioProcessor::setGlobalSetting (const juce::String& key, const juce::String& value)
{
    globalSettings->setValue (key, value);

    if (key.isEmpty())
        return;

    if (key == Rules::globalTuningKey)
    {
        globalTuning.store (Rules::referencePitchFor (value));
        startRetune();
    }
    else if (key == Rules::midiChannelKey)
    {
        const auto channel = Rules::midiChannelFor (value);

        if (midiChannel.exchange (channel) != channel)
            tellHostOfControllerMapping();
    }
    else if (key == Rules::receiveProgramChangeKey)
    {
        receiveProgramChange.store (Rules::isSwitchOn (value));
    }
    else if (key == Rules::useAftertouchKey)
    {
        useAftertouch.store (Rules::isSwitchOn (value));
    }
    else if (key == Rules::usePitchBendKey)
    {
        usePitchBend.store (Rules::isSwitchOn (value));
    }
    else if (key == Rules::wahControlKey)
    {
        const auto wah =
            Rules::wahControllerFor (getGlobalSetting (Rules::wahControlKey, Rules::wahControlDefault));

        if (wahControllerCC.exchange (wah) != wah)
            tellHostOfControllerMapping();
    }
    else if (key == Rules::octaveShiftKey)
    {
        // Held keys are released before the shift changes, so that no note-off arrives
        // for a key the engine never struck. The release happens at the start of the
        // next block, before that block's MIDI.
        requests.raise (allNotesOffRequest);
        octaveShift.store (
            Rules::octaveShiftFor (getGlobalSetting (Rules::octaveShiftKey, Rules::octaveShiftDefault)));
    }
}

// Any thread.
int VelmoraAudioProcessor::getParameterIndexForMidiController (int channel, int controller) const
{
    if (controllersAsEdits.load (std::memory_order_relaxed))
        return -1;

    const auto selected = midiChannel.load (std::memory_order_relaxed);

    if ((selected < 17 && channel + 1 != selected) ||
        controller == wahControllerCC.load (std::memory_order_relaxed))
        return -1;

    for (int index = 0; index < parameterCount; ++index)
        if (parameterTable[index].midiCC == controller)
            return index;

    return -1;
}

// Message thread: the host asks again which parameter each controller drives. Only a
// VST3 client listens.
void VelmoraAudioProcessor::tellHostOfControllerMapping()
{
    if (midiControllerAssignmentsChanged)
        midiControllerAssignmentsChanged();
}

//==============================================================================
void VelmoraAudioProcessor::startRetune()
{
    if (retuner != nullptr && !retuner->isThreadRunning())
        retuner->startThread();
}

bool VelmoraAudioProcessor::isRetuning() const
{
    return (retuner != nullptr && retuner->isThreadRunning()) || !pendingEngine.isEmpty();
}

void VelmoraAudioProcessor::waitForRetune()
{
    if (retuner != nullptr)
        (void) retuner->waitForThreadToExit (-1);
}

// Asks a running retune to give up and waits for it; never kills the thread, so it never
// dies holding the engine it builds or the tuning file it writes. True when a retune was
// cut short.
bool VelmoraAudioProcessor::stopRetune()
{
    if (retuner == nullptr)
        return false;

    abortRetune.store (true);
    retuner->signalThreadShouldExit();
    (void) retuner->waitForThreadToExit (-1);
    abortRetune.store (false);
    return retuneInterrupted.exchange (false);
}

// Retune thread. Builds an engine at the current reference pitch, writes every current
// setting into it while it is still private to this thread, and hands it over. When the
// pitch changed again meanwhile it builds once more, so the strings always end at the
// pitch the settings name; "CloseDialog" follows only then.
void VelmoraAudioProcessor::retune()
{
    for (;;)
    {
        disposeRetiredEngine();

        const auto pitch = globalTuning.load();
        auto engine = std::make_unique<ClaviEngineHandle> (internalSampleRate.load(), pitch,
                                                           getTuningFilePath(), &abortRetune);

        if (engine->engine->tuningAborted || abortRetune.load() || retuner->threadShouldExit())
        {
            retuneInterrupted.store (true);
            return;
        }

        for (int index = 0; index < parameterCount; ++index)
            if (auto* parameter = getParameterAt (index))
                writeEngineSetting (*engine, index, parameter->getValue());

        delete pendingEngine.exchange (engine.release()); // an older one never reached the audio thread
        builtPitch.store (pitch);

        resendAllParameters();

        if (globalTuning.load() == pitch)
        {
            sendActionMessage (EditorMessages::closeDialog);
            return;
        }
    }
}
