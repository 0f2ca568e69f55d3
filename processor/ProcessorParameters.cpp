#include "VelmoraAudioProcessor.h"

#include "EditorMessages.h"
#include "ParameterTable.h"
#include "ProcessorContext.h"

#include <cmath>

namespace
{
float denormalise (int index, float x)
{
    const auto& row = parameterTable[index];
    return row.minValue + (row.maxValue - row.minValue) * x;
}
} // namespace

// The settings that live in the string model, shared by the listener and by the retune
// thread, which writes them into a new engine before handing it over. False for the
// parameters of other objects.
bool VelmoraAudioProcessor::writeEngineSetting (ClaviEngineHandle& engine, int index, float x)
{
    switch (index)
    {
        case ParameterIndex::damper:
            engine.setDamper (1.2f * x);
            return true;
        case ParameterIndex::brilliant:
            engine.setBrilliant (x > 0.0f);
            return true;
        case ParameterIndex::treble:
            engine.setTreble (x > 0.0f);
            return true;
        case ParameterIndex::medium:
            engine.setMedium (x > 0.0f);
            return true;
        case ParameterIndex::soft:
            engine.setSoft (x > 0.0f);
            return true;
        case ParameterIndex::pickupSwitchCD:
            engine.setPickupSwitchCD (x > 0.0f);
            return true;
        case ParameterIndex::pickupSwitchAB:
            engine.setPickupSwitchAB (x > 0.0f);
            return true;
        case ParameterIndex::stringQuality:
            engine.setStringQuality (x);
            return true;
        case ParameterIndex::hammerTipsHardness:
            engine.setHammerTipsHardness (x);
            return true;
        case ParameterIndex::releaseLength:
            engine.setReleaseLength (x);
            return true;
        case ParameterIndex::woodNoise:
            engine.setWoodNoise (x);
            return true;
        case ParameterIndex::bridgePickupPosition:
            engine.setBridgePickupPosition (x);
            return true;
        case ParameterIndex::neckPickupPosition:
            engine.setNeckPickupPosition (x);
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

    switch (index)
    {
        case ParameterIndex::volume:
            set.outputLevel->setTargetVolume (x);
            break;
        case ParameterIndex::pickupFeedback:
            pickupFeedback.store (0.05f * x);
            break;
        case ParameterIndex::wahSwitch:
        case ParameterIndex::ampSwitch:
        case ParameterIndex::phaserSwitch:
            postSwitchAction (index, x);
            break;
        case ParameterIndex::ampType:
            postSwitchAction (index, denormalise (index, x));
            break;
        case ParameterIndex::wahType:
            set.wah->setMode (static_cast<int> (denormalise (index, x)) + 1);
            break;
        case ParameterIndex::wahRateSensitivity:
            set.wah->setRate (10.0f * x * x);
            set.wah->setSensitivity (x);
            break;
        case ParameterIndex::overdrive:
            set.amp->setDrive (x);
            break;
        case ParameterIndex::phaserRate:
            set.phaser->setRate (20.0f * x * x);
            break;
        case ParameterIndex::phaserDepth:
            set.phaser->setDepth (0.3f * x + 0.5f);
            break;
        case ParameterIndex::delayLevel:
            set.delay->setLevel (x * x);
            break;
        case ParameterIndex::delayTime:
            set.delay->setTime (x);
            break;
        case ParameterIndex::delayFeedback:
            set.delay->setFeedback (0.95f * x);
            break;
        case ParameterIndex::delaySpread:
            set.delay->setSpread (x);
            break;
        case ParameterIndex::reverbLevel:
            set.reverb->setWetLevel (x * x);
            break;
        case ParameterIndex::reverbDecay:
            set.reverb->setFeedback (0.85f * x);
            break;
        case ParameterIndex::reverbDamping:
            set.reverb->setDamping (x);
            break;
        case ParameterIndex::reverbSize:
            set.reverb->setSize (x + 0.5f);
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
