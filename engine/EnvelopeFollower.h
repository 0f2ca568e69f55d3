#pragma once

// A peak follower with separate attack and release: each coefficient makes the value
// cover 99 % of a step in the given time. Audio thread only; it has no settings that
// change after construction.
class EnvelopeFollower
{
public:
    EnvelopeFollower (float sampleRate, float attackMs, float releaseMs, float initialValue);

    // One step towards a (a rectified level); returns the new, unlimited value.
    float process (float a)
    {
        input = a;
        if (a > value)
            value = a + (value - a) * attackCoefficient;
        else
            value = a + (value - a) * releaseCoefficient;
        return value;
    }

    float getValue() const { return value; }
    float getInput() const { return input; }
    float getAttackCoefficient() const { return attackCoefficient; }
    float getReleaseCoefficient() const { return releaseCoefficient; }

    // exp(ln(0.01) / (sampleRate * ms * 0.001)) in single precision.
    static float coefficientFor (float sampleRate, float ms);

private:
    float value;
    float input;
    float attackCoefficient;
    float releaseCoefficient;
};
