#include "VelmoraAudioProcessor.h"

#include "EditorMessages.h"
#include "ExternalDocument.h"
#include "ProcessorContext.h"

// The bank serialises its own operations; it is never used on the audio thread, which
// only reads its lock-free program count and marks a program current once it has applied
// the values the message thread read for it.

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

// Any thread. On the audio thread (a MIDI program change) only the resets happen there;
// reading the program from the bank file is left to the message thread, and applying
// its values to the next block.
void VelmoraAudioProcessor::setCurrentProgram (int index)
{
    const auto selection = selectionCount.fetch_add (1) + 1;

    if (isAudioThreadContext())
    {
        // Here or between two blocks on the same thread: no block runs meanwhile.
        resetForProgramChange();

        if (index >= 0)
            midiProgramRequest.store ((std::uint64_t{selection} << 32) | (std::uint32_t) (index + 1));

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

// Message thread: the program of the latest MIDI program change, read from the file and
// handed to the audio thread. One still waiting there was overtaken and never applied.
void VelmoraAudioProcessor::readMidiProgram()
{
    const auto request = midiProgramRequest.exchange (0);

    if (request == 0)
        return;

    auto program = std::make_unique<MidiProgram>();
    program->index = (int) (request & 0xFFFFFFFFu) - 1;
    program->selection = (std::uint32_t) (request >> 32);
    program->found = programBank->readProgram (program->index, program->values);

    delete waitingMidiProgram.exchange (program.release());
}

// Audio thread, at the top of a block: the values of a MIDI program change reach the
// sound, the parameters and the host as a controller's do. The host's own changes of this
// block came first, so the program's values win and the host hears them. The spent
// values wait for the timer to delete them; while the previous ones still wait, these stay
// where they are until the next block.
void VelmoraAudioProcessor::applyMidiProgram()
{
    if (waitingMidiProgram.isEmpty() || !spentMidiProgram.isEmpty())
        return;

    auto* program = waitingMidiProgram.take();

    if (program == nullptr)
        return;

    if (program->selection == selectionCount.load())
    {
        if (program->found)
        {
            for (int index = 0; index < parameterCount; ++index)
                if (program->values.gives (index))
                    setFromAudioThread (index, program->values.values[(size_t) index]);

            programBank->markCurrent (program->index);
        }

        // Only the program is news: the default details would also have the framework's
        // VST3 client re-read every parameter's name, which allocates, on this thread,
        // while the host may read them on its own.
        updateHostDisplay (ChangeDetails().withProgramChanged (true));
        midiProgramApplied.store (true);
    }

    (void) spentMidiProgram.putIfEmpty (program); // only this thread fills the slot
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

    // Values a MIDI program change left on their way would undo the restored ones.
    selectionCount.fetch_add (1);
    (void) programBank->setStateFromXml (element->toString());

    sendActionMessage (EditorMessages::programChanged);
}
