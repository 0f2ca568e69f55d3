#include "VelmoraAudioProcessor.h"

#include "EditorMessages.h"
#include "ParameterTable.h"
#include "ProcessorContext.h"

#include <cmath>

// Any thread: the editor (message thread), a host thread, the retune thread, the audio
// thread for MIDI controllers, the constructor and prepareToPlay.
void VelmoraAudioProcessor::parameterValueChanged (int index, float value)
{
    const auto context = ScopedProcessorContext::currentFor (this);

    if (context == ProcessorContext::announcement || !dspReady.load())
        return;

    if (!juce::isPositiveAndBelow (index, parameterCount) || !std::isfinite (value))
        return;

    value = juce::jlimit (0.0f, 1.0f, value);

    if (context == ProcessorContext::none && isAudioThreadContext() &&
        controllerReports.isEchoOfOlderReport (index, value))
    {
        // The parameter keeps the controller's newer value, which the sound has; the host
        // hears of it with the next report.
        if (auto* parameter = getParameterAt (index))
            parameter->setValue (controllerReports.controllerValue (index));
        return;
    }

    if (context == ProcessorContext::audio)
    {
        parameterHandover.notifyEditorLater (index);
        applyParameter (index, value);
    }
    else if (context == ProcessorContext::exclusive)
    {
        sendActionMessage (EditorMessages::updateParameter (index));
        applyParameter (index, value);
    }
    else
    {
        // Posting a message allocates: on the host's audio thread the timer posts it.
        if (isAudioThreadContext())
            parameterHandover.notifyEditorLater (index);
        else
            sendActionMessage (EditorMessages::updateParameter (index));

        parameterHandover.hold (index, value);
    }
}

// Audio thread, or while no block can run. The effect switches and the amplifier type
// wait for the click-free switcher's silent point, and act on the core that runs then.
void VelmoraAudioProcessor::applyParameter (int index, float x)
{
    core->apply (parameterDrive (index), parameterSoundValue (index, x), x);
}

// Once, when an LV2 host prepares the instrument it has just made: such a host reads no
// value from the plug-in, it only hears of values, and takes the defaults of the plug-in's
// description until it does. The instrument starts from its first program instead, a
// change the host has not heard of. Told now, the values reach the host with the first
// block; values the host restores before then take their place there.
void VelmoraAudioProcessor::announceInitialValues()
{
    const ScopedProcessorContext announcing (this, ProcessorContext::announcement);

    for (int index = 0; index < parameterCount; ++index)
        if (auto* parameter = getParameterAt (index))
            parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

// The re-send after a preparation or a retune: every current value through this
// processor's own listener, so that new DSP objects take every setting (and the switches
// their one fade). Nobody else hears it: the values did not change, and announcing them
// would make a host that receives the announcement late write them back over values it
// has set since.
void VelmoraAudioProcessor::resendAllParameters()
{
    for (int index = 0; index < parameterCount; ++index)
        if (auto* parameter = getParameterAt (index))
            parameterValueChanged (index, parameter->getValue());
}
