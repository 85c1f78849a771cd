// Building blocks of the jungle ambience (make_ambience): the loop's format, a fixed-seed random
// generator, a stereo loop buffer that wraps at its end, slow periodic curves, biquad filters and
// white noise. Everything repeats with the loop's period, so the loop joins without a seam.
#pragma once

#include <cstdint>
#include <vector>

namespace tovrin_tools {

constexpr int sampleRate = 44100;
constexpr int loopSeconds = 40;
constexpr int loopFrames = sampleRate * loopSeconds;
constexpr float twoPi = 6.28318530718f;

// Small, fully specified random generator (xorshift32): the same numbers on every platform.
class Random {
public:
    explicit Random(std::uint32_t seed) : state(seed) {}
    // Uniform in [0, 1).
    float uniform()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    // Uniform in [low, high).
    float range(float low, float high) { return low + (high - low) * uniform(); }

private:
    std::uint32_t state;
};

// A stereo buffer one loop long; everything written past its end wraps to the start.
struct LoopBuffer {
    std::vector<float> left = std::vector<float>(loopFrames, 0.0f);
    std::vector<float> right = std::vector<float>(loopFrames, 0.0f);

    // Adds a mono signal at `start` with a pan in [-1 (left), 1 (right)] and a gain.
    void add(const std::vector<float>& signal, long start, float pan, float gain);
};

// A slow random curve through evenly spaced knots, periodic over the loop (Catmull-Rom).
class LoopCurve {
public:
    // knotCount knots drawn from random, uniform in [low, high).
    LoopCurve(Random& random, int knotCount, float low, float high);
    // Value at frame i of the loop.
    float at(long i) const;

private:
    std::vector<float> knots;
};

// Second-order filter (the usual audio biquad forms).
class Biquad {
public:
    static Biquad lowPass(float frequency, float q) { return make(frequency, q, 0); }
    static Biquad highPass(float frequency, float q) { return make(frequency, q, 1); }
    static Biquad bandPass(float frequency, float q) { return make(frequency, q, 2); }

    // The next output for input x.
    float process(float x)
    {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    // Filters a loop in place as if it had been playing forever: a first pass settles the state
    // on the loop's own end, so the filtered end flows into the filtered start.
    void processLoop(std::vector<float>& signal);

private:
    // kind 0 low-pass, 1 high-pass, 2 band-pass.
    static Biquad make(float frequency, float q, int kind);

    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// White noise one loop long.
std::vector<float> noise(Random& random);

// Scales a signal so that its root mean square is `level`.
void setRms(std::vector<float>& signal, float level);

} // namespace tovrin_tools
