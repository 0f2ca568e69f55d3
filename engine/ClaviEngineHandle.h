#pragma once

#include "ClaviEngine.h"

#include <filesystem>
#include <memory>

// The holder through which the processor owns the engine. Replacing the engine (new
// sample rate or reference pitch) means building a new handle off the audio thread and
// swapping it in; the handle's operations forward one to one and have the engine's
// threading rules (audio thread, nothing allocated, no locks).
class ClaviEngineHandle
{
public:
    // May take a fifth of a second or more when the tuning cache has to be rebuilt: never
    // call it on the audio thread.
    // abortTuning: see ClaviEngine.
    ClaviEngineHandle (float sampleRate, float referencePitch, const std::filesystem::path& tuningFile,
                       const std::atomic<bool>* abortTuning = nullptr)
        : engine (std::make_unique<ClaviEngine> (sampleRate, referencePitch, tuningFile, abortTuning))
    {
    }

    void noteOn (int key, int velocity) { engine->noteOn (key, velocity); }
    void noteOff (int key) { engine->noteOff (key); }
    void allNotesOff() { engine->allNotesOff(); }
    float renderSample() { return engine->renderSample(); }

    void setPitchBend (float bend) { engine->setPitchBend (bend); }
    void setAftertouch (float pressure) { engine->setAftertouch (pressure); }
    void setDamper (float x) { engine->setDamper (x); }
    void setStringQuality (float x) { engine->setStringQuality (x); }
    void setHammerTipsHardness (float x) { engine->setHammerTipsHardness (x); }
    void setReleaseLength (float x) { engine->setReleaseLength (x); }
    void setWoodNoise (float x) { engine->setWoodNoise (x); }
    void setBridgePickupPosition (float x) { engine->setBridgePickupPosition (x); }
    void setNeckPickupPosition (float x) { engine->setNeckPickupPosition (x); }
    void setBrilliant (bool on) { engine->setBrilliant (on); }
    void setTreble (bool on) { engine->setTreble (on); }
    void setMedium (bool on) { engine->setMedium (on); }
    void setSoft (bool on) { engine->setSoft (on); }
    void setPickupSwitchAB (bool on) { engine->setPickupSwitchAB (on); }
    void setPickupSwitchCD (bool on) { engine->setPickupSwitchCD (on); }
    void processFeedbackInput (float x) { engine->processFeedbackInput (x); }
    void triggerSpecialSample() { engine->triggerSpecialSample(); }

    std::unique_ptr<ClaviEngine> engine;
};
