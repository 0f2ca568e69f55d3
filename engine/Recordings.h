#pragma once

// The two built-in recordings, mono float at 22,050 Hz. The values are generated from
// the WAV files in resources/recordings/ at build time.
namespace Recordings
{
constexpr float sampleRate = 22050.0f;
constexpr int woodNoiseLength = 43920;
constexpr int specialSampleLength = 4962;

extern const float woodNoise[woodNoiseLength];
extern const float specialSample[specialSampleLength];
} // namespace Recordings
