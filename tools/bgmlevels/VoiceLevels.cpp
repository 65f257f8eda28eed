// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bgmlevels/VoiceLevels.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>

#include "common/AtomicFile.h"
#include "music/Song.h"
#include "platform/Opl2.h"
#include "tools/bgmc/Arranger.h"
#include "tools/bgmc/BgmWriter.h"
#include "tools/bgmc/ScoreParser.h"
#include "tools/bgmplay/OfflineChain.h"

namespace bgmlevels {

namespace {

// Measures how loud the voices of a score are by playing it. Solo and SoloDrums make copies with
// the other voices silenced, and RenderPass compiles a score and plays one pass into samples.
// SectionSpans works out from the tempos where each played section lies in those samples, and Part
// cuts it out for the level functions. Silencing changes no lengths or tempos, so spans taken from
// the full score also fit a solo. The filters remember past samples, so each measurement builds
// its own.
constexpr double RateHz = platform::OplSampleRateHz;
constexpr double LongestPassSeconds = 30 * 60;

// One first-order section of the bilinear transform: s / (s + w) or w / (s + w).
struct FirstOrder {
    double b0 = 0, b1 = 0, a1 = 0;
    double x1 = 0, y1 = 0;

    // The pole must lie below half the sample rate, where the tangent runs off to infinity.
    static FirstOrder Make(double poleHz, bool highPass) {
        const double k = 2 * RateHz;
        // Pre-warped, so that the pole lands where the analogue one is.
        const double w = k * std::tan(std::numbers::pi * poleHz / RateHz);
        FirstOrder f;
        f.a1 = (w - k) / (k + w);
        f.b0 = highPass ? k / (k + w) : w / (k + w);
        // The opposite sign cancels a constant input in the high pass; equal signs let it through
        // the low pass at gain 1.
        f.b1 = highPass ? -f.b0 : f.b0;
        return f;
    }
    double Run(double x) {
        const double y = b0 * x + b1 * x1 - a1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }
    // The gain and phase at one frequency, from the coefficients alone; the filter's memory is
    // neither read nor changed.
    std::complex<double> Response(double hz) const {
        const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * hz / RateHz);
        return (b0 + b1 * z1) / (1.0 + a1 * z1);
    }
};

// The A-weighting curve: four zeros at 0 Hz, poles at 20.6 Hz (twice), 107.7 Hz, 737.9 Hz and
// 12,194 Hz (twice).
class AWeighting {
  public:
    AWeighting() {
        for (const double hz : {20.6, 20.6, 107.7, 737.9})
            stages_.push_back(FirstOrder::Make(hz, true));
        for (const double hz : {12194.0, 12194.0}) stages_.push_back(FirstOrder::Make(hz, false));
        std::complex<double> at1k = 1;
        for (const FirstOrder& s : stages_) at1k *= s.Response(1000);
        // Scales the whole chain to a gain of exactly 1 at 1000 Hz, the curve's reference point.
        gain_ = 1 / std::abs(at1k);
    }
    double Run(double x) {
        for (FirstOrder& s : stages_) x = s.Run(x);
        return x * gain_;
    }

