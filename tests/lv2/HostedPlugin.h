#pragma once

#include "Lv2TestHost.h"
#include "ParameterTable.h"
#include "VelmoraAudioProcessor.h"
#include "common/TemporaryFolder.h"
#include "common/TuningCacheSharing.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

// The instrument's LV2 plug-in in the test host, as found on LV2_PATH. It keeps its files
// in a home of its own (the plug-in finds its settings folder through HOME), whose
// settings folder starts from the run's tuning caches and whatever `prepareSettings`
// leaves there.
struct HostedPlugin
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;

    explicit HostedPlugin (const std::function<void (const juce::File& settingsFolder)>& prepareSettings = {})
    {
        const auto tuning = velmora::test::sharedTuningCache();
        previousHome = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
        setenv ("HOME", home.path.c_str(), 1);
        const auto settings = VelmoraAudioProcessor::getDefaultSettingsFolder();
        velmora::test::copyTuningFiles (tuning, settings, true);

        if (prepareSettings)
            prepareSettings (settings);

        plugin = world.findPlugin (VELMORA_LV2_URI);
        if (plugin != nullptr)
            instance = std::make_unique<Lv2TestHost::Instance> (world, *plugin, sampleRate, blockSize);
    }

    ~HostedPlugin() { setenv ("HOME", previousHome.toRawUTF8(), 1); }

    bool isReady() const { return instance != nullptr && instance->isReady(); }

    juce::String previousHome;
    velmora::test::TemporaryFolder home{"velmora-lv2-home-"};
    Lv2TestHost::World world;
    const LilvPlugin* plugin = nullptr;
    std::unique_ptr<Lv2TestHost::Instance> instance;
};

// The URI under which a host sets and hears the parameter of that row.
inline std::string parameterUri (int index)
{
    return std::string (VELMORA_LV2_URI) + ":" + parameterTable[index].id.toStdString();
}

// The row of a parameter URI; -1 for none.
inline int parameterIndexOf (const std::string& uri)
{
    for (int index = 0; index < parameterCount; ++index)
        if (parameterUri (index) == uri)
            return index;
    return -1;
}

// Every parameter's value as the plug-in holds it, in the parameter's own range, by row:
// read from the state it stores (the framework's text: the block's byte count, a dot and
// the block in base 64), as a host saving its session keeps it. The plug-in tells a host
// nothing about its values on its output; empty when it stores no readable state.
inline std::map<int, float> heldValues (Lv2TestHost::Instance& instance)
{
    const std::string stateKey = std::string (VELMORA_LV2_URI) + ":StateString";
    std::map<int, float> values;

    for (const auto& property : instance.storeProperties())
    {
        if (property.key != stateKey)
            continue;

        juce::MemoryBlock block;
        if (!block.fromBase64Encoding (juce::String (property.value.c_str())))
            return {};

        const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        const auto* program = state != nullptr ? state->getChildByName ("Program") : nullptr;
        if (program == nullptr)
            return {};

        for (auto* parameter : program->getChildWithTagNameIterator ("Parameter"))
        {
            const auto id = parameter->getStringAttribute ("ID");
            for (int index = 0; index < parameterCount; ++index)
                if (parameterTable[index].id == id)
                    values[index] =
                        denormaliseParameterValue (id, (float) parameter->getDoubleAttribute ("Value"));
        }
    }

    return values;
}
