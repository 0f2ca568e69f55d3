#include "HostedPlugin.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// An LV2 host that runs longer blocks than it announced and writes values that are no
// number to the control ports: the instrument plays on as if neither had happened.
namespace
{
using Lv2TestHost::MidiEvent;

struct Render
{
    std::vector<float> left, right;
};

void play (Lv2TestHost::Instance& instance, Render& render, int frames,
           const std::vector<MidiEvent>& midi = {})
{
    instance.run (frames, midi);
    render.left.insert (render.left.end(), instance.left().begin(), instance.left().begin() + frames);
    render.right.insert (render.right.end(), instance.right().begin(), instance.right().begin() + frames);
}

bool audibleAndFinite (const Render& render)
{
    float peak = 0.0f;

    for (const auto* channel : {&render.left, &render.right})
    {
        for (const auto sample : *channel)
        {
            if (!std::isfinite (sample))
                return false;

            peak = std::max (peak, std::abs (sample));
        }
    }

    return peak > 1.0e-4f;
}

std::string storedText (Lv2TestHost::Instance& instance)
{
    std::string text;

    for (const auto& property : instance.storeProperties())
        text += property.value;

    return text;
}
} // namespace

// A run() far longer than the announced maximum renders what a host that announced it
// renders, to the bit.
TEST (Lv2CarelessHost, RunsLongerThanAnnouncedSoundAsAnnouncedOnes)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isReady());

    for (const auto frames : {1024, 8192, 65536})
    {
        SCOPED_TRACE (frames);
        Lv2TestHost::Instance careless (host.world, *host.plugin, HostedPlugin::sampleRate, 512, frames);
        Lv2TestHost::Instance announced (host.world, *host.plugin, HostedPlugin::sampleRate, frames);
        ASSERT_TRUE (careless.isReady() && announced.isReady());

        const std::vector<MidiEvent> notes = {{0, {0x90, 60, 110}}, {0, {0x90, 64, 90}}};
        Render heard, expected;

        for (int block = 0; block < 3; ++block)
        {
            play (careless, heard, frames, block == 0 ? notes : std::vector<MidiEvent>{});
            play (announced, expected, frames, block == 0 ? notes : std::vector<MidiEvent>{});
        }

        EXPECT_TRUE (audibleAndFinite (heard));
        EXPECT_TRUE (heard.left == expected.left && heard.right == expected.right);
    }
}

// NaN or infinity on the control ports counts as the ports' last usable values: the
// defaults on every port at first, then a value the host had written. The sound is that
// of a host that never wrote them, the ports' later usable values are taken, and no state
// is written with a value that is no number.
TEST (Lv2CarelessHost, ValuesThatAreNoNumberOnThePortsAreTheLastUsableOnes)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isReady());
    auto& careless = *host.instance;
    Lv2TestHost::Instance careful (host.world, *host.plugin, HostedPlugin::sampleRate,
                                   HostedPlugin::blockSize);
    ASSERT_TRUE (careful.isReady());

    const float unusable[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
    const std::vector<MidiEvent> note = {{0, {0x90, 60, 110}}};
    Render heard, expected;

    // At first every port holds what is no number.
    for (int index = 0; index < parameterCount; ++index)
        careless.setControl (parameterTable[index].id.toStdString(), unusable[index % 3]);

    play (careless, heard, HostedPlugin::blockSize, note);
    play (careful, expected, HostedPlugin::blockSize, note);

    // Then a usable value, and again what is no number on top of it.
    for (auto* instance : {&careless, &careful})
        instance->setControl ("sld_Volume", 40.0f);

    for (int block = 0; block < 20; ++block)
    {
        if (block == 5)
            careless.setControl ("sld_Volume", unusable[block % 3]);

        if (block == 15)
            for (auto* instance : {&careless, &careful})
                instance->setControl ("sld_Volume", 70.0f);

        play (careless, heard, HostedPlugin::blockSize, block == 10 ? note : std::vector<MidiEvent>{});
        play (careful, expected, HostedPlugin::blockSize, block == 10 ? note : std::vector<MidiEvent>{});
    }

    EXPECT_TRUE (audibleAndFinite (heard));
    EXPECT_TRUE (heard.left == expected.left && heard.right == expected.right);

    const auto stored = storedText (careless);
    EXPECT_EQ (stored, storedText (careful));

    for (const auto* written : {"\"nan\"", "\"inf\"", "\"-inf\""})
        EXPECT_EQ (stored.find (written), std::string::npos) << written;
}
