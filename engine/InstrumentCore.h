#pragma once

#include "AmpSimulatorHandle.h"
#include "ClaviEngineHandle.h"
#include "ClickFreeSwitcher.h"
#include "EffectPath.h"
#include "OutputLevelMeter.h"
#include "Phaser.h"
#include "StereoDelay.h"
#include "StereoReverb.h"
#include "WahFilterHandle.h"

#include <atomic>
#include <filesystem>
#include <memory>

class InstrumentCore;

// What one setting drives in the core, for a table of settings to name: an engine
// setter (those the retune thread also writes into a new engine before handing it over),
// a setter of the core in the sound's units, or a switch the click-free switcher applies
// at its silent point. A core setter may also take the control's own position (0..1),
// for one control that sets two things in different units.
struct SoundDrive
{
    using EngineNumber = void (ClaviEngineHandle::*) (float);
    using EngineSwitch = void (ClaviEngineHandle::*) (bool);
    using CoreSetter = void (InstrumentCore::*) (float);

    EngineNumber engineNumber = nullptr;
    EngineSwitch engineSwitch = nullptr; // on above 0
    CoreSetter setter = nullptr;
    CoreSetter positionSetter = nullptr;
    ClickFreeSwitcher::ActionKind switched = ClickFreeSwitcher::numActionKinds;
    // Set by the makers below: a table checks at compile time that each row was made by
    // one, where GCC with the sanitizers cannot compare member pointers.
    bool drives = false;

    static constexpr SoundDrive engine (EngineNumber setter)
    {
        return {setter, nullptr, nullptr, nullptr, ClickFreeSwitcher::numActionKinds, true};
    }
    static constexpr SoundDrive engine (EngineSwitch setter)
    {
        return {nullptr, setter, nullptr, nullptr, ClickFreeSwitcher::numActionKinds, true};
    }
    static constexpr SoundDrive core (CoreSetter setter, CoreSetter alsoGivenThePosition = nullptr)
    {
        return {nullptr, nullptr, setter, alsoGivenThePosition, ClickFreeSwitcher::numActionKinds, true};
    }
    static constexpr SoundDrive switchedBy (ClickFreeSwitcher::ActionKind kind)
    {
        return {nullptr, nullptr, nullptr, nullptr, kind, kind != ClickFreeSwitcher::numActionKinds};
    }

    constexpr bool drivesSomething() const noexcept { return drives; }

    // Writes an engine setting; false, and nothing written, for a setting of anything else.
    bool writeEngine (ClaviEngineHandle& target, float sound) const
    {
        if (engineNumber != nullptr)
            (target.*engineNumber) (sound);
        else if (engineSwitch != nullptr)
            (target.*engineSwitch) (sound > 0.0f);
        else
            return false;
        return true;
    }
};

// Everything that makes the instrument's sound from notes and settings, built whole for
// one model rate: the strings, the effect path, the click-free switcher (whose actions
// act on this core's own effects), the output volume and level meter and the pickup
// feedback gain. A rate change builds a new core rather than re-rating objects in place;
// a new core starts from its objects' own defaults until every setting is sent again.
// The processor, the render tool, the benchmarks and the tests all play through these
// functions; what the core holds others may only look at.
//
// Threads: the notes, resets, renders and setters are called on the audio thread, or
// where no block can run; the effects' own setters are safe from any thread (see each
// effect), the engine's are not. Building an engine takes long: exchangeEngine lets one
// built on another thread in and hands the old one back for disposal there.
class InstrumentCore : private ClickFreeSwitcher::Target
{
public:
    InstrumentCore (float sampleRate, float referencePitch, const std::filesystem::path& tuningFilePath);

    // The notes and the player's hands: keys as the strings number them (the processor
    // adds its octave shift), velocity 1 to 127; bend -0.5 to 0.5 around the centre;
    // pressure 0 to 1.
    void noteOn (int key, int velocity) { engine->noteOn (key, velocity); }
    void noteOff (int key) { engine->noteOff (key); }
    void allNotesOff() { engine->allNotesOff(); }
    void setPitchBend (float bend) { engine->setPitchBend (bend); }
    void setAftertouch (float pressure) { engine->setAftertouch (pressure); }
    void triggerSpecialSample() { engine->triggerSpecialSample(); }

