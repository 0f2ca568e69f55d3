#pragma once

// A linear attack/release envelope with two stepping rules: the strike rule lets the
// attack overshoot the peak and runs the release down to idle; the bend rule clamps at
// the peak and at zero and then rests.
struct RampEnvelope
{
    enum State
    {
        idle = 0,
        attack = 1,
        release = 2
    };

    int state = idle;
    float value = 0.0f;
    float sampleRate = 0.0f;
    float attackStep = 0.0f;
    float releaseStep = 0.0f;
    float peak = 1.0f;

    // The first step after start() yields exactly 0.
    void start()
    {
        value = -attackStep;
        state = attack;
    }

    // Strike rule: attack overshoots (not clamped); the release sample that goes to or
    // below zero is still returned as computed.
    float stepStrike()
    {
        if (state == attack)
        {
            value += attackStep;
            if (value >= peak)
                state = release;
        }
        else if (state == release)
        {
            value -= releaseStep;
            if (value <= 0.0f)
                state = idle;
        }
        else
        {
            value = 0.0f;
        }
        return value;
    }

    // Bend rule: clamps at the peak and at zero, then rests there (idle keeps the value).
    float stepBend()
    {
        if (state == attack)
        {
            value += attackStep;
            if (value >= peak)
            {
                value = peak;
                state = idle;
            }
        }
        else if (state == release)
        {
            value -= releaseStep;
            if (value <= 0.0f)
            {
                value = 0.0f;
                state = idle;
            }
        }
        return value;
    }
};