  private:
    std::vector<FirstOrder> stages_;
    double gain_ = 1;
};

// A second-order section (the audio cookbook's forms); two of them with these Q make a
// fourth-order Butterworth filter, for the band report.
constexpr double ButterworthQ[] = {0.54119610, 1.30656296};

struct Biquad {
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // The corner must lie below half the sample rate: above it the sine, and with it alpha, turns
    // negative and the filter no longer settles.
    static Biquad Make(double cornerHz, bool highPass, double q) {
        const double w = 2 * std::numbers::pi * cornerHz / RateHz;
        const double alpha = std::sin(w) / (2 * q);
        const double c = std::cos(w);
        const double a0 = 1 + alpha;
        Biquad f;
        f.b1 = (highPass ? -(1 + c) : 1 - c) / a0;
        f.b0 = f.b2 = (highPass ? (1 + c) / 2 : (1 - c) / 2) / a0;
        f.a1 = -2 * c / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    }
    double Run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value moves first; the other way round, both would hold the newest sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Relative to the 16-bit full scale: 32768 is 0 dB and 16384 about -6 dB. Silence has no logarithm
// and gets -200.
double Decibels(double magnitude) {
    return magnitude <= 0 ? -200 : 20 * std::log10(magnitude / 32768.0);
}

}  // namespace

bgmc::Score Solo(const bgmc::Score& score, const std::set<std::string>& voices) {
    bgmc::Score solo = score;
    for (auto& [name, section] : solo.sections) {
        for (auto& [voice, notes] : section.notes) {
            if (voices.contains(voice)) continue;
            // Rests in place of the notes; an instrument change still happens where it did.
            for (bgmc::Note& note : notes) {
                // Start and length stay, so the silenced voice still takes up the same time.
                note.pitches.clear();
                note.drumMask = 0;
                note.tiedToNext = false;
            }
        }
    }
    return solo;
}

bgmc::Score SoloDrums(const bgmc::Score& score, int drumMask) {
    std::set<std::string> drums;
    for (const bgmc::Voice& voice : score.voices) {
        if (voice.drums) drums.insert(voice.name);
    }
    bgmc::Score solo = Solo(score, drums);
    for (auto& [name, section] : solo.sections) {
        for (const std::string& voice : drums) {
            const auto notes = section.notes.find(voice);
            if (notes == section.notes.end()) continue;
            // Hits lose the drums that were not asked for: bass and snare under a mask of only the
            // snare leave the snare. A hit left with 0 is silent, as in Solo.
            for (bgmc::Note& note : notes->second) note.drumMask &= drumMask;
        }
    }
    return solo;
}

std::vector<std::int16_t> RenderPass(const bgmc::Score& score) {
    // Done before the folder is made, so a score that cannot be arranged leaves nothing behind.
    const std::vector<std::uint8_t> bytes = bgmc::WriteBgm(bgmc::Arrange(score));
    // The player loads a song from a file: it goes into a folder of this run's own, made with
    // a name nobody can guess, so nothing planted in the temporary folder is written through.
    std::string folder = (std::filesystem::temp_directory_path() / "bgmlevels-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so from here on `folder` is the real name.
    if (::mkdtemp(folder.data()) == nullptr)
        throw bgmc::ScoreError("cannot make a folder in " + folder + ": " + std::strerror(errno));
    const std::string file = folder + "/pass.BGM";
    const std::string fault = files::WriteWholeFile(file, bytes);
    std::vector<std::int16_t> samples;
    {
        bgmplay::OfflineChain chain;
        // After a failed write Start is not tried, and the order of the throws below reports the
        // write's fault first.
        const bool started = fault.empty() && chain.Start(file);
        // File and folder go before either throw and before playing, so the chain must need the
        // file only during Start.
        std::filesystem::remove(file);
        ::rmdir(folder.c_str());
        if (!fault.empty()) throw bgmc::ScoreError(fault);
        if (!started) throw bgmc::ScoreError("the compiled song does not load");
        // The limit is in samples and stops the rendering of a pass longer than half an hour.
        chain.RenderPass(static_cast<std::uint64_t>(LongestPassSeconds * RateHz), &samples);
    }
    return samples;
}

std::vector<SectionSpan> SectionSpans(const bgmc::Score& score) {
    // The player's own rates: the header's tempo, and the 0xE6 changes as it forms them.
    const std::int16_t base = bgmc::BaseTempo(score.bpm, score.ticksPerBeat);
    const auto rateOf = [&](double bpm) {
        const bgmc::Item item = bgmc::TempoItem(bpm, score.ticksPerBeat, base);
        // The fraction counts in 128ths: a base of 100 with whole 1 and fraction 64 gives 150.
        return base * item.whole + base * item.fraction / 128;
    };
    bool tempoChanges = false;
    for (const auto& [name, section] : score.sections) tempoChanges |= !section.tempo.empty();
    // The song starts a few ticks after it is loaded, at the header's rate.
    double seconds = SongStartDelayTicks / (4.0 * base);
    // Four ticks a second for each unit of tempo: at 100, a section of 144 ticks lasts 0.36
    // seconds. With tempo marks anywhere in the score, the starting rate takes the same rounding
    // as the marks.
    double ticksPerSecond = 4.0 * (tempoChanges ? rateOf(score.bpm) : base);
    std::vector<SectionSpan> spans;
    for (const std::string& name : score.order) {
        const bgmc::Section& section = score.sections.at(name);
        // Computed just as the previous section's end was, so the spans join without a gap.
        SectionSpan span{name, static_cast<std::size_t>(seconds * RateHz), 0};
        int ticks = 0;
        // The marks must be in time order. The last one's rate carries on into the next section
        // played, so a repeated section can last a different time.
        for (const bgmc::TempoMark& mark : section.tempo) {
            seconds += (mark.startTicks - ticks) / ticksPerSecond;
            ticks = mark.startTicks;
            ticksPerSecond = 4.0 * rateOf(mark.bpm);
        }
        seconds += (section.lengthTicks - ticks) / ticksPerSecond;
        span.endSample = static_cast<std::size_t>(seconds * RateHz);
        spans.push_back(span);
    }
    return spans;
}

// The root mean square over the whole span, so rests within it lower the result. The filter starts
// from silence.
double AWeightedDecibels(std::span<const std::int16_t> samples) {
    AWeighting filter;
    double sum = 0;
    for (const std::int16_t s : samples) {
        const double y = filter.Run(s);
        sum += y * y;
    }
    return samples.empty() ? -200 : Decibels(std::sqrt(sum / static_cast<double>(samples.size())));
}

double PeakDecibels(std::span<const std::int16_t> samples) {
    int peak = 0;
    // Widened to int, where the magnitude of -32768 fits; it gives exactly 0 dB.
    for (const std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return Decibels(peak);
}

double BandDecibels(std::span<const std::int16_t> samples, double lowHz, double highHz) {
    std::vector<Biquad> stages;
    for (const double q : ButterworthQ) {
        // A lower edge of 0 leaves the high pass out, so the band reaches down to a constant
        // offset.
        if (lowHz > 0) stages.push_back(Biquad::Make(lowHz, true, q));
        stages.push_back(Biquad::Make(highHz, false, q));
    }
    double sum = 0;
    for (const std::int16_t s : samples) {
        double y = s;
        for (Biquad& stage : stages) y = stage.Run(y);
        sum += y * y;
    }
    return samples.empty() ? -200 : Decibels(std::sqrt(sum / static_cast<double>(samples.size())));
}

std::vector<Band> ReportBands() {
    std::vector<Band> bands = {{"<20", 0, 20}};
    static const char* const names[] = {"63", "125", "250", "500", "1k", "2k", "4k", "8k"};
    // Octave bands, each starting where the last one ends: 62.5 Hz covers about 44 to 88 Hz, 125
    // Hz about 88 to 177 Hz.
    double centre = 62.5;
    for (const char* name : names) {
        bands.push_back({name, centre / std::numbers::sqrt2, centre * std::numbers::sqrt2});
        centre *= 2;
    }
    return bands;
}

double LargestWindowMean(std::span<const std::int16_t> samples, std::size_t windowSamples) {
    if (windowSamples == 0 || samples.size() < windowSamples) return 0;
    // A running sum, exact in integers.
    const std::size_t step = std::max<std::size_t>(1, windowSamples / 10);
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < windowSamples; ++i) sum += samples[i];
    std::int64_t largest = std::abs(sum);
    for (std::size_t start = 0; start + windowSamples + step <= samples.size(); start += step) {
        for (std::size_t i = start; i < start + step; ++i) {
            // Slides the window by one sample: one enters at the end and one leaves at the start,
            // so no window is summed anew.
            sum += samples[i + windowSamples] - samples[i];
        }
        largest = std::max(largest, std::abs(sum));
    }
    // A share of full scale without its sign: a constant offset of 1024 gives 0.03125, while a
    // wave that swings evenly about zero comes out near 0.
    return static_cast<double>(largest) / static_cast<double>(windowSamples) / 32768.0;
}

std::span<const std::int16_t> Part(std::span<const std::int16_t> samples, const SectionSpan& span) {
    const std::size_t first = std::min(span.firstSample, samples.size());
    // `first` is already within the samples, which clamp needs for its bounds. A span past the end
    // of the render comes out empty, and the level functions answer -200.
    const std::size_t end = std::clamp(span.endSample, first, samples.size());
    return samples.subspan(first, end - first);
}

}  // namespace bgmlevels
