// Automatic tuning of the strings and the tuning cache file.
//
// A string tuned to T sounds flat (its dispersion sections, fractional read and loss
// filter add delay), by a different amount on every string. The rebuild simulates each
// string struck by a bare envelope, measures its period by autocorrelation and raises its
// tuning in 0.1 Hz steps until it reaches T. That takes most of a second of computing
// (the strings are searched side by side on all cores), so the results are kept in a
// 724-byte cache file per sample rate, valid for one reference pitch.
#include "ClaviEngine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

bool ClaviEngine::isUsableTuning (const TuningData& data) const
{
    // A NaN pitch never matches.
    if (!(data.referencePitch == referencePitch))
        return false;

    const float nyquist = 0.5f * sampleRate;
    for (int i = 0; i < numStrings; ++i)
    {
        const float target = data.target[i];
        const float adjust = data.adjust[i];
        const float tuned = target + adjust;
        // Targets must be exactly this engine's note frequencies; the tuned frequency must
        // leave the string a delay of more than one sample.
        if (target != noteFrequency[soundingNote (i)] || !std::isfinite (adjust) || adjust < 0.0f ||
            !(tuned > 0.0f && tuned < nyquist))
            return false;
        // Reached is informative, but a rebuild only ever stores a positive frequency or
        // infinity (an estimate that found no period).
        if (!(data.reached[i] > 0.0f))
            return false;
    }
    return true;
}

void ClaviEngine::checkTuningDataFile()
{
    tuningLoadedFromFile = false;
    if (!tuningFilePath.empty())
    {
        TuningData loaded;
        if (loaded.readFrom (tuningFilePath) && isUsableTuning (loaded))
        {
            tuningData = loaded;
            for (int i = 0; i < numStrings; ++i)
            {
                const auto& row = StringDispersionTable[(std::size_t) i];
                strings[(std::size_t) i].tune (sampleRate, tuningData.target[i] + tuningData.adjust[i],
                                               row.stages, row.coefficient);
            }
            tuningLoadedFromFile = true;
            return;
        }
    }

    rebuildTuning (defaultTuningThreadCount());

    if (!tuningFilePath.empty() && !tuningAborted)
        tuningData.writeTo (tuningFilePath); // a failure only means the next engine rebuilds too
}

int ClaviEngine::defaultTuningThreadCount()
{
    // A small pool: beyond a handful of threads the few longest strings decide the time.
    const auto cores = (int) std::thread::hardware_concurrency();
    return std::clamp (cores, 1, 8);
}

// Each string's search touches only that string, its strike envelope and its three
// cache values, so the sixty searches run side by side on a small pool and the result is
// the same, to the bit, as one after another. The strings are handed out in key order,
// which is longest first: the low strings have the longest periods and correlations and
// take most of the time, so starting them first keeps one of them from being last.
void ClaviEngine::rebuildTuning (int threadCount)
{
    tuningData.referencePitch = referencePitch;
    tuningAborted = false;

    std::atomic<int> nextString{0};
    std::atomic<bool> aborted{false};

    auto tuneStrings = [this, &nextString, &aborted]
    {
        for (int i = nextString.fetch_add (1); i < numStrings; i = nextString.fetch_add (1))
        {
            if (aborted.load (std::memory_order_relaxed) || !tuneStringForCache (i))
            {
                aborted.store (true);
                return;
            }
        }
    };

    std::vector<std::thread> helpers;
    const int helperCount = std::clamp (threadCount, 1, numStrings) - 1;

    for (int t = 0; t < helperCount; ++t)
    {
        try
        {
            helpers.emplace_back (tuneStrings);
        }
        catch (const std::system_error&)
        {
            break; // no more threads to be had: the ones running (and this one) do the rest
        }
    }

    tuneStrings();

    for (auto& helper : helpers)
        helper.join();

    tuningAborted = aborted.load();
}

