#include "EngineRenderer.h"

#include "ClaviEngineHandle.h"
#include "InstrumentCore.h"
#include "ScopedFlushDenormals.h"

#include <map>

namespace
{
using Handle = ClaviEngineHandle;

const std::map<std::string, SoundDrive>& floatSettings()
{
    static const std::map<std::string, SoundDrive> settings = {
        {"damper", SoundDrive::engine (&Handle::setDamper)},
        {"stringQuality", SoundDrive::engine (&Handle::setStringQuality)},
        {"hammerTipsHardness", SoundDrive::engine (&Handle::setHammerTipsHardness)},
        {"releaseLength", SoundDrive::engine (&Handle::setReleaseLength)},
        {"woodNoise", SoundDrive::engine (&Handle::setWoodNoise)},
        {"bridgePickupPosition", SoundDrive::engine (&Handle::setBridgePickupPosition)},
        {"neckPickupPosition", SoundDrive::engine (&Handle::setNeckPickupPosition)},
        {"feedbackInput", SoundDrive::engine (&Handle::processFeedbackInput)},
    };
    return settings;
}

const std::map<std::string, SoundDrive>& switchSettings()
{
    static const std::map<std::string, SoundDrive> settings = {
        {"brilliant", SoundDrive::engine (&Handle::setBrilliant)},
        {"treble", SoundDrive::engine (&Handle::setTreble)},
        {"medium", SoundDrive::engine (&Handle::setMedium)},
        {"soft", SoundDrive::engine (&Handle::setSoft)},
        {"pickupAB", SoundDrive::engine (&Handle::setPickupSwitchAB)},
        {"pickupCD", SoundDrive::engine (&Handle::setPickupSwitchCD)},
    };
    return settings;
}

// The commands straight into an engine.
class EngineCommands final : public EngineRenderer::Commands
{
public:
    explicit EngineCommands (Handle& target) : engine (target) {}

    void noteOn (int key, int velocity) override { engine.noteOn (key, velocity); }
    void noteOff (int key) override { engine.noteOff (key); }
    void allNotesOff() override { engine.allNotesOff(); }
    void triggerSpecialSample() override { engine.triggerSpecialSample(); }
    void setPitchBend (float bend) override { engine.setPitchBend (bend); }
    void setAftertouch (float pressure) override { engine.setAftertouch (pressure); }
    void set (const SoundDrive& setting, float value) override { (void) setting.writeEngine (engine, value); }

private:
    Handle& engine;
};
} // namespace

bool EngineRenderer::applyEvent (ClaviEngineHandle* engine, const RenderScript::Event& event,
                                 std::string& error)
{
    if (engine == nullptr)
        return applyEvent (static_cast<Commands*> (nullptr), event, error);
    EngineCommands commands (*engine);
    return applyEvent (&commands, event, error);
}

bool EngineRenderer::applyEvent (Commands* engine, const RenderScript::Event& event, std::string& error)
{
    const auto& args = event.arguments;
    const auto fail = [&] (const std::string& reason)
    {
        error = "line " + std::to_string (event.line) + ": " + event.command + ": " + reason;
        return false;
    };
    float a = 0.0f, b = 0.0f;
    const std::string& c = event.command;

    if (c == "noteon")
    {
        if (args.size() != 2 || !RenderScript::readNumber (args[0], a) ||
            !RenderScript::readNumber (args[1], b))
            return fail ("expected: noteon <key> <velocity>");
        if (engine)
            engine->noteOn ((int) a, (int) b);
    }
    else if (c == "noteoff")
    {
        if (args.size() != 1 || !RenderScript::readNumber (args[0], a))
            return fail ("expected: noteoff <key>");
        if (engine)
            engine->noteOff ((int) a);
    }
    else if (c == "alloff" || c == "special")
    {
        if (!args.empty())
            return fail ("takes no arguments");
        if (engine)
            c == "alloff" ? engine->allNotesOff() : engine->triggerSpecialSample();
    }
    else if (c == "bend" || c == "pressure")
    {
        if (args.size() != 1 || !RenderScript::readNumber (args[0], a))
            return fail ("expected one number");
        if (engine)
            c == "bend" ? engine->setPitchBend (a) : engine->setAftertouch (a);
    }
    else if (c == "set")
    {
        if (args.size() != 2)
            return fail ("expected: set <setting> <value>");
        const auto f = floatSettings().find (args[0]);
        const auto s = switchSettings().find (args[0]);
        bool on = false;
        if (f != floatSettings().end())
        {
            if (!RenderScript::readNumber (args[1], a))
                return fail ("expected a number for " + args[0]);
            if (engine)
                engine->set (f->second, a);
        }
        else if (s != switchSettings().end())
        {
            if (!RenderScript::readSwitch (args[1], on))
                return fail ("expected on/off for " + args[0]);
            if (engine)
                engine->set (s->second, on ? 1.0f : 0.0f);
        }
        else
        {
            return fail ("unknown setting '" + args[0] + "'");
        }
    }
    else
    {
        return fail ("unknown command");
    }
    return true;
}

bool EngineRenderer::check (const RenderScript& script, std::string& error)
{
    for (const auto& event : script.events)
        if (!applyEvent (static_cast<Commands*> (nullptr), event, error))
            return false;
    return true;
}

bool EngineRenderer::render (const RenderScript& script, const std::filesystem::path& tuningFile,
                             std::vector<float>& output, std::string& error)
{
    if (!check (script, error))
        return false;

    ClaviEngineHandle engine (script.sampleRate, script.referencePitch, tuningFile);
    const long long total = script.samplesToRender();
    output.assign ((std::size_t) total, 0.0f);
    // The engine's own mode, set once for the whole render (the tuning above keeps the
    // caller's, as the instrument's retune does).
    const ScopedFlushDenormals flushDenormals;
    std::size_t next = 0;
    for (long long n = 0; n < total; ++n)
    {
        while (next < script.events.size() && script.events[next].at <= n)
            applyEvent (&engine, script.events[next++], error);
        output[(std::size_t) n] = engine.renderSample();
    }
    return true;
}
