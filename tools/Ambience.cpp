// The jungle ambience: each of the five layers synthesised from noise, filters and tones and
// added into the loop, then the mix normalised (see the header).
#include "Ambience.h"

#include <algorithm>
#include <cmath>

namespace tovrin_tools {

namespace {

// Leaves in gusts of wind: a broad hiss that swells and fades, with a crackle of leaves
// that flutters faster while a gust is strong. Left and right are separate trees.
void addLeaves(LoopBuffer& mix, Random& random)
{
    const LoopCurve gust(random, 16, 0.1f, 1.0f);
    for (int side = 0; side < 2; ++side) {
        std::vector<float> hiss = noise(random);
        Biquad::highPass(500.0f, 0.7f).processLoop(hiss);
        Biquad::lowPass(4500.0f, 0.7f).processLoop(hiss);
        setRms(hiss, 1.0f);

        std::vector<float> crackle = noise(random);
        Biquad::highPass(2000.0f, 0.7f).processLoop(crackle);
        Biquad::lowPass(7000.0f, 0.7f).processLoop(crackle);
        setRms(crackle, 1.0f);
        std::vector<float> flutter = noise(random);
        Biquad::lowPass(14.0f, 0.7f).processLoop(flutter);
        setRms(flutter, 1.0f);

        // Each side lags the other a little, as a gust crosses the clearing.
        const long lag = side * sampleRate * 3 / 4;
        std::vector<float>& out = side == 0 ? mix.left : mix.right;
        for (long i = 0; i < loopFrames; ++i) {
            const float g = gust.at(i + lag);
            const float strength = g * g;
            const float leaves = std::max(0.0f, flutter[i] - 0.6f + 0.8f * strength);
            out[i] += 0.025f * strength * hiss[i] + 0.02f * leaves * strength * crackle[i];
        }
    }
}

// The far forest: a soft low rumble that gives the scene depth.
void addDistance(LoopBuffer& mix, Random& random)
{
    for (std::vector<float>* out : {&mix.left, &mix.right}) {
        std::vector<float> rumble = noise(random);
        Biquad::lowPass(250.0f, 0.7f).processLoop(rumble);
        Biquad::highPass(40.0f, 0.7f).processLoop(rumble);
        setRms(rumble, 0.02f);
        for (long i = 0; i < loopFrames; ++i)
            (*out)[i] += rumble[i];
    }
}

// A cicada chorus: a narrow band of noise buzzing at about 100 Hz that rises and falls in waves.
void addCicadas(LoopBuffer& mix, Random& random)
{
    const LoopCurve swell(random, 5, -0.6f, 1.0f);
    for (int side = 0; side < 2; ++side) {
        std::vector<float> band = noise(random);
        Biquad::bandPass(side == 0 ? 4600.0f : 5100.0f, 6.0f).processLoop(band);
        setRms(band, 1.0f);
        // Whole cycles per loop keep the buzz continuous across the seam.
        const long buzz = side == 0 ? 96 : 103;
        std::vector<float>& out = side == 0 ? mix.left : mix.right;
        for (long i = 0; i < loopFrames; ++i) {
            const float level = std::max(0.0f, swell.at(i + side * sampleRate));
            // The phase is taken modulo one second in whole numbers: a float angle this large would be noise.
            const float pulse = 0.55f + 0.45f * std::sin(twoPi * ((buzz * i) % sampleRate) / sampleRate);
            out[i] += 0.035f * level * level * pulse * band[i];
        }
    }
}

// Crickets: each chirps a few short tone pulses at its own pitch, rate and place.
void addCrickets(LoopBuffer& mix, Random& random)
{
    struct Cricket {
        float pitch, chirpSeconds, pan, gain;
        int pulses;
    };
    const Cricket crickets[] = {
        {4300.0f, 0.71f, -0.7f, 0.040f, 3},
        {4900.0f, 0.93f, 0.5f, 0.030f, 4},
        {3800.0f, 1.37f, 0.1f, 0.020f, 3},
    };
    const long pulseFrames = sampleRate * 18 / 1000;
    const long pulseStep = sampleRate * 34 / 1000;
    for (const Cricket& c : crickets) {
        // A whole number of chirps per loop, so the rhythm runs on across the seam.
        const int chirps = static_cast<int>(std::lround(loopSeconds / c.chirpSeconds));
        const LoopCurve mood(random, 7, -0.3f, 1.0f);
        std::vector<float> pulse(pulseFrames);
        for (long i = 0; i < pulseFrames; ++i) {
            const float envelope = std::sin(3.14159265f * i / pulseFrames);
            pulse[i] = envelope * envelope * std::sin(twoPi * c.pitch * i / sampleRate);
        }
        for (int k = 0; k < chirps; ++k) {
            const long start = static_cast<long>(static_cast<double>(k) * loopFrames / chirps) +
                               static_cast<long>(random.range(0.0f, 0.04f) * sampleRate);
            const float level = std::max(0.0f, mood.at(start));
            if (level <= 0.0f)
                continue;
            for (int p = 0; p < c.pulses; ++p)
                mix.add(pulse, start + p * pulseStep, c.pan, c.gain * level);
        }
    }
}

// Appends a tone gliding from one pitch to another with a soft attack and release.
void glide(std::vector<float>& call, float from, float to, float seconds, float vibrato, float& phase)
{
    const long frames = static_cast<long>(seconds * sampleRate);
    for (long i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / frames;
        const float pitch = from + (to - from) * t + vibrato * std::sin(twoPi * 7.0f * i / sampleRate);
        phase += twoPi * pitch / sampleRate;
        const float envelope = std::min(1.0f, std::min(t, 1.0f - t) * 8.0f);
        call.push_back(envelope * (std::sin(phase) + 0.15f * std::sin(2.0f * phase)));
    }
}

// Appends silence.
void pause(std::vector<float>& call, float seconds)
{
    call.insert(call.end(), static_cast<size_t>(seconds * sampleRate), 0.0f);
}

// One call of a distant bird of the given kind.
std::vector<float> birdCall(int kind, Random& random)
{
    std::vector<float> call;
    float phase = 0.0f;
    const float shift = random.range(0.92f, 1.08f);
    switch (kind) {
    case 0:  // whistler: two to four rising and falling whistles
        for (int n = 2 + static_cast<int>(random.uniform() * 3); n > 0; --n) {
            glide(call, 1900.0f * shift, 2700.0f * shift, 0.14f, 40.0f, phase);
            glide(call, 2700.0f * shift, 2200.0f * shift, 0.09f, 20.0f, phase);
            pause(call, random.range(0.08f, 0.2f));
        }
        break;
    case 1:  // dove: hoo-hoo, hoooo
        glide(call, 520.0f * shift, 480.0f * shift, 0.25f, 3.0f, phase);
        pause(call, 0.12f);
        glide(call, 540.0f * shift, 470.0f * shift, 0.25f, 3.0f, phase);
        pause(call, 0.18f);
        glide(call, 560.0f * shift, 440.0f * shift, 0.6f, 4.0f, phase);
        break;
    case 2:  // trill: quick notes falling in pitch
        for (int n = 0; n < 22; ++n) {
            const float pitch = (3600.0f - 60.0f * n) * shift;
            glide(call, pitch, pitch * 0.93f, 0.028f, 0.0f, phase);
            pause(call, 0.014f);
        }
        break;
    default:  // parrot: one or two harsh squawks
        for (int n = 1 + static_cast<int>(random.uniform() * 2); n > 0; --n) {
            const long frames = static_cast<long>(0.16f * sampleRate);
            for (long i = 0; i < frames; ++i) {
                const float t = static_cast<float>(i) / frames;
                const float pitch = 1300.0f * shift * (1.0f + 0.3f * t);
                phase += twoPi * pitch / sampleRate;
                const float rasp = 3.0f * std::sin(twoPi * 310.0f * i / sampleRate);
                call.push_back(std::sin(std::min(t, 1.0f - t) * 3.14159265f) * std::sin(phase + rasp));
            }
            pause(call, 0.12f);
        }
        break;
    }
    // Distance takes the edge off: a gentle low-pass.
    Biquad soften = Biquad::lowPass(3800.0f, 0.7f);
    for (float& x : call)
        x = soften.process(x);
    return call;
}

// Distant birds calling from all around; each call echoes off the trees on the other side.
void addBirds(LoopBuffer& mix, Random& random)
{
    struct Species {
        int kind, calls;
        float gain;
    };
    const Species species[] = {{0, 7, 0.16f}, {1, 4, 0.14f}, {2, 4, 0.09f}, {3, 3, 0.07f}};
    for (const Species& s : species) {
        for (int k = 0; k < s.calls; ++k) {
            const std::vector<float> call = birdCall(s.kind, random);
            const long start = static_cast<long>((k + random.range(0.0f, 0.8f)) * loopFrames / s.calls);
            const float pan = random.range(-0.9f, 0.9f);
            const float gain = s.gain * random.range(0.5f, 1.0f);
            mix.add(call, start, pan, gain);
            mix.add(call, start + sampleRate * 23 / 100, -pan * 0.6f, gain * 0.22f);
            mix.add(call, start + sampleRate * 51 / 100, pan * 0.3f, gain * 0.10f);
        }
    }
}

// Scales the mix so its loudest sample sits at peakLevel.
void normalise(LoopBuffer& mix)
{
    float peak = 0.0f;
    for (size_t i = 0; i < mix.left.size(); ++i)
        peak = std::max({peak, std::fabs(mix.left[i]), std::fabs(mix.right[i])});
    if (peak > 0.0f) {
        for (size_t i = 0; i < mix.left.size(); ++i) {
            mix.left[i] *= peakLevel / peak;
            mix.right[i] *= peakLevel / peak;
        }
    }
}

} // namespace

LoopBuffer synthesiseAmbience()
{
    LoopBuffer mix;
    // One seed per layer: changing one layer leaves the others as they were.
    Random leavesRandom(0x1eaf5u), distanceRandom(0xd157u), cicadaRandom(0xc1cadau), cricketRandom(0xc41cu),
        birdRandom(0xb14du);
    addLeaves(mix, leavesRandom);
    addDistance(mix, distanceRandom);
    addCicadas(mix, cicadaRandom);
    addCrickets(mix, cricketRandom);
    addBirds(mix, birdRandom);
    normalise(mix);
    return mix;
}

} // namespace tovrin_tools
