#include "ChainRenderer.h"

#include "ClaviEngine.h"
#include "ScopedFlushDenormals.h"
#include "EffectChain.h"
#include "EngineRenderer.h"

#include <functional>
#include <map>

namespace
{
using Setter = std::function<void (EffectChain&, float)>;

// Settings that take a number, in the units of the effect's own setter.
const std::map<std::string, Setter>& numberSettings()
{
    static const std::map<std::string, Setter> settings = {
        {"wah.mode", [] (EffectChain& c, float v) { c.wah.setMode ((int) v); }},
        {"wah.rate", [] (EffectChain& c, float v) { c.wah.setRate (v); }},
        {"wah.sensitivity", [] (EffectChain& c, float v) { c.wah.setSensitivity (v); }},
        {"wah.pedal", [] (EffectChain& c, float v) { c.wah.setPedal (v); }},
        {"phaser.rate", [] (EffectChain& c, float v) { c.phaser.setRate (v); }},
        {"phaser.depth", [] (EffectChain& c, float v) { c.phaser.setDepth (v); }},
        {"amp.drive", [] (EffectChain& c, float v) { c.amp.setDrive (v); }},
        {"delay.level", [] (EffectChain& c, float v) { c.delay.setLevel (v); }},
        {"delay.time", [] (EffectChain& c, float v) { c.delay.setTime (v); }},
        {"delay.feedback", [] (EffectChain& c, float v) { c.delay.setFeedback (v); }},
        {"delay.spread", [] (EffectChain& c, float v) { c.delay.setSpread (v); }},
        {"reverb.wet", [] (EffectChain& c, float v) { c.reverb.setWetLevel (v); }},
        {"reverb.feedback", [] (EffectChain& c, float v) { c.reverb.setFeedback (v); }},
        {"reverb.damping", [] (EffectChain& c, float v) { c.reverb.setDamping (v); }},
        {"reverb.size", [] (EffectChain& c, float v) { c.reverb.setSize (v); }},
        {"pickupFeedback", [] (EffectChain& c, float v) { c.pickupFeedback = v; }},
    };
    return settings;
}

// Settings that go through the click-free switcher.
const std::map<std::string, ClickFreeSwitcher::ActionKind>& switchSettings()
{
    static const std::map<std::string, ClickFreeSwitcher::ActionKind> settings = {
        {"wah", ClickFreeSwitcher::wahEnabled},
        {"phaser", ClickFreeSwitcher::phaserEnabled},
        {"amp", ClickFreeSwitcher::ampEnabled},
        {"amp.type", ClickFreeSwitcher::ampType},
    };
    return settings;
}

// Applies one event to the engine and the chain, or (both null) only checks it.
bool apply (ClaviEngine* engine, EffectChain* chain, const RenderScript::Event& event, std::string& error)
{
    const auto& args = event.arguments;
    const auto fail = [&] (const std::string& reason)
    {
        error = "line " + std::to_string (event.line) + ": " + event.command + ": " + reason;
        return false;
    };

    if (event.command == "clear")
    {
        if (args.size() != 1 ||
            (args[0] != "wah" && args[0] != "amp" && args[0] != "delay" && args[0] != "reverb"))
            return fail ("expected: clear wah|amp|delay|reverb");
        if (chain != nullptr)
        {
            if (args[0] == "wah")
                chain->wah.reset();
            else if (args[0] == "amp")
                chain->amp.reset();
            else if (args[0] == "delay")
                chain->delay.clear();
            else
                chain->reverb.clear();
        }
        return true;
    }

    if (event.command == "set" && args.size() == 2)
    {
        const auto setting = numberSettings().find (args[0]);
        if (setting != numberSettings().end())
        {
            float value = 0.0f;
            if (!RenderScript::readNumber (args[1], value))
                return fail ("expected a number for " + args[0]);
            if (chain != nullptr)
                setting->second (*chain, value);
            return true;
        }

        const auto switched = switchSettings().find (args[0]);
        if (switched != switchSettings().end())
        {
            float value = 0.0f;
            bool on = false;
            if (switched->second == ClickFreeSwitcher::ampType)
            {
                if (!RenderScript::readNumber (args[1], value))
                    return fail ("expected a number for " + args[0]);
            }
            else if (RenderScript::readSwitch (args[1], on))
            {
                value = on ? 1.0f : 0.0f;
            }
            else
            {
                return fail ("expected on/off for " + args[0]);
            }
            if (chain != nullptr)
            {
                // At sample 0 a switch is the initial state: no fade before the first sound.
                if (event.at == 0)
                    chain->applySwitchAction (switched->second, value);
                else
                    chain->postSwitch (switched->second, value);
            }
            return true;
        }
    }

    return EngineRenderer::applyEvent (engine, event, error);
}
} // namespace

bool ChainRenderer::check (const RenderScript& script, std::string& error)
{
    for (const auto& event : script.events)
        if (!apply (nullptr, nullptr, event, error))
            return false;
    return true;
}

bool ChainRenderer::render (const RenderScript& script, const std::filesystem::path& tuningFile,
                            std::vector<float>& left, std::vector<float>& right, std::string& error)
{
    if (!check (script, error))
        return false;

    ClaviEngine engine (script.sampleRate, script.referencePitch, tuningFile);
    EffectChain chain (script.sampleRate);
    const long long total = script.samplesToRender();
    left.assign ((std::size_t) total, 0.0f);
    right.assign ((std::size_t) total, 0.0f);
    // The engine's own mode, set once for the whole render (the tuning above keeps the
    // caller's, as the instrument's retune does).
    const ScopedFlushDenormals flushDenormals;
    std::size_t next = 0;
    for (long long n = 0; n < total; ++n)
    {
        while (next < script.events.size() && script.events[next].at <= n)
            apply (&engine, &chain, script.events[next++], error);
        chain.process (engine.renderSample(), &engine, left[(std::size_t) n], right[(std::size_t) n]);
    }
    return true;
}
