#pragma once

// A state-variable filter with damping and input gain fixed at 1: the amplifier's tone
// stack mixes its low and band outputs into the signal. Single precision throughout.
class SimpleStateVariableFilter
{
public:
    explicit SimpleStateVariableFilter (float sampleRate);

    // Coefficient f = invSampleRate * hz * 4 (a linear mapping, not 2 sin(pi f / fs)).
    void setFrequency (float hz);

    // Zeroes low, band and high; the frequency stays.
    void clear();

    // One step; the owner reads the new low, band or high afterwards.
    void process (float x)
    {
        low = low + band * frequencyCoefficient;
        high = x - low - band;
        band = band + high * frequencyCoefficient;
    }

    float getLow() const { return low; }
    float getBand() const { return band; }
    float getHigh() const { return high; }
    float getInvSampleRate() const { return invSampleRate; }
    float getFrequencyCoefficient() const { return frequencyCoefficient; }

private:
    float low = 0.0f;
    float band = 0.0f;
    float high = 0.0f;
    float invSampleRate;
    float frequencyCoefficient = 0.0f;
};
