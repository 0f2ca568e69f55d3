#include "EngineRenderer.h"

#include "ClaviEngine.h"
#include "ScopedFlushDenormals.h"

#include <map>

namespace
{
using FloatSetter = void (ClaviEngine::*) (float);
using BoolSetter = void (ClaviEngine::*) (bool);

const std::map<std::string, FloatSetter>& floatSettings()
{
    static const std::map<std::string, FloatSetter> settings = {
        {"damper", &ClaviEngine::setDamper},
        {"stringQuality", &ClaviEngine::setStringQuality},
        {"hammerTipsHardness", &ClaviEngine::setHammerTipsHardness},
        {"releaseLength", &ClaviEngine::setReleaseLength},
        {"woodNoise", &ClaviEngine::setWoodNoise},
        {"bridgePickupPosition", &ClaviEngine::setBridgePickupPosition},
        {"neckPickupPosition", &ClaviEngine::setNeckPickupPosition},
        {"feedbackInput", &ClaviEngine::processFeedbackInput},
    };
    return settings;
}

const std::map<std::string, BoolSetter>& switchSettings()
{
    static const std::map<std::string, BoolSetter> settings = {
        {"brilliant", &ClaviEngine::setBrilliant},     {"treble", &ClaviEngine::setTreble},
        {"medium", &ClaviEngine::setMedium},           {"soft", &ClaviEngine::setSoft},
        {"pickupAB", &ClaviEngine::setPickupSwitchAB}, {"pickupCD", &ClaviEngine::setPickupSwitchCD},
    };
    return settings;
}

} // namespace

bool EngineRenderer::applyEvent (ClaviEngine* engine, const RenderScript::Event& event, std::string& error)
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
                (engine->*(f->second)) (a);
        }
        else if (s != switchSettings().end())
        {
            if (!RenderScript::readSwitch (args[1], on))
                return fail ("expected on/off for " + args[0]);
            if (engine)
                (engine->*(s->second)) (on);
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
        if (!applyEvent (nullptr, event, error))
            return false;
    return true;
}

bool EngineRenderer::render (const RenderScript& script, const std::filesystem::path& tuningFile,
                             std::vector<float>& output, std::string& error)
{
    if (!check (script, error))
        return false;

    ClaviEngine engine (script.sampleRate, script.referencePitch, tuningFile);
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
