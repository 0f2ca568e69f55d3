#include "VelmoraAudioProcessor.h"

#include "EditorMessages.h"
#include "GlobalSettingsRules.h"
#include "ParameterTable.h"
#include "ProcessorContext.h"
#include "Retuner.h"
#include "SafeSettingsFile.h"

#include <utility>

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

    for (const auto& row : Rules::rows)
        (void) row.store (settingValues, getGlobalSetting (row.key, row.defaultText));
}

// Message thread.
void VelmoraAudioProcessor::saveGlobalSettings()
{
    if (globalSettings != nullptr)
        (void) globalSettings->saveIfNeeded();
}

// Message thread. Any other key is only stored.
void VelmoraAudioProcessor::setGlobalSetting (const juce::String& key, const juce::String& value)
{
    globalSettings->setValue (key, value);

    const auto* row = Rules::findByKey (key);
    if (row == nullptr)
        return;

    // The release happens at the start of the next block, before that block's MIDI.
    if (row->consequence == Rules::Consequence::releaseNotesFirst)
        requests.raise (allNotesOffRequest);

    const auto text =
        row->changeTakesDefaultWhenEmpty ? getGlobalSetting (row->key, row->defaultText) : value;
    const auto changed = row->store (settingValues, text);

    switch (row->consequence)
    {
        case Rules::Consequence::retune:
            startRetune();
            break;
        case Rules::Consequence::controllerMapping:
            if (changed)
                tellHostOfControllerMapping();
            break;
        case Rules::Consequence::none:
        case Rules::Consequence::releaseNotesFirst:
            break;
    }
}

// Any thread.
int VelmoraAudioProcessor::getParameterIndexForMidiController (int channel, int controller) const
{
    if (controllerReports.reportsAsEdits())
        return -1;

    const auto selected = settingValues.midiChannel.load (std::memory_order_relaxed);

    if ((selected < 17 && channel + 1 != selected) ||
        controller == settingValues.wahControllerCC.load (std::memory_order_relaxed))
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
    return (retuner != nullptr && retuner->isThreadRunning()) || retuneHandover.isEngineWaiting();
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

    retuneHandover.askToStop();
    retuner->signalThreadShouldExit();
    (void) retuner->waitForThreadToExit (-1);
    return retuneHandover.finishStopping();
}

// Retune thread. Builds an engine at the current reference pitch, writes every current
// setting into it while it is still private to this thread, and hands it over. When the
// pitch changed again meanwhile it builds once more, so the strings always end at the
// pitch the settings name; "CloseDialog" follows only then.
void VelmoraAudioProcessor::retune()
{
    for (;;)
    {
        retuneHandover.disposeRetired();

        const auto pitch = settingValues.globalTuning.load();
        auto engine = std::make_unique<ClaviEngineHandle> (internalSampleRate.load(), pitch,
                                                           getTuningFilePath(), retuneHandover.stopFlag());

        if (engine->engine->tuningAborted || retuneHandover.isAskedToStop() || retuner->threadShouldExit())
        {
            retuneHandover.gaveUp();
            return;
        }

        for (int index = 0; index < parameterCount; ++index)
            if (auto* parameter = getParameterAt (index))
                parameterDrive (index).writeEngine (*engine,
                                                    parameterSoundValue (index, parameter->getValue()));

        retuneHandover.offer (std::move (engine), pitch);

        resendAllParameters();

        if (settingValues.globalTuning.load() == pitch)
        {
            sendActionMessage (EditorMessages::closeDialog);
            return;
        }
    }
}
