#pragma once

#include "RenderScript.h"

#include <filesystem>
#include <string>
#include <vector>

// Runs a render script through the instrument core's engine and effect chain, without
// its output volume (InstrumentCore::renderChainSample): the engine's commands plus the
// effect settings, into stereo.
namespace ChainRenderer
{
// Checks every event's command and arguments before anything is rendered.
bool check (const RenderScript& script, std::string& error);

// Renders the whole script; see EngineRenderer::render for the tuning cache.
bool render (const RenderScript& script, const std::filesystem::path& tuningFile, std::vector<float>& left,
             std::vector<float>& right, std::string& error);
} // namespace ChainRenderer
