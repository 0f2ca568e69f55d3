/*
 * Renders a script through the instrument core's effect chain into left and right float buffers,
 * one value per sample. Every event is first run with a null core, which only checks it, so a
 * script with one bad line fails before a core is built. Events named clear, the numeric settings
 * and the switched settings are handled here. Every other event goes to the engine renderer's
 * applyEvent, which plays its commands on the core through the CoreCommands adapter.
 */
#include "ChainRenderer.h"

#include "InstrumentCore.h"
#include "ScopedFlushDenormals.h"
#include "EngineRenderer.h"

#include <map>
#include <string>

namespace
{
// Settings that take a number, in the units of the effect's own setter: the script's
// names for the instrument core's setters.
const std::map<std::string, SoundDrive::CoreSetter>& numberSettings()
{
    // Built once on first call and shared afterwards; each value is a member-function pointer that
    // apply calls on the core with ->*.
    static const std::map<std::string, SoundDrive::CoreSetter> settings = {
        {"wah.mode", &InstrumentCore::setWahMode},
        {"wah.rate", &InstrumentCore::setWahRate},
        {"wah.sensitivity", &InstrumentCore::setWahSensitivity},
        {"wah.pedal", &InstrumentCore::setWahPedal},
        {"phaser.rate", &InstrumentCore::setPhaserRate},
        {"phaser.depth", &InstrumentCore::setPhaserDepth},
        {"amp.drive", &InstrumentCore::setAmpDrive},
        {"delay.level", &InstrumentCore::setDelayLevel},
        {"delay.time", &InstrumentCore::setDelayTime},
        {"delay.feedback", &InstrumentCore::setDelayFeedback},
        {"delay.spread", &InstrumentCore::setDelaySpread},
        {"reverb.wet", &InstrumentCore::setReverbLevel},
        {"reverb.feedback", &InstrumentCore::setReverbFeedback},
        {"reverb.damping", &InstrumentCore::setReverbDamping},
        {"reverb.size", &InstrumentCore::setReverbSize},
        {"pickupFeedback", &InstrumentCore::setPickupFeedback},
    };
    return settings;
}

// Settings that go through the click-free switcher.
const std::map<std::string, ClickFreeSwitcher::ActionKind>& switchSettings()
{
    // Of these, only amp.type takes a number; the others take on/off, read by
    // RenderScript::readSwitch.
    static const std::map<std::string, ClickFreeSwitcher::ActionKind> settings = {
        {"wah", ClickFreeSwitcher::wahEnabled},
        {"phaser", ClickFreeSwitcher::phaserEnabled},
        {"amp", ClickFreeSwitcher::ampEnabled},
        {"amp.type", ClickFreeSwitcher::ampType},
    };
    return settings;
}

// The engine's commands, played through the core.
class CoreCommands final : public EngineRenderer::Commands
{
public:
    // Holds only a reference, so it must not outlive the core; render builds a fresh one for each
    // event.
    explicit CoreCommands (InstrumentCore& target) : core (target) {}

    void noteOn (int key, int velocity) override { core.noteOn (key, velocity); }
    void noteOff (int key) override { core.noteOff (key); }
    void allNotesOff() override { core.allNotesOff(); }
    void triggerSpecialSample() override { core.triggerSpecialSample(); }
    void setPitchBend (float bend) override { core.setPitchBend (bend); }
    void setAftertouch (float pressure) override { core.setAftertouch (pressure); }
    void set (const SoundDrive& setting, float value) override { core.apply (setting, value, value); }

private:
    InstrumentCore& core;
};

// The stages a script may clear, by name.
bool findClearableStage (const std::string& name, InstrumentCore::Stage& found)
{
    // Only stages marked holdsSound can be cleared; a name that matches a stage without holdsSound
    // is treated as unknown.
    for (const auto& row : InstrumentCore::stages)
        if (row.holdsSound && name == row.name)
        {
            found = row.stage;
            return true;
        }
    return false;
}

std::string clearUsage()
{
    std::string usage;
    for (const auto& row : InstrumentCore::stages)
        if (row.holdsSound)
            usage += (usage.empty() ? "" : "|") + std::string (row.name);
    // Built from the same table as findClearableStage, so the message always lists exactly the
    // names that are accepted, for example "expected: clear a|b".
    return "expected: clear " + usage;
}

// Applies one event to the core, or (null) only checks it.
bool apply (InstrumentCore* core, const RenderScript::Event& event, std::string& error)
{
    const auto& args = event.arguments;
    const auto fail = [&] (const std::string& reason)
    {
        error = "line " + std::to_string (event.line) + ": " + event.command + ": " + reason;
        return false;
    };

    if (event.command == "clear")
    {
        // Only a starting value; findClearableStage overwrites it whenever the name is accepted.
        auto stage = InstrumentCore::Stage::wah;
        if (args.size() != 1 || !findClearableStage (args[0], stage))
            return fail (clearUsage());
        if (core != nullptr)
            core->clear (stage);
        return true;
    }

    // A set with another argument count or an unknown name is not rejected here: it falls through
    // to the engine renderer, which either handles it or reports it.
    if (event.command == "set" && args.size() == 2)
    {
        const auto setting = numberSettings().find (args[0]);
        if (setting != numberSettings().end())
        {
            float value = 0.0f;
            if (!RenderScript::readNumber (args[1], value))
                return fail ("expected a number for " + args[0]);
            if (core != nullptr)
                (core->*(setting->second)) (value);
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
            if (core != nullptr)
            {
                // At sample 0 a switch is the initial state: no fade before the first sound.
                if (event.at == 0)
                    core->applySwitchAction (switched->second, value);
                else
                    core->postSwitch (switched->second, value);
            }
            return true;
        }
    }

    // Checking mode: the cast gives the null argument the Commands pointer type, so applyEvent
    // only validates the event.
    if (core == nullptr)
        return EngineRenderer::applyEvent (static_cast<EngineRenderer::Commands*> (nullptr), event, error);
    CoreCommands commands (*core);
    return EngineRenderer::applyEvent (&commands, event, error);
}
} // namespace

bool ChainRenderer::check (const RenderScript& script, std::string& error)
{
    // Stops at the first bad event, leaving its line number and reason in error.
    for (const auto& event : script.events)
        if (!apply (nullptr, event, error))
            return false;
    return true;
}

bool ChainRenderer::render (const RenderScript& script, const std::filesystem::path& tuningFile,
                            std::vector<float>& left, std::vector<float>& right, std::string& error)
{
    // Checking first means no core is built and neither buffer is touched when the script is bad.
    if (!check (script, error))
        return false;

    InstrumentCore core (script.sampleRate, script.referencePitch, tuningFile);
    const long long total = script.samplesToRender();
    // Both buffers are zero-filled to the full length, for example 44,100 values each when the
    // script asks for 44,100 samples.
    left.assign ((std::size_t) total, 0.0f);
    right.assign ((std::size_t) total, 0.0f);
    // The engine's own mode, set once for the whole render (the tuning above keeps the
    // caller's, as the instrument's retune does).
    const ScopedFlushDenormals flushDenormals;
    // Events are taken in their stored order. An event at time 0 is applied before sample 0, and
    // one at 100 before sample 100. An event stored after a later one waits until that one is
    // reached.
    std::size_t next = 0;
    for (long long n = 0; n < total; ++n)
    {
        while (next < script.events.size() && script.events[next].at <= n)
            apply (&core, script.events[next++], error);
        core.renderChainSample (left[(std::size_t) n], right[(std::size_t) n]);
    }
    // Events whose time is at or beyond the total are never applied.
    return true;
}
