// TOggData: the equaliser, the automatic gain control and skipping leading
// silence.
//
// The equaliser works in the frequency domain: a 256-point FFT of the stereo
// block (left as the real part, right as the imaginary part). Each hop of 64
// frames is transformed with the 256 frames around it (96 before, 96 after;
// indexes outside the block repeat its edge frame), weighted by the raised
// cosine 0.5 + 0.5 cos((i - 128) pi / 256); after the inverse transform the
// weight is divided out again and the hop's 64 central frames are kept. Bin
// k and its mirror 256 - k take band gain round(k x 255 / 128), the same gain
// on both, which keeps left and right apart. Gains move toward their targets
// once per hop by 64 frames' worth of their step.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

#include "sound/OggDataLib.h"
#include "sound/uWaveLoader.h"

namespace vek {
namespace {

constexpr int kN = 256;
constexpr int kHop = 64;
// A 256-frame window minus the 64-frame hop leaves 96 frames on each side.
constexpr int kLead = (kN - kHop) / 2;  // 96 frames before the hop

struct FftTables {
    std::complex<float> twiddle[kN / 2];
    float window[kN];
    float inverseWindow[kN];
    // Bit-reversed 8-bit indexes, since 256 = 2^8, used to reorder the input before the
    // butterflies.
    int bitReverse[kN];
    // Maps each FFT bin to a band. Bins past 128 use their mirror 256 - k.
    int binBand[kN];
    FftTables() {
        const double pi = std::acos(-1.0);
        for (int i = 0; i < kN / 2; ++i)
            twiddle[i] = std::complex<float>(static_cast<float>(std::cos(-2 * pi * i / kN)),
                                             static_cast<float>(std::sin(-2 * pi * i / kN)));
        for (int i = 0; i < kN; ++i) {
            // The weight runs from 0.5 at the edges to 1.0 at index 128, so it is never zero and
            // its inverse is always finite.
            const double w = 0.5 + 0.5 * std::cos((i - 128) * pi / 256);
            window[i] = static_cast<float>(w);
            inverseWindow[i] = static_cast<float>(1.0 / w);
            int r = 0;
            for (int b = 0; b < 8; ++b)
                if (i & (1 << b)) r |= 1 << (7 - b);
            bitReverse[i] = r;
            // Example: bin 1 gives round(1.99) = 2, bin 64 gives round(127.5) = 128, and bins 128
            // and 192 give 255 and 128.
            const int k = i <= kN / 2 ? i : kN - i;
            binBand[i] = static_cast<int>(std::lround(k * 255.0 / 128.0));
        }
    }
};

const FftTables& Tables() {
    // Built once on first use. C++ makes this initialisation thread-safe.
    static const FftTables tables;
    return tables;
}

// In-place radix-2 FFT; `inverse` conjugates the twiddles (no scaling).
void Fft(std::complex<float>* a, bool inverse) {
    const FftTables& t = Tables();
    for (int i = 0; i < kN; ++i)
        if (i < t.bitReverse[i]) std::swap(a[i], a[t.bitReverse[i]]);
    for (int len = 2; len <= kN; len <<= 1) {
        // `step` strides the 128-entry twiddle table. For len 2 it is 128, so only twiddle[0] is
        // used; for len 256 it is 1.
        const int step = kN / len;
        for (int i = 0; i < kN; i += len) {
            for (int j = 0; j < len / 2; ++j) {
                std::complex<float> w = t.twiddle[j * step];
                if (inverse) w = std::conj(w);
                const std::complex<float> u = a[i + j];
                const std::complex<float> v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
            }
        }
    }
}

// Cubic Hermite curve through control gains, sampled for every band.
void Curve(const double* g, int count, float* targets) {
    for (int i = 0; i < kBands; ++i) {
        // Spreads bands 0..255 over the control points 0..count-1. With 4 points, band 255 falls
        // at x = 3.
        const double x = static_cast<double>(i) * (count - 1) / 255.0;
        // The last band is kept in the final segment, with t = 1, so it lands exactly on the last
        // control gain instead of reading past it.
        const int seg = std::min(static_cast<int>(x), count - 2);
        const double t = x - seg;
        // Neighbours before the first point or after the last repeat the edge gain.
        auto at = [&](int j) { return g[std::clamp(j, 0, count - 1)]; };
        const double p0 = at(seg - 1), p1 = at(seg), p2 = at(seg + 1), p3 = at(seg + 2);
        double m1 = p2 - p0, m2 = p3 - p1;
        // On a flat segment the tangents are quartered, so the curve strays less from the shared
        // level between the two points.
        if (p1 == p2) {
            m1 /= 4;
            m2 /= 4;
        }
        const double t2 = t * t, t3 = t2 * t;
        const double v = (2 * t3 - 3 * t2 + 1) * p1 + (t3 - 2 * t2 + t) * m1 + (-2 * t3 + 3 * t2) * p2 + (t3 - t2) * m2;
        // Negative values become 0. SetBandGain then clamps anything above 16.
        targets[i] = static_cast<float>(std::max(v, 0.0));
    }
}

// NaN or infinity becomes unity gain. Other values are clamped to 0..16.
float SafeGain(double g) { return std::isfinite(g) ? static_cast<float>(std::clamp(g, 0.0, 16.0)) : 1.0f; }

}  // namespace

void TOggData::SetBandGain(int band, double fadeSeconds, double gain) {
    if (band < 0 || band >= kBands) return;
    std::lock_guard<std::mutex> guard(lock_);
    const auto b = static_cast<size_t>(band);
    bandTarget_[b] = SafeGain(gain);
    // The negated test also treats a NaN fade as immediate.
    if (!(fadeSeconds >= 0.001)) {
        band_[b] = bandTarget_[b];
        bandStep_[b] = 0;
    } else {
        // The step is per output frame. The fade is capped at 86400 seconds so the divisor stays
        // bounded.
        bandStep_[b] = static_cast<float>((bandTarget_[b] - static_cast<double>(band_[b])) /
                                          (std::min(fadeSeconds, 86400.0) * kOutputRate));
    }
}

void TOggData::SetCurve4(double fadeSeconds, const double g[4]) {
    float targets[kBands];
    Curve(g, 4, targets);
    // Each band takes the lock separately, so a block may be decoded between two bands' updates.
    for (int i = 0; i < kBands; ++i) SetBandGain(i, fadeSeconds, targets[i]);
}

void TOggData::SetCurve8(double fadeSeconds, const double g[8]) {
    float targets[kBands];
    Curve(g, 8, targets);
    for (int i = 0; i < kBands; ++i) SetBandGain(i, fadeSeconds, targets[i]);
}

bool TOggData::EqualiserNeeded() const {
    double off = 0;
    // Counts both current and target deviations, so a fade back to unity keeps running until every
    // band arrives.
    for (int i = 0; i < kBands; ++i)
        off += std::fabs(band_[static_cast<size_t>(i)] - 1.0) + std::fabs(bandTarget_[static_cast<size_t>(i)] - 1.0);
    return off > 0.01;
}

void TOggData::ApplyEqualiser(int16_t* samples, size_t frames) {
    const FftTables& t = Tables();
    // The input is copied because each hop reads 96 frames past its own output, and those frames
    // would already have been rewritten in place.
    const std::vector<int16_t> in(samples, samples + frames * 2);
    std::complex<float> a[kN];
    const auto last = static_cast<int64_t>(frames) - 1;
    for (size_t hop = 0; hop < frames; hop += kHop) {
        for (int i = 0; i < kN; ++i) {
            // Indexes before the block or after its last frame repeat the edge frame.
            const auto f = static_cast<size_t>(std::clamp<int64_t>(static_cast<int64_t>(hop) - kLead + i, 0, last));
            a[i] = std::complex<float>(in[f * 2] * t.window[i], in[f * 2 + 1] * t.window[i]);
        }
        Fft(a, false);
        // The same real gain scales a bin and its mirror, which keeps the left and right channels
        // packed in the real and imaginary parts separable.
        for (int k = 0; k < kN; ++k) a[k] *= band_[static_cast<size_t>(t.binBand[k])];
        Fft(a, true);
        const size_t n = std::min<size_t>(kHop, frames - hop);
        for (size_t j = 0; j < n; ++j) {
            const int i = kLead + static_cast<int>(j);
            // Divides out both the window weight and the factor of 256 that the unscaled inverse
            // transform leaves.
            const float scale = t.inverseWindow[i] / kN;
            const float l = a[i].real() * scale, r = a[i].imag() * scale;
            samples[(hop + j) * 2] = static_cast<int16_t>(std::clamp(l, -32767.0f, 32767.0f));
            samples[(hop + j) * 2 + 1] = static_cast<int16_t>(std::clamp(r, -32767.0f, 32767.0f));
        }
        for (size_t b = 0; b < static_cast<size_t>(kBands); ++b) {
            if (bandStep_[b] == 0) continue;
            // Bands advance once per hop by the frames actually written. A final short hop
            // advances by fewer.
            const float next = band_[b] + bandStep_[b] * static_cast<float>(n);
            // Snaps to the target on reaching or passing it, so gains never overshoot.
            const bool reached = bandStep_[b] > 0 ? next >= bandTarget_[b] : next <= bandTarget_[b];
            band_[b] = reached ? bandTarget_[b] : next;
            if (reached) bandStep_[b] = 0;
        }
    }
}

void TAGC::Process(int16_t* s, size_t count) {
    const float ftarget = static_cast<float>(target);
    for (size_t i = 0; i < count; ++i) {
        const int32_t sample = s[i];
        const auto v = static_cast<int32_t>(static_cast<float>(sample) * gain);
        // `belowGate` counts consecutive input samples quieter than the gate.
        if (std::abs(sample) < gate) ++belowGate;
        else belowGate = 0;
        const int32_t magnitude = std::abs(v);
        // Samples under the target only collect their peak. The gain is adjusted once per window
        // of kWindow such samples.
        if (magnitude < target) {
            peak = std::max(peak, magnitude);
            if (++counted > kWindow) {
                // Silence (or a window whose peak is 0) drifts back to 1.
                if (belowGate > kWindow || peak == 0) gain += rate * 10.0f * (1.0f - gain);
                else gain += ftarget / static_cast<float>(peak) * rate;
                peak = counted = 0;
            }
            s[i] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
        } else {
            s[i] = static_cast<int16_t>(std::clamp(v, -32760, 32760));
            // A sample at or above the target lowers the gain at once, in proportion: magnitude
            // 33000 against 30000 at rate 0.05 takes off 0.055. It also restarts the window.
            gain -= rate * static_cast<float>(magnitude) / ftarget;
            peak = counted = 0;
        }
        gain = std::clamp(gain, kMinGain, kMaxGain);
    }
}

void TOggData::SetAgc(int32_t level, int32_t gate, double rate, double initialGain) {
    std::lock_guard<std::mutex> guard(lock_);
    // Resets peak, counters and gain before applying the new settings.
    agc_ = TAGC{};
    agc_.target = std::clamp(level, 0, 32767);
    agc_.gate = std::clamp(gate, 0, 32767);
    agc_.rate = std::isfinite(rate) ? static_cast<float>(std::clamp(rate, 0.0, 1.0)) : 0.05f;
    agc_.initialGain = std::isfinite(initialGain) ? static_cast<float>(std::clamp(initialGain, 0.0, 16.0)) : 1.0f;
    agc_.gain = agc_.initialGain;
    agcEnabled_ = true;
}

void TOggData::AgcOff(double level) {
    // A level in 0..1 maps onto a target of 0..30000: 0.5 gives 15000. NaN gives 0. This also
    // turns the gain control on, through SetAgc.
    const auto target = static_cast<int32_t>(std::lround(std::isfinite(level) ? std::clamp(level, 0.0, 1.0) * 30000 : 0));
    SetAgc(target, 800, 0.05, 1.0);
}

void TOggData::SkipSilence(int32_t threshold) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!file_.IsOpen()) return;
    double pos = file_.TimeTell();
    const double total = file_.TimeTotal();
    bool atEnd = false;
    int16_t probe[128];
    for (;;) {
        size_t got = 0;
        // Fills 128 samples (64 output frames), reading again until the probe is full or the
        // stream ends.
        while (got < sizeof probe) {
            const long n = ReadConverted(probe + got / 2, sizeof probe - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        if (got == 0) {
            atEnd = true;
            break;
        }
        int64_t sum = 0;
        for (size_t i = 0; i < got / 2; ++i) sum += std::abs(static_cast<int32_t>(probe[i]));
        // 128 samples of magnitude 100 sum to 12800, which gives 50 against the threshold.
        if (sum / 256 > threshold) break;
        // Jumps ahead 0.2 seconds per quiet probe.
        pos += 0.2;
        if (pos >= total || !SeekLocked(pos)) {
            atEnd = true;
            break;
        }
    }
    // Lands 0.2 seconds before the first loud probe, so the onset is not cut. If the stream runs
    // out, it rewinds to the start.
    SeekLocked(atEnd ? 0.0 : std::max(0.0, pos - 0.2));
}

}  // namespace vek
