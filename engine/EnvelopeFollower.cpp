#include "EnvelopeFollower.h"

#include <cmath>

EnvelopeFollower::EnvelopeFollower (float sampleRate, float attackMs, float releaseMs, float initialValue)
    : value (initialValue), input (initialValue), attackCoefficient (coefficientFor (sampleRate, attackMs)),
      releaseCoefficient (coefficientFor (sampleRate, releaseMs))
{
}

float EnvelopeFollower::coefficientFor (float sampleRate, float ms)
{
    return std::exp (std::log (0.01f) / (sampleRate * ms * 0.001f));
}
