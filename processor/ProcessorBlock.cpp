#include "VelmoraAudioProcessor.h"

#include "ParameterTable.h"
#include "ProcessorContext.h"

#include <algorithm>

// Everything here runs on the audio thread: no allocation, no lock, no waiting.

void VelmoraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const ScopedProcessorContext context (this, ProcessorContext::audio);
    audioThread.store (std::this_thread::get_id(), std::memory_order_relaxed);

    if (core == nullptr)
        return;

    adoptPendingEngine();
    programHandover.adoptOffered();
    handleRequests();
    parameterHandover.applyHeld ([this] (int index, float value) { applyParameter (index, value); });

    buffer.clear();

    // The on-screen keyboard's notes go first, as if at the start of the block.
    if (isMobileStandalone)
        keyboardMidi->drain ([this] (const juce::uint8* data, int size) { handleMidiEvent (data, size); });

    for (const auto metadata : midi)
        handleMidiEvent (metadata.data, metadata.numBytes);

    renderBlock (buffer);
    midi.clear();
}

void VelmoraAudioProcessor::adoptPendingEngine()
{
    // The parked engine is gone after the next timer tick.
    retuneHandover.adoptOnAudioThread (*core);
}

void VelmoraAudioProcessor::handleRequests()
{
    const auto flags = requests.takeAll();

    if (flags.isEmpty())
        return;

    auto isSet = [&flags] (Request request) { return flags.isRaised (request); };

    if (isSet (programResetRequest))
        resetForProgramChange();
    else if (isSet (allNotesOffRequest))
        core->allNotesOff();

    if (isSet (pitchBendResetRequest))
        core->setPitchBend (0.0f);

    if (isSet (aftertouchResetRequest))
        core->setAftertouch (0.0f);

    if (isSet (specialSampleRequest))
        core->triggerSpecialSample();
}

void VelmoraAudioProcessor::resetForProgramChange()
{
    core->resetForProgramChange();
}

//==============================================================================
void VelmoraAudioProcessor::handleMidiEvent (const juce::uint8* data, int size)
{
    if (size <= 0)
        return;

    const int status = data[0];
    const int data1 = size > 1 ? data[1] : 0;
    const int data2 = size > 2 ? data[2] : 0;
    const int kind = status & 0xF0;

    const auto channel = settingValues.midiChannel.load (std::memory_order_relaxed);

    if (channel < 17)
    {
        const int eventChannel = status >= 0xF0 ? 0 : (status & 0x0F) + 1;

        if (eventChannel != channel)
            return;
    }

    const auto shift = settingValues.octaveShift.load (std::memory_order_relaxed);

    if (kind == 0x90 && data2 != 0)
        core->noteOn (data1 + shift, data2);

    if (kind == 0x80 || (kind == 0x90 && data2 == 0))
        core->noteOff (data1 + shift);

    if (kind == 0xE0 && settingValues.usePitchBend.load (std::memory_order_relaxed))
        core->setPitchBend (static_cast<float> ((data2 << 7) | data1) / 16383.0f - 0.5f);

    if (kind == 0xD0 && settingValues.useAftertouch.load (std::memory_order_relaxed))
        core->setAftertouch (static_cast<float> (data1) / 127.0f);

    if (kind == 0xB0)
        handleController (data1, data2);

    if (kind == 0xC0 && settingValues.receiveProgramChange.load (std::memory_order_relaxed))
        handleMidiProgramChange (data1);
}

void VelmoraAudioProcessor::handleController (int controller, int value)
{
    const auto x = static_cast<float> (value) / 127.0f;

    if (controller == settingValues.wahControllerCC.load (std::memory_order_relaxed))
    {
        core->setWahPedal (x);
        return;
    }

    // A VST3 host sends these controllers as changes of their parameters, which it makes
    // itself (getParameterIndexForMidiController). What still arrives as MIDI for them (the
    // framework's stand-in parameters, which a host may set like any other, or a host
    // that never asked) would move a parameter the host then shows differently; unless
    // the host was answered no mapping, and hears of the moves as the instrument's edits.
    if (wrapperType == wrapperType_VST3 && !controllerReports.reportsAsEdits())
        return;

    for (int index = 0; index < parameterCount; ++index)
    {
        if (parameterTable[index].midiCC != controller)
            continue;

        setFromAudioThread (index, x);
    }
}

