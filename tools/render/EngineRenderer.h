#pragma once

#include "RenderScript.h"

#include <filesystem>
#include <string>
#include <vector>

class ClaviEngine;

// Runs a render script through the string-model engine alone: one mono sample per engine
// sample, at the script's rate and reference pitch.
namespace EngineRenderer
{
// Applies one event of this mode to the engine, or (engine null) only checks it; false
// with "line N: ..." in error. Modes that keep the engine's commands call it for them.
bool applyEvent (ClaviEngine* engine, const RenderScript::Event& event, std::string& error);

// Checks every event's command and arguments before anything is rendered.
bool check (const RenderScript& script, std::string& error);

// Renders the whole script. The tuning cache file (or folder) may be empty: the engine
// then computes its tuning, which takes about a second.
bool render (const RenderScript& script, const std::filesystem::path& tuningFile, std::vector<float>& output,
             std::string& error);
} // namespace EngineRenderer
