#include "StandaloneTestSupport.h"

#include <cstdlib>
#include <map>

// Every test of this program sees the sound world its runner made (tests/common/
// TestSoundWorld.h), not the machine's: whatever sound cards, desktop sound server or
// JACK server the machine has, the device layer finds one device that plays into nothing.
// The program a test starts inherits the same world.
TEST (SoundWorld, ListsOnlyTheTestRunsOwnDevice)
{
    ASSERT_NE (std::getenv ("ALSA_CONFIG_PATH"), nullptr);
    ASSERT_STREQ (std::getenv ("JACK_NO_START_SERVER"), "1");

    juce::AudioDeviceManager manager;
    juce::OwnedArray<juce::AudioIODeviceType> types;
    manager.createAudioDeviceTypes (types);

    std::map<std::string, juce::StringArray> outputs, inputs;
    for (auto* type : types)
    {
        type->scanForDevices();
        outputs[type->getTypeName().toStdString()] = type->getDeviceNames (false);
        inputs[type->getTypeName().toStdString()] = type->getDeviceNames (true);
    }

    ASSERT_EQ (outputs.count ("ALSA"), 1u);
    EXPECT_EQ (outputs["ALSA"], juce::StringArray ("Default ALSA Output"));
    EXPECT_EQ (inputs["ALSA"], juce::StringArray ("Default ALSA Input"));

    for (const auto& [name, devices] : outputs)
    {
        if (name == "ALSA")
            continue;

        EXPECT_TRUE (devices.isEmpty()) << name << ": " << devices.joinIntoString (", ");
        EXPECT_TRUE (inputs[name].isEmpty()) << name << ": " << inputs[name].joinIntoString (", ");
    }
}

// The default device opens and plays: a program under test has a running device callback,
// as on a machine with a sound card.
TEST (SoundWorld, DefaultDeviceOpensAndPlaysIntoNothing)
{
    juce::AudioDeviceManager manager;
    ASSERT_EQ (manager.initialiseWithDefaultDevices (0, 2), juce::String());

    auto* device = manager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getName(), "Default ALSA Output");
    EXPECT_TRUE (device->isOpen());
    manager.closeAudioDevice();
}
