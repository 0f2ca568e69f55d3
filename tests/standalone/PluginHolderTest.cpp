#include "common/HostileInput.h"
#include "StandaloneTestSupport.h"

#include "VelmoraAudioProcessor.h"

using OrvStandalone::StandalonePluginHolder;
using namespace velmora::test;

namespace
{
VelmoraAudioProcessor& velmoraOf (StandalonePluginHolder& holder)
{
    auto* processor = dynamic_cast<VelmoraAudioProcessor*> (holder.getProcessor());
    EXPECT_NE (processor, nullptr);
    return *processor;
}

// The values a processor has right after construction: program 0 of the bank.
std::vector<float> freshValues()
{
    StandalonePluginHolder holder (nullptr, {}, programChannels());
    return parameterValues (*holder.getProcessor());
}

const TestDeviceSpec defaultDevice{"Test Output", 2, 4, 48000.0, 256};
const TestDeviceSpec secondDevice{"Second Output", 0, 2, 44100.0, 512};
} // namespace

TEST (PluginHolder, PlaysNotesFromTheMidiCollectorAtTheDeviceRate)
{
    juce::PropertySet settings;
    StandalonePluginHolder holder (&settings, {}, programChannels());
    auto* device = useTestDevices (holder, {TestDeviceSpec{"Test Output", 0, 2, 48000.0, 256}});
    ASSERT_NE (device, nullptr);

    auto& processor = velmoraOf (holder);
    EXPECT_EQ (processor.getSampleRate(), 48000.0);
    EXPECT_EQ (processor.getBlockSize(), 256);
    EXPECT_EQ (processor.getInternalSampleRate(), 48000.0f);

    // Silence until a note comes; the device's stale buffer contents are overwritten.
    float peakBefore = 1.0f;
    for (int block = 0; block < 40; ++block)
    {
        const auto output = device->renderBlock();
        ASSERT_EQ (output.getNumChannels(), 2);
        ASSERT_EQ (output.getNumSamples(), 256);
        peakBefore = block == 0 ? peakOf (output) : juce::jmax (peakBefore, peakOf (output));
    }
    EXPECT_LT (peakBefore, 1.0e-4f);

    auto& collector = holder.getPlayer().getMidiMessageCollector();
    collector.addMessageToQueue (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110)
                                     .withTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001));

    float peakAfter = 0.0f;
    for (int block = 0; block < 40; ++block)
        peakAfter = juce::jmax (peakAfter, peakOf (device->renderBlock()));

    EXPECT_GT (peakAfter, 0.01f);
    EXPECT_LE (peakAfter, 1.0f);
}

TEST (PluginHolder, FirstRunOpensTheDefaultOutputWithTwoChannelsAndNoInput)
{
    juce::PropertySet settings;
    {
        StandalonePluginHolder holder (&settings, {}, programChannels());
        EXPECT_TRUE (holder.isInputMuted());
        EXPECT_EQ (holder.getProcessor()->getCurrentProgram(), 0);

        auto* device = useTestDevices (holder, {defaultDevice, secondDevice});
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getName(), "Test Output");
        EXPECT_EQ (device->getActiveOutputChannels().toInteger(), 0b11);
        EXPECT_TRUE (device->getActiveInputChannels().isZero());
        EXPECT_EQ (holder.getSilentInputForInspection().getNumChannels(), 0);
    }

    // Default devices leave the device manager nothing explicit to store; the processor
    // state is stored only by the window's close button and the quit request.
    EXPECT_EQ (settings.getValue ("shouldMuteInput"), "1");
    EXPECT_TRUE (settings.containsKey ("audioSetup"));
    EXPECT_EQ (settings.getValue ("audioSetup"), "");
    EXPECT_FALSE (settings.containsKey ("filterState"));
}

