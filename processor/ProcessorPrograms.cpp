#include "VelmoraAudioProcessor.h"

#include "ProcessorContext.h"

// The bank is only ever used under bankMutex and never on the audio thread; the audio
// thread sees the program count and the current index through atomic mirrors.

void VelmoraAudioProcessor::refreshProgramMirrors()
{
    bankProgramCount.store (programBank->getPrograms().size());
    currentProgramMirror.store (programBank->getCurrentProgramIndex());
}

int VelmoraAudioProcessor::getNumPrograms()
{
    if (wrapperType == wrapperType_VST3)
        return 1;

    return bankProgramCount.load();
}

int VelmoraAudioProcessor::getCurrentProgram()
{
    return currentProgramMirror.load();
}

// Any thread. On the audio thread (a MIDI program change) only the resets happen there;
// reading the program from the bank file is left to the message thread.
void VelmoraAudioProcessor::setCurrentProgram (int index)
{
    switch (ScopedProcessorContext::currentFor (this))
    {
        case ProcessorContext::audio:
            resetForProgramChange();
            pendingProgramSelection.store (index);
            return;

        case ProcessorContext::exclusive:
            resetForProgramChange();
            break;

        case ProcessorContext::none:
        case ProcessorContext::echo:
            if (dspReady.load())
                requests.raise (programResetRequest);
            break;
    }

    selectProgramFromBank (index);
}

// Not on the audio thread.
void VelmoraAudioProcessor::selectProgramFromBank (int index)
{
    {
        const std::lock_guard<std::mutex> lock (bankMutex);
        programBank->selectProgram (index);
        refreshProgramMirrors();
    }

    sendActionMessage ("ProgramChanged");
    updateHostDisplay();
}

const juce::String VelmoraAudioProcessor::getProgramName (int index)
{
    const std::lock_guard<std::mutex> lock (bankMutex);
    return programBank->getProgramName (index);
}

void VelmoraAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    const std::lock_guard<std::mutex> lock (bankMutex);
    programBank->setProgramAttribute (index, "Name", newName);
    refreshProgramMirrors();
}

//==============================================================================
// Host thread (message thread in the standalone program). The state names the current
// program and carries every value; the bank file is neither read nor written.
void VelmoraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::String text;

    {
        const std::lock_guard<std::mutex> lock (bankMutex);
        text = programBank->getStateAsXml();
    }

    if (auto element = juce::parseXML (text))
        copyXmlToBinary (*element, destData);
}

void VelmoraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto element = getXmlFromBinary (data, sizeInBytes);

    // A block that is not ours changes nothing and announces nothing.
    if (element == nullptr)
        return;

    {
        const std::lock_guard<std::mutex> lock (bankMutex);
        (void) programBank->setStateFromXml (element->toString());
        refreshProgramMirrors();
    }

    sendActionMessage ("ProgramChanged");
}
