#pragma once

// One-line fixtures for the string-model tests: a temporary folder, a crafted tuning
// cache (so no test but one pays for a real rebuild), an engine built on it.

#include "ClaviEngine.h"
#include "common/TemporaryFolder.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <algorithm>
#include <cmath>
#include <string>

namespace engine_test
{
using TemporaryFolder = velmora::test::TemporaryFolder;

// The adjustments a real rebuild finds at 44,100 Hz and A = 440 (0.1 Hz steps), so
// crafted engines play in tune.
inline float realisticAdjust (int i)
{
    static const float adjust[60] = {
        5.3f,  6.0f,  6.8f,  7.7f,  8.7f,  8.5f,  9.7f,  11.0f, 10.6f, 12.0f, 12.5f, 11.8f,
        10.9f, 12.3f, 13.9f, 15.8f, 17.9f, 15.7f, 17.7f, 20.0f, 22.7f, 25.7f, 29.2f, 14.8f,
        16.7f, 18.8f, 21.4f, 24.0f, 27.1f, 30.8f, 34.6f, 26.9f, 30.1f, 34.0f, 38.9f, 43.8f,
        16.7f, 18.9f, 21.2f, 23.9f, 26.9f, 30.5f, 34.0f, 38.4f, 43.4f, 49.2f, 56.5f, 63.8f,
        32.8f, 36.6f, 40.8f, 46.8f, 52.3f, 57.8f, 66.2f, 58.3f, 62.2f, 68.9f, 77.9f, 82.7f,
    };
    return adjust[i];
}

// Cache contents an engine of this pitch accepts.
inline TuningData craftedTuning (float referencePitch)
{
    float notes[128];
    ClaviEngine::computeNoteFrequencies (referencePitch, notes);
    TuningData data;
    data.referencePitch = referencePitch;
    for (int i = 0; i < 60; ++i)
    {
        data.target[i] = notes[29 + i];
        data.adjust[i] = realisticAdjust (i);
        data.reached[i] = notes[29 + i] + 0.01f;
    }
    return data;
}

// Writes a crafted cache for this rate and pitch into `folder`; returns the base path
// ("ClaviTuning.bin") to give the engine.
inline std::filesystem::path writeCraftedCache (const std::filesystem::path& folder, float sampleRate,
                                                float referencePitch = 440.0f)
{
    const auto base = folder / "ClaviTuning.bin";
    craftedTuning (referencePitch).writeTo (TuningData::fileForRate (base, sampleRate));
    return base;
}

// An engine tuned from a crafted cache; never rebuilds.
inline std::unique_ptr<ClaviEngine> makeEngine (float sampleRate = 44100.0f, float referencePitch = 440.0f)
{
    TemporaryFolder folder;
    auto engine = std::make_unique<ClaviEngine> (sampleRate, referencePitch,
                                                 writeCraftedCache (folder.path, sampleRate, referencePitch));
    if (!engine->tuningLoadedFromFile)
        throw std::runtime_error ("crafted tuning cache was not accepted");
    return engine;
}

inline float render (ClaviEngine& engine, int samples)
{
    float peak = 0.0f;
    for (int n = 0; n < samples; ++n)
    {
        const float v = engine.renderSample();
        peak = std::max (peak, std::abs (v));
    }
    return peak;
}
} // namespace engine_test
