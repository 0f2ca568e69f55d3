#pragma once

#include "Lv2TestHost.h"
#include "ParameterTable.h"
#include "VelmoraAudioProcessor.h"
#include "common/TuningCacheSharing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The instrument's LV2 plug-in in the test host, as found on LV2_PATH, with its settings
// folder under the run's home starting from the run's tuning caches.
struct HostedPlugin
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;

    HostedPlugin()
    {
        velmora::test::provideTuningCache (VelmoraAudioProcessor::getDefaultSettingsFolder());
        plugin = world.findPlugin (VELMORA_LV2_URI);
        if (plugin != nullptr)
            instance = std::make_unique<Lv2TestHost::Instance> (world, *plugin, sampleRate, blockSize);
    }

    bool isReady() const { return instance != nullptr && instance->isReady(); }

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
