#include "VelmoraAudioProcessor.h"

#include "EditorMessages.h"
#include "ExternalDocument.h"
#include "ProcessorContext.h"

#include <utility>

// The bank serialises its own operations; it is never used on the audio thread, which
// only reads its lock-free program count and current index, selects programs from the
// snapshots it hands out and marks the position it applied current.

// A plug-in shows its programs in its own window; a host of either plug-in format sees
// one, and LV2 hosts the factory programs as presets besides (tools/lv2-bundle).
int VelmoraAudioProcessor::getNumPrograms()
{
    if (wrapperType == wrapperType_VST3 || wrapperType == wrapperType_LV2)
        return 1;

    return programBank->getNumPrograms();
}

int VelmoraAudioProcessor::getCurrentProgram()
{
    return programBank->getCurrentProgramIndex();
}

// Any thread. On the audio thread (a MIDI program change) the program comes from the
// newest snapshot, and everything happens there and then; elsewhere it is read from the
// bank file and its values reach the sound with the next block.
void VelmoraAudioProcessor::setCurrentProgram (int index)
{
    if (isAudioThreadContext())
    {
        // Here or between two blocks on the same thread: no block runs meanwhile.
        selectProgramOnAudioThread (index);
        return;
    }

    switch (ScopedProcessorContext::currentFor (this))
    {
        case ProcessorContext::audio:
        case ProcessorContext::exclusive:
            resetForProgramChange();
            break;

        case ProcessorContext::none:
        case ProcessorContext::announcement:
            if (dspReady.load())
                requests.raise (programResetRequest);
            break;
    }

    (void) programBank->selectProgram (index);

    sendActionMessage (EditorMessages::programChanged);
    updateHostDisplay();
}

// Audio thread: the resets and the program's values reach the sound before any audio
// that follows, and the parameters and the host as a controller's do. A position the
// snapshot holds no program for (beyond the list, or missing from the file when it was
// read) only resets, as a selection from the window does.
void VelmoraAudioProcessor::selectProgramOnAudioThread (int index)
{
    resetForProgramChange();

    if (programHandover.applyProgram (index,
                                      [this] (int row, float value) { setFromAudioThread (row, value); }))
        programBank->markCurrent (index);

    // Only the program is news: the default details would also have the framework's
    // VST3 client re-read every parameter's name, which allocates, on this thread, while
    // the host may read them on its own.
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
    programHandover.tellEditorLater();
}

// Whichever thread made the bank read its file (never the audio thread). A snapshot still
// waiting was never used.
void VelmoraAudioProcessor::takeSnapshot (std::unique_ptr<ProgramSnapshot> snapshot)
{
    programHandover.offer (std::move (snapshot));
}

const juce::String VelmoraAudioProcessor::getProgramName (int index)
{
    return programBank->getProgramName (index);
}

void VelmoraAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    (void) programBank->setProgramAttribute (index, BankFile::Attribute::name, newName);
}

//==============================================================================
// Host thread (message thread in the standalone program). The state names the current
// program and carries every value; the bank file is neither read nor written.
void VelmoraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto element = ExternalDocument::parse (programBank->getStateAsXml()))
        copyXmlToBinary (*element, destData);
}

void VelmoraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    (void) restoreStateInformation (data, sizeInBytes);
}

bool VelmoraAudioProcessor::restoreStateInformation (const void* data, int sizeInBytes)
{
    // Never through the framework's own reader of these blocks: its parser recurses once
    // per nesting level and expands entities, so a hostile block could take the host down.
    auto element = ExternalDocument::readStateBlock (data, sizeInBytes);

    // A block that is not ours changes nothing and announces nothing.
    if (element == nullptr)
        return false;

    // A document that is not the bank's state changes nothing either, but was read: the
    // window hears of it as of any other. The host is told it was refused.
    const auto isState = programBank->isState (*element);
    (void) programBank->setStateFromXml (element->toString());

    sendActionMessage (EditorMessages::programChanged);
    return isState;
}