TEST (PluginHolder, KeepsDeviceMuteSwitchAndUnsavedEditsBetweenRuns)
{
    juce::PropertySet settings;
    settings.setValue ("audioSetup", savedDeviceSetup ("DEVICESETUP", "Second Output"));
    std::vector<float> edited;
    int editedProgram = -1;

    {
        StandalonePluginHolder holder (&settings, {}, programChannels());
        auto* device = useTestDevices (holder, {defaultDevice, secondDevice});
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getName(), "Second Output");

        auto& processor = velmoraOf (holder);
        processor.setCurrentProgram (3);
        processor.getParameters()[ParameterIndex::volume]->setValueNotifyingHost (0.25f); // Volume
        processor.getParameters()[ParameterIndex::wahType]->setValueNotifyingHost (1.0f); // WahWah Type
        processor.getParameters()[ParameterIndex::reverbDecay]->setValueNotifyingHost (
            0.125f); // Reverb Decay
        edited = parameterValues (processor);
        editedProgram = processor.getCurrentProgram();

        holder.getShouldMuteInputValue() = false;
        holder.savePluginState();
    }

    const auto audioSetup = settings.getValue ("audioSetup");
    EXPECT_FALSE (audioSetup.containsChar ('\n'));
    EXPECT_FALSE (audioSetup.startsWith ("<?xml"));
    const auto setup = juce::parseXML (audioSetup);
    ASSERT_NE (setup, nullptr);
    EXPECT_EQ (setup->getTagName(), "DEVICESETUP");
    EXPECT_EQ (setup->getStringAttribute ("deviceType"), TestAudioDeviceType::typeName);
    EXPECT_EQ (setup->getStringAttribute ("audioOutputDeviceName"), "Second Output");
    EXPECT_EQ (settings.getValue ("shouldMuteInput"), "0");

    juce::MemoryBlock state;
    ASSERT_TRUE (state.fromBase64Encoding (settings.getValue ("filterState")));
    ASSERT_GT (state.getSize(), 9u);
    EXPECT_EQ (juce::String (static_cast<const char*> (state.getData()), 4), "VC2!");

    StandalonePluginHolder holder (&settings, {}, programChannels());
    auto& processor = velmoraOf (holder);
    EXPECT_EQ (processor.getCurrentProgram(), editedProgram);
    const auto restored = parameterValues (processor);
    ASSERT_EQ (restored.size(), edited.size());
    for (size_t i = 0; i < edited.size(); ++i)
        EXPECT_NEAR (restored[i], edited[i], 1.0e-6f) << "parameter " << i;
    EXPECT_NE (restored, freshValues());
    EXPECT_FALSE (holder.isInputMuted());

    auto* device = useTestDevices (holder, {defaultDevice, secondDevice});
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getName(), "Second Output");
    EXPECT_EQ (device->getCurrentSampleRate(), 44100.0);
    EXPECT_EQ (processor.getSampleRate(), 44100.0);
}

TEST (PluginHolder, OpensTheSavedDeviceOnlyWhenItsStateIsUsable)
{
    struct Case
    {
        const char* what;
        juce::String audioSetup;
        const char* expectedDevice;
    };

    const Case cases[] = {
        {"saved device", savedDeviceSetup ("DEVICESETUP", "Second Output"), "Second Output"},
        {"root tag in other case", savedDeviceSetup ("devicesetup", "Second Output"), "Second Output"},
        {"root tag not DEVICESETUP", savedDeviceSetup ("AUDIOSETUP", "Second Output"), "Test Output"},
        {"saved device gone", savedDeviceSetup ("DEVICESETUP", "Unplugged Output"), "Test Output"},
        {"not XML", "saved device: Second Output", "Test Output"},
        {"cut short", "<DEVICESETUP deviceType=", "Test Output"},
        {"cut short after the device",
         savedDeviceSetup ("DEVICESETUP", "Second Output").dropLastCharacters (2), "Test Output"},
        {"empty", "", "Test Output"},
        {"rate beyond every double",
         savedDeviceSetup ("DEVICESETUP", "Second Output", "audioDeviceRate=\"5.69e9999988079071\""),
         "Second Output"},
        {"entity that refers to itself",
         "<!DOCTYPE DEVICESETUP [<!ENTITY a \"&&a;\">]>" + savedDeviceSetup ("DEVICESETUP", "Second Output"),
         "Test Output"},
        {"200,000 unclosed elements",
         savedDeviceSetup ("DEVICESETUP", "Second Output").dropLastCharacters (2) + ">" +
             juce::String::repeatedString ("<a>", 200000),
         "Test Output"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::PropertySet settings;
        settings.setValue ("audioSetup", c.audioSetup);

        StandalonePluginHolder holder (&settings, {}, programChannels());
        auto* device = useTestDevices (holder, {defaultDevice, secondDevice});
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getName(), c.expectedDevice);
        EXPECT_TRUE (device->isPlaying());
        EXPECT_EQ (holder.getProcessor()->getSampleRate(), device->getCurrentSampleRate());
    }
}

