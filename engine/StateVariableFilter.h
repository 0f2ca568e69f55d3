#pragma once

// The state-variable filter shared by the string model and the wah. Its frequency
// coefficient is the linear approximation 4 x frequency / sampleRate (not
// 2 sin(pi f / fs)); the sound was voiced with it.
struct StateVariableFilter
{
    float invSampleRate = 0.0f;
    float f = 0.0f; // frequency coefficient
    float d = 1.0f; // damping
    float g = 1.0f; // input gain
    float low = 0.0f;
    float band = 0.0f;
    float high = 0.0f;
    float notch = 0.0f;

    explicit StateVariableFilter (float sampleRate);

    // f = invSampleRate x hz x 4.
    void setFrequency (float hz) { f = invSampleRate * hz * 4.0f; }

    // From q >= 0: d = sqrt(1 - (2/pi) atan(sqrt(q))), g = sqrt(d).
    void setResonance (float q);

    // One step; the owner reads the new low, band, high or notch.
    void process (float x)
    {
        low = low + f * band;
        high = x * g - low - d * band;
        band = band + f * high;
        notch = high + low;
    }

    void reset() { low = band = high = notch = 0.0f; }
};