// False when the search was abandoned on request.
bool ClaviEngine::tuneStringForCache (int i)
{
    const double nyquist = 0.5 * (double) sampleRate;
    const auto& row = StringDispersionTable[(std::size_t) i];
    auto& string = strings[(std::size_t) i];
    auto& envelope = strikeEnvelopes[(std::size_t) i];

    const float target = noteFrequency[soundingNote (i)];
    const int minLag = (int) ((double) sampleRate / ((double) target * 1.1)) - 1;
    const int maxLag = (int) ((double) sampleRate / ((double) target * 0.7)) + 1;
    const int count = 2 * maxLag;
    std::vector<double> x ((std::size_t) std::max (count, 0));

    string.currentDelay = string.nominalDelay;
    string.setLossPole (i < firstTrebleString ? damperLow * 0.2f : damperHigh * 0.02f);
    const float loopGain = (float) i * loopGainStepPerString * 0.006f + 0.982f + 0.01f;
    envelope.attackStep = 1.0f / (0.0005f * sampleRate);
    envelope.releaseStep = 1.0f / ((float) (numStrings + 1 - i) * 0.00005f * sampleRate);

    float h = 0.0f;
    double reached = 0.0;
    while ((double) target > reached)
    {
        if (abortTuning != nullptr && abortTuning->load (std::memory_order_relaxed))
            return false;

        // Never tune past half the sample rate: the string needs a delay of more than
        // one sample. The adjustment stays at its last value.
        const float next = h + 0.1f;
        if ((double) target + (double) next >= nyquist)
            break;
        h = next;

        string.tune (sampleRate, target + h, row.stages, row.coefficient);
        string.loopGain = loopGain;
        envelope.peak = 1.0f;
        envelope.start();
        for (int k = 0; k < count; ++k)
            x[(std::size_t) k] = (double) string.process (envelope.stepStrike());
        string.clear();

        const double period = estimatePeriod (x.data(), count, minLag, maxLag);
        // No period found ends the search; reached is stored as infinity.
        reached = period > 0.0 && std::isfinite (period) ? (double) sampleRate / period : INFINITY;
    }

    tuningData.target[i] = target;
    tuningData.reached[i] = (float) reached;
    tuningData.adjust[i] = h;
    envelope = RampEnvelope();
    envelope.sampleRate = sampleRate;
    return true;
}

double ClaviEngine::estimatePeriod (const double* x, int count, int minLag, int maxLag)
{
    // Every lag examined, minLag - 1 to maxLag + 1, must leave at least one product.
    if (x == nullptr || count < 4)
        return 0.0;
    minLag = std::max (minLag, 1);
    maxLag = std::min (maxLag, count - 2);
    if (maxLag < minLag)
        return 0.0;

    std::vector<double> r ((std::size_t) maxLag + 2, 0.0);
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag)
    {
        double a = 0.0, b = 0.0, c = 0.0;
        for (int j = 0; j < count - lag; ++j)
        {
            a += x[j] * x[j];
            b += x[j + lag] * x[j + lag];
            c += x[j] * x[j + lag];
        }
        const double energy = a * b;
        r[(std::size_t) lag] = energy > 0.0 ? c / std::sqrt (energy) : 0.0;
    }

    int p = minLag;
    for (int lag = minLag + 1; lag <= maxLag; ++lag)
        if (r[(std::size_t) lag] > r[(std::size_t) p])
            p = lag;

    const double before = r[(std::size_t) p - 1], peak = r[(std::size_t) p], after = r[(std::size_t) p + 1];
    if (before > peak && after > peak)
        return 0.0;

    // Parabolic refinement of the peak.
    const double curvature = 2.0 * peak - before - after;
    double refined = (double) p + (after - before) * 0.5 / curvature;
    if (curvature == 0.0 || !std::isfinite (refined))
        refined = (double) p;

    // Guard against a multiple of the true period winning the search.
    for (int m = p / minLag; m >= 2; --m)
    {
        bool allCorrelate = true;
        for (int k = 1; k < m && allCorrelate; ++k)
        {
            const double position = (double) k * refined / (double) m + 0.5;
            const int index = position >= 0.0 && position < (double) maxLag + 2.0 ? (int) position : -1;
            allCorrelate = index >= 0 && r[(std::size_t) index] >= 0.9 * peak;
        }
        if (allCorrelate)
            return refined / (double) m;
    }
    return refined;
}
