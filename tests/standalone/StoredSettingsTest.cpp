#include "StoredSettings.h"

#include <gtest/gtest.h>

#include <limits>

using namespace OrvStandalone;

namespace
{
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();
} // namespace

// Any stored corner puts the whole window on the displays, computed without overflow.
TEST (StoredSettings, WindowPositionsAreLimitedToTheDisplays)
{
    const juce::Rectangle<int> screen (0, 0, 1920, 1080);
    const juce::Rectangle<int> twoScreens (-1920, 0, 3840, 1080);
    const juce::Rectangle<int> window (0, 0, 1024, 600);

    const struct
    {
        juce::Point<int> stored;
        juce::Rectangle<int> size;
        juce::Rectangle<int> area;
        juce::Point<int> expected;
    } cases[] = {
        {{100, 80}, window, screen, {100, 80}},           {{intMax, intMax}, window, screen, {896, 480}},
        {{intMin, intMin}, window, screen, {0, 0}},       {{intMax, intMin}, window, twoScreens, {896, 0}},
        {{-5000, 10}, window, twoScreens, {-1920, 10}},   {{1900, 50}, window, screen, {896, 50}},
        {{500, 500}, {0, 0, 3000, 2000}, screen, {0, 0}}, // larger than the display
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString() + " in " + c.area.toString());
        EXPECT_EQ (StoredSettings::limitToDisplays (c.stored, c.size, c.area), c.expected);
    }
}

TEST (StoredSettings, NumbersOfTheDeviceSetupAreReadSafelyOrDropped)
{
    const auto read = [] (const juce::String& attributes)
    { return StoredSettings::readDeviceSetup ("<DEVICESETUP deviceType=\"ALSA\" " + attributes + "/>"); };

    const struct
    {
        const char* attributes;
        const char* name;
        const char* expected; // nullptr: removed
    } cases[] = {
        {"audioDeviceRate=\"48000\"", "audioDeviceRate", "48000.0"},
        {"audioDeviceRate=\"44100.0\"", "audioDeviceRate", "44100.0"},
        {"audioDeviceRate=\"5.69e9999988079071\"", "audioDeviceRate", nullptr},
        {"audioDeviceRate=\"nan\"", "audioDeviceRate", nullptr},
        {"audioDeviceRate=\"-48000\"", "audioDeviceRate", nullptr},
        {"audioDeviceBufferSize=\"256\"", "audioDeviceBufferSize", "256"},
        {"audioDeviceBufferSize=\"99999999999\"", "audioDeviceBufferSize", nullptr},
        {"audioDeviceBufferSize=\"0\"", "audioDeviceBufferSize", nullptr},
        {"audioDeviceOutChans=\"11\"", "audioDeviceOutChans", "11"},
        {"audioDeviceOutChans=\"1x1\"", "audioDeviceOutChans", nullptr},
        {"audioDeviceInChans=\"0\"", "audioDeviceInChans", "0"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        const auto setup = read (c.attributes);
        ASSERT_NE (setup, nullptr);
        EXPECT_EQ (setup->getStringAttribute ("deviceType"), "ALSA");
        EXPECT_EQ (setup->hasAttribute (c.name), c.expected != nullptr);
        if (c.expected != nullptr)
        {
            EXPECT_EQ (setup->getStringAttribute (c.name), c.expected);
        }
    }

    const auto longMask = read ("audioDeviceOutChans=\"" + juce::String::repeatedString ("1", 100000) + "\"");
    ASSERT_NE (longMask, nullptr);
    EXPECT_FALSE (longMask->hasAttribute ("audioDeviceOutChans"));

    EXPECT_EQ (StoredSettings::readDeviceSetup (
                   "<!DOCTYPE DEVICESETUP [<!ENTITY a \"&&a;\">]><DEVICESETUP a=\"&a;\"/>"),
               nullptr);
    EXPECT_EQ (
        StoredSettings::readDeviceSetup ("<DEVICESETUP>" + juce::String::repeatedString ("<a>", 200000)),
        nullptr);

    // The device manager writes what it was given on one line when the program quits; the
    // framework's single-line writer fails on an element that follows text.
    EXPECT_EQ (StoredSettings::readDeviceSetup ("<DEVICESETUP deviceType=\"ALSA\">text<MIDIINPUT "
                                                "name=\"Keys\" identifier=\"hw:1\"/></DEVICESETUP>"),
               nullptr);
}

TEST (StoredSettings, SwitchesAndCoordinatesReadSafely)
{
    const struct
    {
        const char* text; // nullptr: absent
        bool switchOn;
        std::optional<int> coordinate;
    } cases[] = {
        {nullptr, true, std::nullopt},
        {"1", true, 1},
        {"0", false, 0},
        {"-100", true, -100},
        {"abc", false, std::nullopt},
        {"", false, std::nullopt},
        {"99999999999", true, std::nullopt},
        {"2147483647", true, intMax},
        {"5.69e9999988079071", true, 5},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text != nullptr ? c.text : "absent");
        juce::PropertySet settings;
        if (c.text != nullptr)
            settings.setValue ("key", c.text);

        EXPECT_EQ (StoredSettings::readSwitch (settings, "key", true), c.switchOn);
        EXPECT_EQ (StoredSettings::readCoordinate (settings, "key"), c.coordinate);
    }
}
