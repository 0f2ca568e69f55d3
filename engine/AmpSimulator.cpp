#include "AmpSimulator.h"

#include "LimitedSetting.h"

#include <algorithm>
#include <cmath>

AmpSimulator::AmpSimulator (float sampleRate_)
    : sampleRate (sampleRate_),
      smoothingCoefficient (std::clamp (48000.0f / sampleRate_ * 0.45f, 0.0001f, 0.9999f)),
      resonance (0.3f / (1.0f - smoothingCoefficient) + 0.3f), filter (sampleRate_)
{
    applyType (0);
}

void AmpSimulator::setType (int newType)
{
    const int limited = std::clamp (newType, 0, ampTypeCount - 1);
    // Every change of the requested type clears the states, even when a later request
    // returns to the type in use before the audio thread saw the first one.
    if (requestedType.exchange (limited, std::memory_order_relaxed) != limited)
        resetRequested.store (true, std::memory_order_relaxed);
}

void AmpSimulator::setDrive (float overdrive)
{
    if (!limitFinite (overdrive, 0.0f, 1.0f))
        return;

    const float drive = 65.0f * overdrive * overdrive + 1.0f;
    const float makeup = (overdrive + 0.5f) / (drive * 0.5f);
    driveGains.store (DriveGains{drive, makeup}, std::memory_order_relaxed);
}

void AmpSimulator::reset()
{
    resetRequested.store (true, std::memory_order_relaxed);
}

void AmpSimulator::applyPendingChanges()
{
    if (resetRequested.load (std::memory_order_relaxed))
    {
        resetRequested.store (false, std::memory_order_relaxed);
        clearStates();
    }

    const int wanted = requestedType.load (std::memory_order_relaxed);
    if (wanted != type)
        applyType (wanted);
}

void AmpSimulator::applyType (int newType)
{
    type = newType;
    clearStates();

    const AmpTypeRow& row = AmpTypeTable[newType];
    filter.setFrequency (row.filterFrequency);
    for (int k = 0; k < 4; ++k)
        allpassCoefficients[k] = row.allpassCoefficients[k];
    feedback = row.feedback;
    mix = row.mix;
}

void AmpSimulator::clearStates()
{
    filter.clear();
    feedbackState = 0.0f;
    for (float& state : allpassStates)
        state = 0.0f;
    smoothState1 = 0.0f;
    smoothState2 = 0.0f;
}

void AmpSimulator::processMono (float& x)
{
    Run run (*this);
    x = run.process (x);
    run.finish();
}

AmpSimulator::Run::Run (AmpSimulator& a) : Run (a, a.beginRun()) {}

AmpSimulator::Run::Run (AmpSimulator& a, DriveGains gains)
    : amp (a), drive (gains.drive), makeup (gains.makeup), lowGain (a.lowGain), bandGain1 (a.bandGain1),
      bandGain2 (a.bandGain2), feedback (a.feedback), mix (a.mix),
      smoothingCoefficient (a.smoothingCoefficient), resonance (a.resonance),
      feedbackState (a.feedbackState), allpassStates{a.allpassStates[0], a.allpassStates[1],
                                                     a.allpassStates[2], a.allpassStates[3]},
      allpassCoefficients{a.allpassCoefficients[0], a.allpassCoefficients[1], a.allpassCoefficients[2],
                          a.allpassCoefficients[3]},
      smoothState1 (a.smoothState1), smoothState2 (a.smoothState2), filter (a.filter)
{
}

// Applies what was requested since the last sample and takes the drive and its make-up
// gain together.
AmpSimulator::DriveGains AmpSimulator::beginRun()
{
    if (resetRequested.load (std::memory_order_relaxed) ||
        requestedType.load (std::memory_order_relaxed) != type)
        applyPendingChanges();
    return driveGains.load (std::memory_order_relaxed);
}

void AmpSimulator::Run::finish()
{
    amp.feedbackState = feedbackState;
    for (int k = 0; k < 4; ++k)
        amp.allpassStates[k] = allpassStates[k];
    amp.smoothState1 = smoothState1;
    amp.smoothState2 = smoothState2;
    amp.filter = filter;
}