// Audio thread: a value the instrument itself sets (a MIDI controller, the program a MIDI
// program change selected). It changes the value the host shows, so the host is told,
// from the thread that renders: the framework's VST3 client keeps what it hears there and
// hands it to the host as the block's output parameter changes, on the thread the host
// called it from. Telling it from the message thread instead would, on Linux without an
// open editor, reach the host from a private thread of the framework at the moment the
// host's own thread writes the same values. The host hears the value the parameter keeps
// (it holds its own steps); the sound takes the value as it came, and the editor's
// message is left to the message thread. The announcement holds the parameter's listener
// lock while the listeners run (see the class comment for who else takes it).
void VelmoraAudioProcessor::setFromAudioThread (int index, float x)
{
    if (auto* parameter = getParameterAt (index))
    {
        parameter->setValue (x);
        const ScopedProcessorContext announcing (this, ProcessorContext::announcement);
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
    }

    parameterHandover.notifyEditorLater (index);
    applyParameter (index, x);

    if (wrapperType == wrapperType_VST3)
        if (auto* parameter = getParameterAt (index))
            controllerReports.controllerSet (index, parameter->getValue());
}

// The bank's program count is the snapshot's: the programs a MIDI program change can
// select are the ones it holds.
void VelmoraAudioProcessor::handleMidiProgramChange (int program)
{
    if (program < programHandover.size())
        setCurrentProgram (program);
}

//==============================================================================
void VelmoraAudioProcessor::renderBlock (juce::AudioBuffer<float>& buffer)
{
    const auto channels = buffer.getNumChannels();
    auto* left = channels > 0 ? buffer.getWritePointer (0) : nullptr;
    auto* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    const int total = buffer.getNumSamples();

    // Each model sample fills `repeat` host samples. The hold position and the sample being
    // held carry over from the previous block, so a block whose length is not a multiple of
    // the hold period neither repeats a model sample too few times nor starts a new one
    // early: any split of the host's stream into blocks renders the same output.
    const int repeat = std::max (holdFactor, 0) + 1;
    const bool direct = repeat == 1 && left != nullptr && right != nullptr;

    for (int sample = 0; sample < total;)
    {
        if (holdPosition == 0)
        {
            // The model samples that start in this block, a stretch at a time: straight
            // into the host's buffer where each fills one host sample.
            const int count =
                std::min ((total - sample + repeat - 1) / repeat, InstrumentCore::stretchLength);
            float* modelLeft = direct ? left + sample : core->spareLeft();
            float* modelRight = direct ? right + sample : core->spareRight();
            core->render (modelLeft, modelRight, count);
            heldLeft = modelLeft[count - 1];
            heldRight = modelRight[count - 1];

            if (direct)
            {
                sample += count;
                continue;
            }

            for (int model = 0; model < count; ++model)
            {
                const int length = std::min (repeat, total - sample);
                if (left != nullptr)
                    std::fill (left + sample, left + sample + length, modelLeft[model]);
                if (right != nullptr)
                    std::fill (right + sample, right + sample + length, modelRight[model]);
                sample += length;
                holdPosition = length < repeat ? length : 0;
            }
            continue;
        }

        // The rest of the hold period of the sample held from the previous block.
        const int length = std::min (repeat - holdPosition, total - sample);
        if (left != nullptr)
            std::fill (left + sample, left + sample + length, heldLeft);
        if (right != nullptr)
            std::fill (right + sample, right + sample + length, heldRight);
        sample += length;
        holdPosition = (holdPosition + length) % repeat;
    }

    outputPeak.store (core->getDisplayPeak(), std::memory_order_relaxed);
}
