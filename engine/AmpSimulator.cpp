#include "AmpSimulator.h"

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
    if (!std::isfinite (overdrive))
        return;

    overdrive = std::clamp (overdrive, 0.0f, 1.0f);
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
    if (resetRequested.load (std::memory_order_relaxed) ||
        requestedType.load (std::memory_order_relaxed) != type)
        applyPendingChanges();

    const DriveGains gains = driveGains.load (std::memory_order_relaxed);

    // At drive 1 the saturation, make-up and smoother are skipped entirely, so a clean
    // setting is exactly linear.
    if (gains.drive > 1.0f)
    {
        const float a = gains.drive * x;
        // Rational approximation of tanh; unbounded for large a (about 7.37 at a = 66).
        const float y = ((a * a + 27.0f) * a) / (9.0f * a * a + 27.0f);
        const float c = smoothingCoefficient;
        smoothState1 = smoothState1 +
                       c * ((y * gains.makeup - smoothState1) + resonance * (smoothState1 - smoothState2));
        smoothState2 = smoothState2 + c * (smoothState1 - smoothState2);
        x = smoothState2;
    }

    x = x * 0.75f;

    // The band output enters twice, once with each band gain; the high output is unused.
    filter.process (x);
    x = lowGain * filter.getLow() + bandGain1 * filter.getBand() + bandGain2 * filter.getBand() + x;

    float u = x - feedback * feedbackState;
    for (int k = 0; k < 4; ++k)
    {
        const float m = allpassStates[k] - allpassCoefficients[k] * u;
        allpassStates[k] = allpassCoefficients[k] * m + u;
        u = m;
    }
    feedbackState = u;

    x = x - mix * u;
}
