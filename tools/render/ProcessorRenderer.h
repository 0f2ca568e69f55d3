#pragma once

#include "RenderScript.h"

#include <filesystem>
#include <string>
#include <vector>

// Runs a render script through the whole instrument: MIDI bytes at host sample positions
// go into processBlock in blocks of a chosen size at a chosen host rate, exactly as a host
// drives the plug-in, and the stereo output is collected. Parameter, program and global
// settings commands act between blocks, as the editor would on the message thread.
namespace ProcessorRenderer
{
struct Options
{
    int blockSize = 512;
    // Holds the instrument's files (bank, ".globals", tuning cache). Empty: a temporary
    // folder, removed afterwards, so the user's own settings are never touched.
    std::filesystem::path settingsFolder;
    // A tuning cache file or folder to start from and keep the cache in; may be empty.
    std::filesystem::path tuningCache;
};

// Checks every event's command and arguments before anything is rendered.
bool check (const RenderScript& script, std::string& error);

// The script's rate is the host rate; positions and length count host samples. A script
// pitch other than the instrument's setting becomes its "GlobalTuning" (whole Hz,
// 430..450) before the first block.
bool render (const RenderScript& script, const Options& options, std::vector<float>& left,
             std::vector<float>& right, std::string& error);

} // namespace ProcessorRenderer
