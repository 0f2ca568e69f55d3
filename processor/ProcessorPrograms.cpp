#include "VelmoraAudioProcessor.h"

#include "EditorMessages.h"
#include "ExternalDocument.h"
#include "ProcessorContext.h"

// The bank serialises its own operations; it is never used on the audio thread, which
// only reads its lock-free program count.

int VelmoraAudioProcessor::getNumPrograms()
{
    if (wrapperType == wrapperType_VST3)
        return 1;

    return programBank->getNumPrograms();
}

int VelmoraAudioProcessor::getCurrentProgram()
{
    return programBank->getCurrentProgramIndex();
}

// Any thread. On the audio thread (a MIDI program change) only the resets happen there;
// reading the program from the bank file is left to the message thread.
void VelmoraAudioProcessor::setCurrentProgram (int index)
{
    if (isAudioThreadContext())
    {
        // Here or between two blocks on the same thread: no block runs meanwhile.
        resetForProgramChange();
        pendingProgramSelection.store (index);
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

    selectProgramFromBank (index);
}

// Not on the audio thread.
void VelmoraAudioProcessor::selectProgramFromBank (int index)
{
    (void) programBank->selectProgram (index);

    sendActionMessage (EditorMessages::programChanged);
    updateHostDisplay();
}

const juce::String VelmoraAudioProcessor::getProgramName (int index)
{
    return programBank->getProgramName (index);
}

void VelmoraAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    (void) programBank->setProgramAttribute (index, "Name", newName);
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
    // Never through the framework's own reader of these blocks: its parser recurses once
    // per nesting level and expands entities, so a hostile block could take the host down.
    auto element = ExternalDocument::readStateBlock (data, sizeInBytes);

    // A block that is not ours changes nothing and announces nothing.
    if (element == nullptr)
        return;

    (void) programBank->setStateFromXml (element->toString());

    sendActionMessage (EditorMessages::programChanged);
}
