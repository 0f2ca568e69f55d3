#pragma once

#include "RenderScript.h"

#include <filesystem>
#include <string>
#include <vector>

class ClaviEngineHandle;
struct SoundDrive;

// Runs a render script through the string-model engine alone: one mono sample per engine
// sample, at the script's rate and reference pitch.
namespace EngineRenderer
{
// What the engine's commands act on: an engine of the render's own, or the strings of
// an instrument core, through the core's functions.
class Commands
{
public:
    virtual ~Commands() = default;
    virtual void noteOn (int key, int velocity) = 0;
    virtual void noteOff (int key) = 0;
    virtual void allNotesOff() = 0;
    virtual void triggerSpecialSample() = 0;
    virtual void setPitchBend (float bend) = 0;
    virtual void setAftertouch (float pressure) = 0;
    // One of the engine's own settings (SoundDrive::engine), on above 0 for a switch.
    virtual void set (const SoundDrive& setting, float value) = 0;
};

// Applies one event of this mode, or (commands null) only checks it; false with
// "line N: ..." in error. Modes that keep the engine's commands call it for them.
bool applyEvent (Commands* commands, const RenderScript::Event& event, std::string& error);

// The same for an engine of the caller's own (null: only checks).
bool applyEvent (ClaviEngineHandle* engine, const RenderScript::Event& event, std::string& error);

// Checks every event's command and arguments before anything is rendered.
bool check (const RenderScript& script, std::string& error);

// Renders the whole script. The tuning cache file (or folder) may be empty: the engine
// then computes its tuning, which takes about a second.
bool render (const RenderScript& script, const std::filesystem::path& tuningFile, std::vector<float>& output,
             std::string& error);
} // namespace EngineRenderer
