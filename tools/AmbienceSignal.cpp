// Building blocks of the jungle ambience: the wrapping loop buffer, periodic curves, biquad
// filter design and noise (see the header).
#include "AmbienceSignal.h"

#include <cmath>

namespace tovrin_tools {

void LoopBuffer::add(const std::vector<float>& signal, long start, float pan, float gain)
{
    // Equal-power pan keeps a call equally loud wherever it sits.
    const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
    const float gainLeft = gain * std::cos(angle);
    const float gainRight = gain * std::sin(angle);
    for (size_t i = 0; i < signal.size(); ++i) {
        // A signal running past the end continues at the start: with start at loopFrames - 10,
        // sample 15 lands at frame 5.
        const size_t at = static_cast<size_t>((start + static_cast<long>(i)) % loopFrames);
        left[at] += gainLeft * signal[i];
        right[at] += gainRight * signal[i];
    }
}

LoopCurve::LoopCurve(Random& random, int knotCount, float low, float high)
{
    for (int i = 0; i < knotCount; ++i)
        knots.push_back(random.range(low, high));
}

float LoopCurve::at(long i) const
{
    const int count = static_cast<int>(knots.size());
    // The loop maps onto the knots: with 5 knots, the middle frame gives position 2.5, so k is 2
    // and t is 0.5.
    const double position = static_cast<double>(i) * count / loopFrames;
    const int k = static_cast<int>(position);
    const float t = static_cast<float>(position - k);
    // Every knot index is taken modulo count, so k = 0 reaches back to the last knot and frames
    // past the loop's end wrap around.
    const float p0 = knots[(k - 1 + count) % count];
    const float p1 = knots[k % count];
    const float p2 = knots[(k + 1) % count];
    const float p3 = knots[(k + 2) % count];
    // The segment passes through p1 at t = 0 and through p2 at t = 1.
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t * t);
}

void Biquad::processLoop(std::vector<float>& signal)
{
    // The output of this first pass is discarded; only the filter state it leaves behind is kept.
    for (float x : signal)
        process(x);
    for (float& x : signal)
        x = process(x);
}

Biquad Biquad::make(float frequency, float q, int kind)
{
    // w is the frequency in radians per sample, and every coefficient is divided by a0 so that
    // process needs no leading term.
    const float w = twoPi * frequency / sampleRate;
    const float alpha = std::sin(w) / (2.0f * q);
    const float c = std::cos(w);
    Biquad f;
    const float a0 = 1.0f + alpha;
    if (kind == 0) {
        f.b0 = (1.0f - c) * 0.5f / a0;
        f.b1 = (1.0f - c) / a0;
        f.b2 = f.b0;
    } else if (kind == 1) {
        f.b0 = (1.0f + c) * 0.5f / a0;
        f.b1 = -(1.0f + c) / a0;
        f.b2 = f.b0;
    } else {
        f.b0 = alpha / a0;
        f.b1 = 0.0f;
        f.b2 = -alpha / a0;
    }
    f.a1 = -2.0f * c / a0;
    f.a2 = (1.0f - alpha) / a0;
    return f;
}

std::vector<float> noise(Random& random)
{
    std::vector<float> signal(loopFrames);
    for (float& x : signal)
        x = random.range(-1.0f, 1.0f);
    return signal;
}

void setRms(std::vector<float>& signal, float level)
{
    double sum = 0.0;
    for (float x : signal)
        sum += static_cast<double>(x) * x;
    const float rms = static_cast<float>(std::sqrt(sum / signal.size()));
    // A silent signal is left as it is rather than scaled by an infinite factor.
    if (rms > 0.0f)
        for (float& x : signal)
            x *= level / rms;
}

} // namespace tovrin_tools