    // The effect stages (EffectPath).
    enum class Stage
    {
        wah,
        phaser,
        amp,
        delay,
        reverb
    };

    // Every stage, in the order the sound passes them: its name (a script's), whether it
    // holds anything of the sound so far that clear() empties, and whether that rings on
    // once the strings stop (a tail, which the host's release silences). A new stage
    // gets a row here and a case in clear().
    struct StageRow
    {
        Stage stage;
        const char* name;
        bool holdsSound;
        bool ringsOn;
    };

    static constexpr StageRow stages[] = {
        {Stage::wah, "wah", true, false},      {Stage::phaser, "phaser", false, false},
        {Stage::amp, "amp", true, false},      {Stage::delay, "delay", true, true},
        {Stage::reverb, "reverb", true, true},
    };

    // Empties what a stage holds of the sound so far (the wah's and the amplifier's
    // filter states, the delay's and the reverb's lines) before its next sample; the
    // phaser holds nothing to empty, and its sweep runs on. Any thread.
    void clear (Stage stage);

    // Before another program plays: every note released and every stage that holds sound
    // emptied; the phaser's sweep runs on.
    void resetForProgramChange();

    // When the host releases its resources: every note released and the tails (the
    // stages whose sound rings on once the strings stop: delay and reverb) silent. The
    // wah, the phaser and the amplifier keep their states.
    void resetForRelease();

    // Puts `fresh` (built for this core's rate, off the audio thread) in place of the
    // engine and hands the old one back, for the caller to dispose of off the audio
    // thread. Never allocates or frees.
    [[nodiscard]] std::unique_ptr<ClaviEngineHandle>
    exchangeEngine (std::unique_ptr<ClaviEngineHandle> fresh) noexcept
    {
        engine.swap (fresh);
        return fresh;
    }

    // The strings' path (see ClaviEngine::useStringPath), for tests and benchmarks that
    // compare them; false, and no change, for one this processor cannot run. Not while
    // rendering.
    bool useStringPath (StringPath path) { return engine->engine->useStringPath (path); }
    bool useInstructionSet (InstructionSet set) { return engine->engine->useInstructionSet (set); }

    // One setting: the engine's or this core's setter with `sound` (what the setting's
    // curve makes of its control), or `sound` posted to the switcher; `position` is the
    // control's own 0..1 value.
    void apply (const SoundDrive& drive, float sound, float position)
    {
        if (drive.writeEngine (*engine, sound))
            return;
        if (drive.switched != ClickFreeSwitcher::numActionKinds)
            postSwitch (drive.switched, sound);
        if (drive.setter != nullptr)
            (this->*drive.setter) (sound);
        if (drive.positionSetter != nullptr)
            (this->*drive.positionSetter) (position);
    }

    // The settings of the effects and the output, in the units of the objects they set.
    void setVolume (float volume) { outputLevel->setTargetVolume (volume); }
    void setPickupFeedback (float gain) { feedbackGain.store (gain, std::memory_order_relaxed); }
    float getPickupFeedback() const noexcept { return feedbackGain.load (std::memory_order_relaxed); }
    void setWahMode (float mode) { wah->setMode (static_cast<int> (mode)); }
    void setWahType (float item) { setWahMode (item + 1.0f); } // the wah's modes count from 1
    void setWahRate (float hz) { wah->setRate (hz); }
    void setWahSensitivity (float x) { wah->setSensitivity (x); }
    void setWahPedal (float x) { wah->setPedal (x); }
    void setAmpDrive (float overdrive) { amp->setDrive (overdrive); }
    void setPhaserRate (float hz) { phaser->setRate (hz); }
    void setPhaserDepth (float depth) { phaser->setDepth (depth); }
    void setDelayLevel (float level) { delay->setLevel (level); }
    void setDelayTime (float share) { delay->setTime (share); }
    void setDelayFeedback (float gain) { delay->setFeedback (gain); }
    void setDelaySpread (float spread) { delay->setSpread (spread); }
    void setReverbLevel (float wet) { reverb->setWetLevel (wet); }
    void setReverbFeedback (float gain) { reverb->setFeedback (gain); }
    void setReverbDamping (float coefficient) { reverb->setDamping (coefficient); }
    void setReverbSize (float size) { reverb->setSize (size); }

