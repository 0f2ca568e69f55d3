#include "VelmoraAudioProcessor.h"

#include "EditorMessages.h"
#include "ParameterTable.h"
#include "ProcessorContext.h"

#include <cmath>

// The settings that live in the string model, shared by the listener and by the retune
// thread, which writes them into a new engine before handing it over. False for the
// parameters of other objects. Each setting is given what the parameter's row makes of
// the normalised value (a switch is on above 0).
bool VelmoraAudioProcessor::writeEngineSetting (ClaviEngineHandle& engine, int index, float x)
{
    const auto value = parameterSoundValue (index, x);

    switch (index)
    {
        case ParameterIndex::damper:
            engine.setDamper (value);
            return true;
        case ParameterIndex::brilliant:
            engine.setBrilliant (value > 0.0f);
            return true;
        case ParameterIndex::treble:
            engine.setTreble (value > 0.0f);
            return true;
        case ParameterIndex::medium:
            engine.setMedium (value > 0.0f);
            return true;
        case ParameterIndex::soft:
            engine.setSoft (value > 0.0f);
            return true;
        case ParameterIndex::pickupSwitchCD:
            engine.setPickupSwitchCD (value > 0.0f);
            return true;
        case ParameterIndex::pickupSwitchAB:
            engine.setPickupSwitchAB (value > 0.0f);
            return true;
        case ParameterIndex::stringQuality:
            engine.setStringQuality (value);
            return true;
        case ParameterIndex::hammerTipsHardness:
            engine.setHammerTipsHardness (value);
            return true;
        case ParameterIndex::releaseLength:
            engine.setReleaseLength (value);
            return true;
        case ParameterIndex::woodNoise:
            engine.setWoodNoise (value);
            return true;
        case ParameterIndex::bridgePickupPosition:
            engine.setBridgePickupPosition (value);
            return true;
        case ParameterIndex::neckPickupPosition:
            engine.setNeckPickupPosition (value);
            return true;
        default:
            return false;
    }
}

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

    if (context == ProcessorContext::none && isAudioThreadContext() && isEchoOfOlderReport (index, value))
    {
        // The parameter keeps the controller's newer value, which the sound has; the host
        // hears of it with the next report.
        if (auto* parameter = getParameterAt (index))
            parameter->setValue (controllerValues[(size_t) index].load (std::memory_order_relaxed));
        return;
    }

    if (context == ProcessorContext::audio)
    {
        pendingEditorNotifications.raise (index);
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
            pendingEditorNotifications.raise (index);
        else
            sendActionMessage (EditorMessages::updateParameter (index));

        latestValues[(size_t) index].store (value, std::memory_order_relaxed);
        dirtyParameters.raise (index);
    }
}

// Audio thread, or while no block can run.
void VelmoraAudioProcessor::applyParameter (int index, float x)
{
    auto& set = *dsp;

    if (writeEngineSetting (*set.engine, index, x))
        return;

    const auto value = parameterSoundValue (index, x);

    switch (index)
    {
        case ParameterIndex::volume:
            set.outputLevel->setTargetVolume (value);
            break;
        case ParameterIndex::pickupFeedback:
            pickupFeedback.store (value);
            break;
        case ParameterIndex::wahSwitch:
        case ParameterIndex::ampSwitch:
        case ParameterIndex::phaserSwitch:
        case ParameterIndex::ampType:
            postSwitchAction (index, value);
            break;
        case ParameterIndex::wahType:
            // The wah's modes count from 1.
            set.wah->setMode (static_cast<int> (value) + 1);
            break;
        case ParameterIndex::wahRateSensitivity:
            // One control sets the LFO's rate and, for the envelope, its sensitivity.
            set.wah->setRate (value);
            set.wah->setSensitivity (x);
            break;
        case ParameterIndex::overdrive:
            set.amp->setDrive (value);
            break;
        case ParameterIndex::phaserRate:
            set.phaser->setRate (value);
            break;
        case ParameterIndex::phaserDepth:
            set.phaser->setDepth (value);
            break;
        case ParameterIndex::delayLevel:
            set.delay->setLevel (value);
            break;
        case ParameterIndex::delayTime:
            set.delay->setTime (value);
            break;
        case ParameterIndex::delayFeedback:
            set.delay->setFeedback (value);
            break;
        case ParameterIndex::delaySpread:
            set.delay->setSpread (value);
            break;
        case ParameterIndex::reverbLevel:
            set.reverb->setWetLevel (value);
            break;
        case ParameterIndex::reverbDecay:
            set.reverb->setFeedback (value);
            break;
        case ParameterIndex::reverbDamping:
            set.reverb->setDamping (value);
            break;
        case ParameterIndex::reverbSize:
            set.reverb->setSize (value);
            break;
        default:
            break;
    }
}

// Audio thread, or while no block can run. The effect switches and the amplifier type
// wait for the click-free switcher's silent point.
void VelmoraAudioProcessor::postSwitchAction (int index, float value)
{
    switch (index)
    {
        case ParameterIndex::wahSwitch:
            dsp->switcher->post (ClickFreeSwitcher::wahEnabled, value);
            break;
        case ParameterIndex::phaserSwitch:
            dsp->switcher->post (ClickFreeSwitcher::phaserEnabled, value);
            break;
        case ParameterIndex::ampSwitch:
            dsp->switcher->post (ClickFreeSwitcher::ampEnabled, value);
            break;
        case ParameterIndex::ampType:
            dsp->switcher->post (ClickFreeSwitcher::ampType, value);
            break;
        default:
            break;
    }
}

// Audio thread, at the switcher's silent point: acts on the objects the processor owns
// now, not on those that existed when the action was posted.
void VelmoraAudioProcessor::applySwitchAction (ClickFreeSwitcher::ActionKind kind, float value)
{
    dsp->effects().applySwitchAction (kind, value);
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
