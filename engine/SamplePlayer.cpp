#include "SamplePlayer.h"

#include "Velocity.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float octavesPerSemitone = 1.0f / 12.0f;
static_assert (octavesPerSemitone == 0.083333336f, "the factor the recordings were pitched with");
} // namespace

SamplePlayer::SamplePlayer (float rate, float pitch)
    : sampleRate (rate), rateRatio (48000.0f / rate), pitchRatio (pitch)
{
}

void SamplePlayer::start (const SampleZone& zone, int newNote, int velocity)
{
    // A recording needs two values to interpolate between.
    if (zone.data == nullptr || zone.length < 2)
        return;

    note = newNote;
    increment = std::pow (2.0f, (float) (newNote - zone.rootNote) * octavesPerSemitone) *
                ((zone.sampleRate / sampleRate) * pitchRatio);
    const float velocityScale = (float) velocity * perVelocityStep;
    gain = velocityScale * zone.gain;
    end = zone.length - 1;
    inverseLength = 1.0f / (float) (zone.length - 1);
    coefficient = std::clamp ((velocityScale * 0.987f + 0.003f) * rateRatio, 0.0001f, 0.9999f);
    position = 0.0f;
    data = zone.data;
}

float SamplePlayer::render()
{
    float s = 0.0f;
    if (data != nullptr && position < (float) end)
    {
        const int i = (int) position;
        s = ((data[i + 1] - data[i]) * (position - (float) i) + data[i]) * gain;
        position += increment;
    }
    else
    {
        data = nullptr;
    }

    s = s * (1.0f - inverseLength * position);

    // The tiny offset keeps the states clear of denormals once the voice is silent.
    state1 = state1 + coefficient * (s + 0.00000001f - state1);
    state2 = state2 + coefficient * (state1 - state2);
    return state2;
}
