#pragma once

#include <atomic>
#include <cmath>

/** The last gain stage of the output and the level the editor shows.

    It applies the smoothed "sld_Volume" value and follows the peak of the result. The
    step runs once per model sample on the audio thread; the target volume is written
    from whichever thread changes the parameter and the display peak is read by the
    editor's timer, each through a relaxed atomic, so no side ever waits for the other.
*/
class OutputLevelMeter
{
public:
    explicit OutputLevelMeter (float dspSampleRate) noexcept;

    /** Smooths the volume one step, follows the peak of (left, right) scaled by it and
        returns the volume to apply; the caller multiplies both channels by it. Audio thread. */
    float processSample (float left, float right) noexcept;

    /** The same step for `count` model samples, writing each one's volume into volumes;
        the display peak is published once, after the last. Audio thread. */
    void process (const float* left, const float* right, float* volumes, int count) noexcept;

    void setTargetVolume (float volume) noexcept { targetVolume.store (volume, std::memory_order_relaxed); }
    float getTargetVolume() const noexcept { return targetVolume.load (std::memory_order_relaxed); }

    /** The peak as of the last step. Any thread. */
    float getDisplayPeak() const noexcept { return displayPeak.load (std::memory_order_relaxed); }

    // Audio-thread state, for the processor and tests.
    float getSmoothedVolume() const noexcept { return smoothedVolume; }
    float getPeak() const noexcept { return peak; }
    float getPeakDecay() const noexcept { return peakDecay; }
    float getSampleRate() const noexcept { return sampleRate; }

private:
    static_assert (std::atomic<float>::is_always_lock_free);

    // One step on the smoothed volume and the peak, held in locals over several samples.
    float step (float& smoothed, float& followed, float left, float right) const noexcept
    {
        // The tiny offset keeps the smoothed value clear of denormals when the target is 0.
        smoothed = (smoothed + 0.000001f) * smoothing +
                   targetVolume.load (std::memory_order_relaxed) * smoothingInput;
        const auto volume = smoothed;

        const auto level = std::abs ((left * volume + right * volume) * 0.5f);

        if (level > followed)
            followed = level;
        else
            followed = (followed - level) * peakDecay + level;

        return volume;
    }

    std::atomic<float> targetVolume{1.0f};
    float smoothedVolume = 0.0f; // starts silent, so the output fades in in every new core
    float smoothing = 0.99f;
    float smoothingInput = 1.0f - 0.99f;
    float sampleRate;
    float peak = 0.0f;
    float peakDecay; // a peak falls to one hundredth in 5 seconds
    std::atomic<float> displayPeak{0.0f};
};