    // A switch faded by the switcher: 50 ms hold, 50 ms out, applied at silence, 50 ms in.
    void postSwitch (ClickFreeSwitcher::ActionKind kind, float value) { switcher->post (kind, value); }

    // A switch applied at once: the switcher's action at its silent point, and an initial
    // state before any sound.
    void applySwitchAction (ClickFreeSwitcher::ActionKind kind, float value) override;

    // Renders `count` model samples into left and right: the engine through the effects
    // (with the pickup feedback), the output volume and level meter and the click-free
    // switch gain. The same to the bit as rendering one sample at a time
    // (EffectPath::process, OutputLevelMeter::processSample, ClickFreeSwitcher::process),
    // but in stretches: each stage runs over a stretch at once, and a stretch ends where
    // the switcher may run its actions, which change the effects. Audio thread.
    void render (float* left, float* right, int count);

    // One model sample of the effect chain alone, as the render tool's chain mode plays
    // it: `s` (any signal) through the effect path, the pickup feedback into the engine,
    // then the switch gain; the output volume and level meter are left out.
    void renderChainSample (float s, float& left, float& right)
    {
        const float fedBack = effects().process (s, getPickupFeedback(), left, right);
        engine->processFeedbackInput (fedBack);
        switcher->process();
        left = left * switcher->gain;
        right = right * switcher->gain;
    }

    // The same with the engine's own next sample as `s`.
    void renderChainSample (float& left, float& right)
    {
        renderChainSample (engine->renderSample(), left, right);
    }

    // The longest stretch render() takes at once.
    static constexpr int stretchLength = 256;

    // A stretch's worth of rows a caller may render into when it cannot render straight
    // into its own output (held samples, a missing channel).
    float* spareLeft() noexcept { return stretch->left; }
    float* spareRight() noexcept { return stretch->right; }

    // The output level meter's peak, for the logo. Any thread.
    float getDisplayPeak() const noexcept { return outputLevel->getDisplayPeak(); }

    // Looks at what the core holds, for the window and tests; while no block runs, but
    // for what each object's own atomics let other threads read.
    float getSampleRate() const noexcept { return sampleRate; }
    const ClaviEngine& getEngine() const noexcept { return *engine->engine; }
    const WahFilterHandle& getWah() const noexcept { return *wah; }
    const Phaser& getPhaser() const noexcept { return *phaser; }
    const AmpSimulatorHandle& getAmp() const noexcept { return *amp; }
    const StereoDelay& getDelay() const noexcept { return *delay; }
    const StereoReverb& getReverb() const noexcept { return *reverb; }
    const OutputLevelMeter& getOutputLevel() const noexcept { return *outputLevel; }
    const ClickFreeSwitcher& getSwitcher() const noexcept { return *switcher; }

private:
    // The effects as the block callback plays them.
    EffectPath effects() { return {*wah, *phaser, *amp, *delay, *reverb}; }

    float sampleRate;
    std::unique_ptr<ClaviEngineHandle> engine;
    std::unique_ptr<WahFilterHandle> wah;
    std::unique_ptr<Phaser> phaser;
    std::unique_ptr<AmpSimulatorHandle> amp;
    std::unique_ptr<StereoDelay> delay;
    std::unique_ptr<StereoReverb> reverb;
    std::unique_ptr<OutputLevelMeter> outputLevel;
    std::unique_ptr<ClickFreeSwitcher> switcher;

    std::atomic<float> feedbackGain{0.0f}; // the pickup feedback's, kept below unity by the path

    // Working rows for one stretch, allocated with the core.
    struct Stretch
    {
        float clipped[stretchLength];
        float volumes[stretchLength];
        float gains[stretchLength];
        float left[stretchLength];
        float right[stretchLength];
    };
    std::unique_ptr<Stretch> stretch;
};