TEST (PluginHolder, RestoresNothingFromAnUnusableFilterState)
{
    const auto fresh = freshValues();

    juce::MemoryBlock notAState ("not a state block", 17);
    juce::MemoryBlock foreignState;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SomethingElse"), foreignState);

    juce::StringArray cases = {
        "",
        "garbage",
        "12",
        ".",
        "0.",
        "-1.AAAAAAAA",
        "-4294967295.AAAAAAAA",
        "2000000000.AAAAAAAA",
        "99999999999999999999.AAAA",
        "12x.AAAAAAAAAAAAAAAA",
        "8.AAAAAAAAAAAA",
        notAState.toBase64Encoding(),
        foreignState.toBase64Encoding(),
    };
    for (const auto& hostile : HostileInput::stateBlocks (0))
        cases.add (juce::MemoryBlock (hostile.bytes.data(), hostile.bytes.size()).toBase64Encoding());

    for (const auto& text : cases)
    {
        SCOPED_TRACE ("filterState \"" + text.substring (0, 80).toStdString() + "\"");
        juce::PropertySet settings;
        settings.setValue ("filterState", text);

        StandalonePluginHolder holder (&settings, {}, programChannels());
        EXPECT_EQ (parameterValues (*holder.getProcessor()), fresh);
        EXPECT_EQ (holder.getProcessor()->getCurrentProgram(), 0);
    }
}

TEST (PluginHolder, WithoutSettingsRunsAndStoresNothing)
{
    StandalonePluginHolder holder (nullptr, {}, programChannels());
    EXPECT_EQ (holder.getProcessor()->getCurrentProgram(), 0);

    auto* device = useTestDevices (holder);
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->renderBlock().getNumSamples(), 256);

    holder.savePluginState();
    holder.saveAudioDeviceState();
    holder.reloadPluginState();
    EXPECT_EQ (holder.getProcessor()->getCurrentProgram(), 0);
}

// A device whose blocks are larger than its default size: the silence that stands in for
// the muted input must cover a whole block.
TEST (PluginHolder, SilentInputCoversTheCurrentBlockSize)
{
    const TestDeviceSpec duplex{"Duplex", 2, 2, 48000.0, 128};
    juce::PropertySet settings;
    settings.setValue ("audioSetup",
                       savedDeviceSetup ("DEVICESETUP", "Duplex", "audioDeviceBufferSize=\"512\""));

    const juce::Array<StandalonePluginHolder::PluginInOuts> withInputs{
        StandalonePluginHolder::PluginInOuts{2, 2}};
    StandalonePluginHolder holder (&settings, {}, withInputs);
    auto* device = useTestDevices (holder, {duplex}, true);
    ASSERT_NE (device, nullptr);
    ASSERT_EQ (device->getCurrentBufferSizeSamples(), 512);
    ASSERT_EQ (device->getDefaultBufferSize(), 128);
    ASSERT_EQ (device->getActiveInputChannels().countNumberOfSetBits(), 2);

    EXPECT_TRUE (holder.isInputMuted());
    const auto& silence = holder.getSilentInputForInspection();
    EXPECT_EQ (silence.getNumChannels(), 2);
    EXPECT_EQ (silence.getNumSamples(), 512);

    for (const auto blockSize : {512, 128, 1024})
        EXPECT_EQ (device->renderBlock (blockSize).getNumSamples(), blockSize);

    holder.getDeviceManager().closeAudioDevice();
    EXPECT_EQ (holder.getSilentInputForInspection().getNumChannels(), 0);
    EXPECT_EQ (holder.getSilentInputForInspection().getNumSamples(), 0);
}
