#pragma once

// The five amplifier voicings. Each row sets the tone-stack frequency and the all-pass
// chain whose (fed-back) output is subtracted from the signal; the combination is what
// gives each type its colour. Indexed by amplifier type; the editor's type menu lists
// them in this order.
struct AmpTypeRow
{
    float filterFrequency;
    float allpassCoefficients[4];
    float feedback;
    float mix;
};

inline constexpr int ampTypeCount = 5;

inline constexpr AmpTypeRow AmpTypeTable[ampTypeCount] = {
    {2280.0f, {0.9873f, 1.0f, 0.4488f, 0.8141f}, 0.55f, 0.70f},     // "TWIN"
    {2700.0f, {0.9958f, 0.9527f, 0.26772f, 0.8582f}, 0.60f, 0.55f}, // "JCM"
    {1260.0f, {0.9873f, 0.8425f, 0.2992f, 0.9685f}, 0.60f, 0.85f},  // "AC"
    {2200.0f, {0.9927f, 0.1653f, 0.0472f, 0.9606f}, 0.65f, 0.56f},  // "RJC"
    {630.0f, {0.999f, 0.9291f, 0.8897f, 0.1889f}, 0.70f, 0.85f},    // "BASS"
};
