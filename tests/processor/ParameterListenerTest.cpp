#include "EditorMessages.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ProcessorTest;

namespace
{
// Enough model samples at 44.1 kHz for the click-free switcher to hold, fade out, run
// its actions and start fading in again.
void letSwitchesSettle (Instrument& instrument)
{
    for (int block = 0; block < 14; ++block)
        (void) instrument.play (512);
}

struct Mapping
{
    const char* what;
    int index;
    float value;
    float expected;
    std::function<float (const Instrument&)> read;
};
} // namespace

// Each row: a parameter set the way the editor sets it, and where its value lands.
TEST (ParameterListener, MappingsRowByRow)
{
    constexpr float rate = 44100.0f;

    const Mapping mappings[] = {
        {"volume", ParameterIndex::volume, 0.3f, 0.3f,
         [] (const Instrument& i) { return i.dsp().getOutputLevel().getTargetVolume(); }},
        {"damper", ParameterIndex::damper, 0.5f, 2.7f * 0.6f + 1.3f,
         [] (const Instrument& i) { return i.engine().damperLow; }},
        {"brilliant off", ParameterIndex::brilliant, 0.0f, 0.0f,
         [] (const Instrument& i) { return i.engine().brilliantGain; }},
        {"treble off", ParameterIndex::treble, 0.0f, 0.0f,
         [] (const Instrument& i) { return i.engine().trebleGain; }},
        {"medium off", ParameterIndex::medium, 0.0f, 0.0f,
         [] (const Instrument& i) { return i.engine().mediumGain; }},
        {"soft off", ParameterIndex::soft, 0.0f, 0.0f,
         [] (const Instrument& i) { return i.engine().softGain; }},
        {"pickups C/D off", ParameterIndex::pickupSwitchCD, 0.0f, 0.0f,
         [] (const Instrument& i) { return (float) i.engine().switchCD; }},
        {"pickups A/B off", ParameterIndex::pickupSwitchAB, 0.0f, 0.0f,
         [] (const Instrument& i) { return (float) i.engine().switchAB; }},
        {"string quality: strike noise at 2360 Hz", ParameterIndex::stringQuality, 1.0f,
         4.0f * 2360.0f / rate, [] (const Instrument& i) { return i.engine().noiseFilter.f; }},
        {"release length", ParameterIndex::releaseLength, 1.0f, 0.99f,
         [] (const Instrument& i) { return i.engine().releaseLossPole; }},
        // Of the pickups' 88 samples (2 ms): trunc (0.6 x 0.262 x 88) and trunc (0.7 x 0.745 x 88).
        {"bridge pickup at 0", ParameterIndex::bridgePickupPosition, 0.0f, 13.0f,
         [] (const Instrument& i) { return (float) i.engine().bridgePickup.length; }},
        {"neck pickup at 0", ParameterIndex::neckPickupPosition, 0.0f, 45.0f,
         [] (const Instrument& i) { return (float) i.engine().neckPickup.length; }},
        {"pickup feedback", ParameterIndex::pickupFeedback, 1.0f, 0.05f,
         [] (const Instrument& i) { return i.processor->getPickupFeedback(); }},
        {"pickup feedback", ParameterIndex::pickupFeedback, 0.5f, 0.025f,
         [] (const Instrument& i) { return i.processor->getPickupFeedback(); }},
        {"wah type from a controller", ParameterIndex::wahType, 64.0f / 127.0f, 2.0f,
         [] (const Instrument& i) { return (float) i.dsp().getWah().getWah().getMode(); }},
        {"wah type from the editor", ParameterIndex::wahType, 2.0f / 3.0f, 3.0f,
         [] (const Instrument& i) { return (float) i.dsp().getWah().getWah().getMode(); }},
        {"wah type LFO", ParameterIndex::wahType, 0.0f, 1.0f,
         [] (const Instrument& i) { return (float) i.dsp().getWah().getWah().getMode(); }},
        {"wah rate", ParameterIndex::wahRateSensitivity, 0.5f, 10.0f * 0.25f * (1.0f / rate),
         [] (const Instrument& i) { return i.dsp().getWah().getWah().getLfo().getIncrement(); }},
        {"wah sensitivity", ParameterIndex::wahRateSensitivity, 0.5f, 7.5f,
         [] (const Instrument& i) { return i.dsp().getWah().getWah().getSensitivity(); }},
        {"overdrive", ParameterIndex::overdrive, 0.5f, 17.25f,
         [] (const Instrument& i) { return i.dsp().getAmp().getAmp().getDrive(); }},
        {"phaser rate", ParameterIndex::phaserRate, 0.5f, 20.0f * 0.25f / rate,
         [] (const Instrument& i) { return i.dsp().getPhaser().getIncrement(); }},
        {"phaser depth", ParameterIndex::phaserDepth, 1.0f, 0.8f,
         [] (const Instrument& i) { return i.dsp().getPhaser().getDepth(); }},
        {"phaser depth", ParameterIndex::phaserDepth, 0.0f, 0.5f,
         [] (const Instrument& i) { return i.dsp().getPhaser().getDepth(); }},
        {"delay level", ParameterIndex::delayLevel, 0.5f, 0.25f,
         [] (const Instrument& i) { return i.dsp().getDelay().getLevel(); }},
        {"delay time", ParameterIndex::delayTime, 0.3f, 0.3f,
         [] (const Instrument& i) { return i.dsp().getDelay().getTime(); }},
        {"delay feedback", ParameterIndex::delayFeedback, 1.0f, 0.95f,
         [] (const Instrument& i) { return i.dsp().getDelay().getFeedback(); }},
        {"delay spread", ParameterIndex::delaySpread, 0.2f, 0.2f,
         [] (const Instrument& i) { return i.dsp().getDelay().getSpread(); }},
        {"reverb level", ParameterIndex::reverbLevel, 0.5f, 0.25f,
         [] (const Instrument& i) { return i.dsp().getReverb().getWetLevel(); }},
        {"reverb decay", ParameterIndex::reverbDecay, 1.0f, 0.85f,
         [] (const Instrument& i) { return i.dsp().getReverb().getFeedback(); }},
        {"reverb damping", ParameterIndex::reverbDamping, 0.7f, 0.7f,
         [] (const Instrument& i) { return i.dsp().getReverb().getDamping(); }},
        {"reverb size 0.5: first all-pass", ParameterIndex::reverbSize, 0.0f, 82.0f,
         [] (const Instrument& i) { return (float) i.dsp().getReverb().getLine (StereoReverb::ap1).length; }},
        {"reverb size 0.5: branch B delay", ParameterIndex::reverbSize, 0.0f, 1981.0f,
         [] (const Instrument& i)
         { return (float) i.dsp().getReverb().getLine (StereoReverb::delayB).length; }},
        {"reverb size 1: branch A delay", ParameterIndex::reverbSize, 0.5f, 4203.0f,
         [] (const Instrument& i)
         { return (float) i.dsp().getReverb().getLine (StereoReverb::delayA).length; }},
    };

    Instrument instrument (44100.0, 512);

    for (const auto& mapping : mappings)
    {
        instrument.setParameter (mapping.index, mapping.value);
        EXPECT_FLOAT_EQ (mapping.read (instrument), mapping.expected) << mapping.what;
    }
}

