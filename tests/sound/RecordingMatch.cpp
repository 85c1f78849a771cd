// Matching a sound server's recording against the looping ambience. A busy machine starves the
// player now and then: the server plays silence (an underrun) and the sound resumes later, so one
// alignment for the whole recording breaks at every gap. The recording is therefore cut at its
// silent windows and each stretch is aligned on its own; the stretches must keep the loop's order.
#include "RecordingMatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tovrin_test {
namespace {

constexpr double windowSeconds = 0.05;   // loudness envelope step: short enough to show a dropout
constexpr int phases = 5;                // the loop's envelope is taken every fifth of a window
constexpr double silentDbfs = -60.0;     // a window (or a recording) below this level is silence
constexpr double leastCorrelation = 0.8; // a stretch follows the loop at this envelope correlation
constexpr double shortestStretch = 1.0;  // seconds: shorter stretches are too short to tell apart
constexpr double leastMatchedShare = 0.75;
constexpr double orderSlack = 0.25;      // seconds a stretch may start off where the last one ended

// Mean-square level in dB of `count` interleaved samples from `first` on, wrapping round.
double windowLevel(const std::vector<double>& energySums, size_t first, size_t count)
{
    const size_t total = energySums.size() - 1;
    double energy = 0;
    if (first + count <= total) {
        energy = energySums[first + count] - energySums[first];
    } else {
        energy = energySums[total] - energySums[first] + energySums[first + count - total];
    }
    return 10.0 * std::log10(std::max(energy, 0.0) / double(count) + 1e-12);
}

std::vector<double> energyPrefix(const std::vector<float>& samples)
{
    std::vector<double> sums(samples.size() + 1, 0.0);
    for (size_t i = 0; i < samples.size(); ++i)
        sums[i + 1] = sums[i] + double(samples[i]) * samples[i];
    return sums;
}

double meanLevel(const std::vector<float>& samples)
{
    const std::vector<double> sums = energyPrefix(samples);
    return samples.empty() ? -120.0 : windowLevel(sums, 0, samples.size());
}

// Pearson correlation of heard[first, first + count) with the loop's fine envelope read from
// `start` on in steps of `phases`, wrapping round.
double correlation(const std::vector<double>& heard, size_t first, size_t count, const std::vector<double>& loop,
                   size_t start)
{
    double sumA = 0, sumB = 0, sumAA = 0, sumBB = 0, sumAB = 0;
    for (size_t i = 0; i < count; ++i) {
        const double a = heard[first + i];
        const double b = loop[(start + i * phases) % loop.size()];
        sumA += a;
        sumB += b;
        sumAA += a * a;
        sumBB += b * b;
        sumAB += a * b;
    }
    const double n = double(count);
    const double cov = sumAB - sumA * sumB / n;
    const double varA = sumAA - sumA * sumA / n;
    const double varB = sumBB - sumB * sumB / n;
    return varA > 0 && varB > 0 ? cov / std::sqrt(varA * varB) : 0.0;
}

} // namespace

RecordingMatch::RecordingMatch(const std::vector<float>& recording, int channels, long rate, const DecodedAudio& loop)
{
    const size_t window = size_t(double(rate) * windowSeconds) * size_t(channels);
    const size_t windows = window > 0 ? recording.size() / window : 0;
    seconds = double(windows) * windowSeconds;
    level = meanLevel(recording);
    loopLevel = meanLevel(loop.samples);
    if (windows == 0 || loop.frames() == 0)
        return;

    const std::vector<double> heardSums = energyPrefix(recording);
    std::vector<double> heard(windows);
    for (size_t w = 0; w < windows; ++w)
        heard[w] = windowLevel(heardSums, w * window, window);

    // The loop's envelope every fifth of a window, so that a stretch aligns to 10 ms.
    const std::vector<double> loopSums = energyPrefix(loop.samples);
    const size_t loopWindow = size_t(double(loop.rate) * windowSeconds) * size_t(loop.channels);
    const size_t hop = loopWindow / phases;
    std::vector<double> fine(loop.samples.size() / hop);
    for (size_t i = 0; i < fine.size(); ++i)
        fine[i] = windowLevel(loopSums, i * hop, loopWindow);
    const double fineSeconds = windowSeconds / phases;
    const double loopSeconds = double(fine.size()) * fineSeconds;

    // Stretches between silent windows, less a window at each side that a gap may have cut into.
    bool haveLast = false;
    double lastEndTime = 0, lastEndInLoop = 0;
    for (size_t w = 0; w < windows;) {
        if (heard[w] < silentDbfs) {
            gaps += w > 0 && heard[w - 1] >= silentDbfs;
            ++w;
            continue;
        }
        size_t end = w;
        while (end < windows && heard[end] >= silentDbfs)
            ++end;
        const size_t first = w == 0 ? w : w + 1;
        const size_t last = end == windows ? end : end - 1;
        w = end;
        if (last <= first || double(last - first) * windowSeconds < shortestStretch)
            continue;
        double best = -1;
        size_t bestStart = 0;
        for (size_t start = 0; start < fine.size(); ++start) {
            const double r = correlation(heard, first, last - first, fine, start);
            if (r > best) {
                best = r;
                bestStart = start;
            }
        }
        stretchR.push_back(best);
        if (best < leastCorrelation)
            continue;
        // In the loop's order: the sound resumes where it stopped (the server played silence
        // meanwhile) or as far on as the time that passed (the player skipped what it missed).
        const double startTime = double(first) * windowSeconds;
        const double startInLoop = double(bestStart) * fineSeconds;
        if (haveLast) {
            double advance = std::fmod(startInLoop - lastEndInLoop + loopSeconds, loopSeconds);
            if (advance > loopSeconds - orderSlack)
                advance -= loopSeconds;
            if (advance < -orderSlack || advance > startTime - lastEndTime + orderSlack)
                continue;
        } else {
            firstOffsetSeconds = startInLoop;
        }
        haveLast = true;
        const double length = double(last - first) * windowSeconds;
        lastEndTime = startTime + length;
        lastEndInLoop = std::fmod(startInLoop + length, loopSeconds);
        matchedSeconds += length;
    }
}

std::string RecordingMatch::failure() const
{
    char text[200];
    if (level < silentDbfs) {
        std::snprintf(text, sizeof text, "the recording is silent (%.1f dBFS)", level);
        return text;
    }
    if (matchedSeconds < leastMatchedShare * seconds) {
        std::snprintf(text, sizeof text,
                      "only %.1f of %.1f s follow the ambience in its order (at r >= %.1f in stretches of %.0f s "
                      "or more), less than %.0f %%",
                      matchedSeconds, seconds, leastCorrelation, shortestStretch, 100 * leastMatchedShare);
        return text;
    }
    return {};
}

std::string RecordingMatch::summary() const
{
    char text[200];
    std::snprintf(text, sizeof text,
                  "recording of %.1f s: level %.1f dBFS (decode %.1f dBFS); %d gaps; %.1f s follow the loop "
                  "from %.2f s on; stretch envelope r =",
                  seconds, level, loopLevel, gaps, matchedSeconds, firstOffsetSeconds);
    std::string line = text;
    for (double r : stretchR) {
        std::snprintf(text, sizeof text, " %.3f", r);
        line += text;
    }
    return line;
}

} // namespace tovrin_test
