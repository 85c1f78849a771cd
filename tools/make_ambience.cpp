// make_ambience: synthesises the jungle ambience the program loops from start-up and encodes
// it with LAME into sounds/jungleNoise.mp3 (usage: make_ambience <output.mp3>).
// Every layer repeats with the loop's period, so the end joins the start without a seam;
// a fixed-seed generator makes the output the same bytes on every run.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int sampleRate = 44100;
constexpr int loopSeconds = 40;
constexpr int loopFrames = sampleRate * loopSeconds;
constexpr float twoPi = 6.28318530718f;
constexpr float peakLevel = 0.8f;  // headroom left for the encoder's overshoot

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
    void add(const std::vector<float>& signal, long start, float pan, float gain)
    {
        // Equal-power pan keeps a call equally loud wherever it sits.
        const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
        const float gainLeft = gain * std::cos(angle);
        const float gainRight = gain * std::sin(angle);
        for (size_t i = 0; i < signal.size(); ++i) {
            const size_t at = static_cast<size_t>((start + static_cast<long>(i)) % loopFrames);
            left[at] += gainLeft * signal[i];
            right[at] += gainRight * signal[i];
        }
    }
};

// A slow random curve through evenly spaced knots, periodic over the loop (Catmull-Rom).
class LoopCurve {
public:
    LoopCurve(Random& random, int knotCount, float low, float high)
    {
        for (int i = 0; i < knotCount; ++i)
            knots.push_back(random.range(low, high));
    }
    // Value at frame i of the loop.
    float at(long i) const
    {
        const int count = static_cast<int>(knots.size());
        const double position = static_cast<double>(i) * count / loopFrames;
        const int k = static_cast<int>(position);
        const float t = static_cast<float>(position - k);
        const float p0 = knots[(k - 1 + count) % count];
        const float p1 = knots[k % count];
        const float p2 = knots[(k + 1) % count];
        const float p3 = knots[(k + 2) % count];
        return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t +
                       (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t * t);
    }

private:
    std::vector<float> knots;
};

// Second-order filter (the usual audio biquad forms).
class Biquad {
public:
    static Biquad lowPass(float frequency, float q) { return make(frequency, q, 0); }
    static Biquad highPass(float frequency, float q) { return make(frequency, q, 1); }
    static Biquad bandPass(float frequency, float q) { return make(frequency, q, 2); }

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
    void processLoop(std::vector<float>& signal)
    {
        for (float x : signal)
            process(x);
        for (float& x : signal)
            x = process(x);
    }

private:
    static Biquad make(float frequency, float q, int kind)
    {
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

    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// White noise one loop long.
std::vector<float> noise(Random& random)
{
    std::vector<float> signal(loopFrames);
    for (float& x : signal)
        x = random.range(-1.0f, 1.0f);
    return signal;
}

// Scales a signal so that its root mean square is `level`.
void setRms(std::vector<float>& signal, float level)
{
    double sum = 0.0;
    for (float x : signal)
        sum += static_cast<double>(x) * x;
    const float rms = static_cast<float>(std::sqrt(sum / signal.size()));
    if (rms > 0.0f)
        for (float& x : signal)
            x *= level / rms;
}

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

// Encodes the loop as a joint-stereo VBR MP3. The LAME tag in the first frame records the
// encoder delay and padding, so gapless decoders give back exactly loopFrames frames.
bool encode(const LoopBuffer& mix, std::vector<unsigned char>& mp3)
{
    lame_global_flags* lame = lame_init();
    if (lame == nullptr)
        return false;
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_out_samplerate(lame, sampleRate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_VBR(lame, vbr_default);
    lame_set_VBR_q(lame, 2);
    lame_set_quality(lame, 2);
    lame_set_bWriteVbrTag(lame, 1);
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    constexpr int chunk = 8192;
    std::vector<unsigned char> buffer(chunk * 5 / 4 + 7200);
    bool ok = true;
    for (int start = 0; start < loopFrames && ok; start += chunk) {
        const int frames = std::min(chunk, loopFrames - start);
        const int bytes = lame_encode_buffer_ieee_float(lame, mix.left.data() + start, mix.right.data() + start,
                                                        frames, buffer.data(), static_cast<int>(buffer.size()));
        ok = bytes >= 0;
        if (ok)
            mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + bytes);
    }
    const int flushed = ok ? lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size())) : -1;
    ok = flushed >= 0;
    if (ok) {
        mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + flushed);
        // The first frame was a placeholder; now that the totals are known, write the real tag.
        const size_t tagBytes = lame_get_lametag_frame(lame, buffer.data(), buffer.size());
        ok = tagBytes > 0 && tagBytes <= mp3.size();
        if (ok)
            std::copy(buffer.begin(), buffer.begin() + tagBytes, mp3.begin());
    }
    lame_close(lame);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_ambience <output.mp3>\n");
        return 2;
    }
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

    std::vector<unsigned char> mp3;
    if (!encode(mix, mp3)) {
        fprintf(stderr, "make_ambience: LAME could not encode the ambience\n");
        return 1;
    }
    FILE* file = fopen(argv[1], "wb");
    if (file == nullptr || fwrite(mp3.data(), 1, mp3.size(), file) != mp3.size() || fclose(file) != 0) {
        fprintf(stderr, "make_ambience: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