TEST (ParameterListener, ChangeSendsItsIndexBeforeApplying)
{
    Instrument instrument;
    MessageLog log (*instrument.processor);
    (void) log.take();

    instrument.processor->getParameters()[ParameterIndex::reverbLevel]->setValueNotifyingHost (0.5f);
    EXPECT_EQ (log.take(), juce::StringArray (EditorMessages::updateParameter (ParameterIndex::reverbLevel)));

    (void) instrument.play (1);
    EXPECT_FLOAT_EQ (instrument.dsp().getReverb().getWetLevel(), 0.25f);
}

TEST (ParameterListener, SwitchesWaitForTheClickFreeFade)
{
    const struct
    {
        int index;
        float value;
        std::function<bool (const Instrument&)> applied;
    } switches[] = {
        {ParameterIndex::wahSwitch, 1.0f, [] (const Instrument& i) { return i.dsp().getWah().isEnabled(); }},
        {ParameterIndex::ampSwitch, 1.0f, [] (const Instrument& i) { return i.dsp().getAmp().isEnabled(); }},
        {ParameterIndex::phaserSwitch, 1.0f,
         [] (const Instrument& i) { return !i.dsp().getPhaser().isBypassed(); }},
        {ParameterIndex::ampType, 0.75f,
         [] (const Instrument& i) { return i.dsp().getAmp().getAmp().getType() == 3; }},
    };

    for (const auto& row : switches)
    {
        Instrument instrument;
        letSwitchesSettle (instrument);
        instrument.setParameter (row.index, row.value);
        EXPECT_FALSE (row.applied (instrument)) << row.index;

        // The amplifier takes a new type while it runs.
        if (row.index == ParameterIndex::ampType)
            instrument.setParameter (ParameterIndex::ampSwitch, 1.0f);

        letSwitchesSettle (instrument);
        EXPECT_TRUE (row.applied (instrument)) << row.index;
    }
}

TEST (ParameterListener, AmplifierTypeFromTheNormalisedValue)
{
    for (const auto& [value, type] :
         {std::pair{1.0f, 4}, std::pair{0.5f, 2}, std::pair{0.25f, 1}, std::pair{0.0f, 0}})
    {
        Instrument instrument;
        instrument.setParameter (ParameterIndex::ampType, value);
        instrument.setParameter (ParameterIndex::ampSwitch,
                                 1.0f); // the amplifier takes a new type while it runs
        letSwitchesSettle (instrument);
        EXPECT_EQ (instrument.dsp().getAmp().getAmp().getType(), type) << value;
    }
}

TEST (ParameterListener, OnAndOffWithinTheHoldEndsOff)
{
    Instrument instrument;
    letSwitchesSettle (instrument);
    instrument.setParameter (ParameterIndex::wahSwitch, 1.0f);
    instrument.setParameter (ParameterIndex::wahSwitch, 0.0f);
    letSwitchesSettle (instrument);
    EXPECT_FALSE (instrument.dsp().getWah().isEnabled());
}

TEST (ParameterListener, ResendingAnUnchangedSwitchStillFadesAndAnnounces)
{
    Instrument instrument;
    letSwitchesSettle (instrument);
    MessageLog log (*instrument.processor);
    (void) log.take();

    auto* wahSwitch = instrument.processor->getParameters()[ParameterIndex::wahSwitch];
    wahSwitch->setValueNotifyingHost (wahSwitch->getValue());
    EXPECT_EQ (log.take(), juce::StringArray (EditorMessages::updateParameter (ParameterIndex::wahSwitch)));

    // The re-posted action brings one fade through silence.
    float lowestGain = 1.0f;
    for (int block = 0; block < 1000; ++block)
    {
        (void) instrument.play (8);
        lowestGain = juce::jmin (lowestGain, instrument.dsp().getSwitcher().gain);
    }

    EXPECT_LT (lowestGain, 1.0e-3f);
}
