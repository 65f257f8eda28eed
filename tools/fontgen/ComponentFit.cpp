// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/fontgen/ComponentFit.h"

#include <bit>
#include <cstddef>
#include <random>
#include <utility>

namespace {

// Finds 16x16 bitmaps for the Hangul components whose OR comes closest, by weighted pixel cost, to
// a set of source syllables. FitComponents drives the work: BuildProblem turns the weights into
// costs and user lists once, then a PixelFit is made for each of the 256 pixel positions, sharing
// that Problem while owning its own targets and pins. PixelFit supplies starting points, a descent
// that improves them and a cost to compare the results. ZoneLimits uses CommonInk to decide which
// pixels consonant glyphs must leave blank. After the pixel loop, FillUnused covers components
// without weighted syllables, and hand-fixed glyphs are written last.
struct Problem {
    std::vector<std::array<int, 3>> parts;  // per syllable, NoGlyph where absent
    std::vector<std::vector<int>> users;    // per component, the weighted syllables using it
    std::vector<std::int64_t> missCost;     // per syllable
    std::vector<std::int64_t> extraCost;
};

// The tables are indexed by syllable or by component and do not depend on the pixel, so one
// Problem serves the whole fit. A syllable absent from the source gets weight 0 whatever the
// caller passed.
Problem BuildProblem(const SyllableTargets& targets, const std::vector<int>& weights,
                     const FitCosts& costs) {
    Problem problem;
    problem.parts.resize(SyllableCount);
    problem.users.resize(HangulComponentCount);
    problem.missCost.resize(SyllableCount);
    problem.extraCost.resize(SyllableCount);
    for (int s = 0; s < SyllableCount; ++s) {
        const auto si = static_cast<std::size_t>(s);
        const SyllableGlyphs g = GlyphsOfSyllableIndex(s);
        problem.parts[si] = {g.initial, g.medial, g.final};
        const int weight = targets.present[si] ? weights[si] : 0;
        problem.missCost[si] = weight * costs.missingInk;
        problem.extraCost[si] = weight * costs.extraInk;
        // A zero-weight syllable keeps its parts and zero costs but joins no user list, so an
        // empty list means that no weighted syllable needs the component. Descend and FillUnused
        // both rely on that.
        if (weight == 0) continue;
        for (const int part : {g.initial, g.medial, g.final}) {
            if (part != NoGlyph) problem.users[static_cast<std::size_t>(part)].push_back(s);
        }
    }
    return problem;
}

// One pixel position: target[s] is the wanted bit of syllable s, on[g] the bit of component g;
// pinned[g] says whether component g is free here or held at ink or blank.
class PixelFit {
  public:
    static constexpr char Free = 0;
    static constexpr char Off = 1;
    static constexpr char On = 2;

    PixelFit(const Problem& shared, std::vector<char> wanted, std::vector<char> pins)
        : problem(shared), target(std::move(wanted)), pinned(std::move(pins)) {}

    // The weighted cost first; among equally good fits the one with less ink, which keeps
    // shared strokes in the component they belong to rather than copied into every partner.
    std::pair<std::int64_t, int> Cost(const std::vector<char>& on) const {
        std::int64_t cost = 0;
        for (std::size_t s = 0; s < target.size(); ++s) {
            // Zero-weight syllables have a zero missCost and are passed over here, whatever their
            // target bit says.
            if (problem.missCost[s] == 0) continue;
            const char made = Composed(on, s, -1);
            if (made != target[s]) cost += made ? problem.extraCost[s] : problem.missCost[s];
        }
        int ink = 0;
        for (const char bit : on) ink += bit;
        // Pairs compare by cost first and by ink only on a tie, so (10, 50) beats (11, 3), and
        // (10, 40) beats (10, 50).
        return {cost, ink};
    }

    // Sets each component to its better value given the others until nothing changes; a
    // component that makes no difference is left blank.
    void Descend(std::vector<char>& on) const {
        // Values are updated in place, so later components in a pass already see earlier changes.
        // A flip either lowers the cost of the component's users or keeps it and removes ink, so
        // the passes do not cycle; the cap only bounds the time. The result is a point that no
        // single flip improves, not necessarily the best one, hence the several starts.
        for (int pass = 0; pass < 100; ++pass) {
            bool changed = false;
            for (std::size_t g = 0; g < on.size(); ++g) {
                if (pinned[g] != Free) continue;
                std::int64_t costOn = 0;
                std::int64_t costOff = 0;
                for (const int s : problem.users[g]) {
                    const auto si = static_cast<std::size_t>(s);
                    // With this component inked each of its users is inked whatever the others do,
                    // so the only possible cost is ink where the source is blank. Blank, the
                    // result rests with the other parts, which Composed gives by skipping g.
                    if (target[si] == 0) costOn += problem.extraCost[si];
                    const char rest = Composed(on, si, static_cast<int>(g));
                    if (rest != target[si])
                        costOff += rest ? problem.extraCost[si] : problem.missCost[si];
                }
                // A tie goes to blank, which also blanks a component without users. With the
                // default costs and two users of weight 1, one wanting ink that no other part
                // gives and one wanting blank, costOn is 1 and costOff is 2, so the pixel is
                // inked.
                const char want = costOn < costOff ? 1 : 0;
                if (want != on[g]) {
                    on[g] = want;
                    changed = true;
                }
            }
            if (!changed) return;
        }
    }

    // Ink where inking would pay off were the component alone.
    std::vector<char> MajorityStart() const {
        std::vector<char> on(HangulComponentCount, 0);
        for (std::size_t g = 0; g < on.size(); ++g) {
            std::int64_t gain = 0;
            for (const int s : problem.users[g]) {
                const auto si = static_cast<std::size_t>(s);
                // With the default costs and equal weights, one syllable for and one against gives
                // 2 - 1 = 1 and inks the pixel; one for and two against gives 0 and leaves it
                // blank.
                gain += target[si] ? problem.missCost[si] : -problem.extraCost[si];
            }
            on[g] = gain > 0;
        }
        Clamp(on);
        return on;
    }

    // Ink only where every syllable of the component has ink.
    std::vector<char> UnanimousStart() const {
        std::vector<char> on(HangulComponentCount, 0);
        for (std::size_t g = 0; g < on.size(); ++g) {
            // Without this test a component with no users would count as unanimous and start
            // inked.
            bool all = !problem.users[g].empty();
            for (const int s : problem.users[g]) all = all && target[static_cast<std::size_t>(s)];
            on[g] = all;
        }
        Clamp(on);
        return on;
    }

    // Forces pinned components to their held value. Descend skips them and would otherwise carry a
    // wrong value through to the result, so a start has to be clamped before it descends.
    void Clamp(std::vector<char>& on) const {
        for (std::size_t g = 0; g < on.size(); ++g) {
            if (pinned[g] != Free) on[g] = pinned[g] == On;
        }
    }

  private:
    // The OR of the syllable's parts at this pixel, leaving out component skip; -1 leaves out
    // none. The result is 0 or 1, as are the targets, so the two can be compared directly.
    char Composed(const std::vector<char>& on, std::size_t s, int skip) const {
        for (const int part : problem.parts[s]) {
            if (part != NoGlyph && part != skip && on[static_cast<std::size_t>(part)]) return 1;
        }
        return 0;
    }

    // Borrowed, not copied: the Problem must outlive the PixelFit.
    const Problem& problem;
    std::vector<char> target;
    std::vector<char> pinned;
};

// One kind of component as a block of glyph numbers: sets follow one another, each with count
// jamo, so a glyph is first + set * count + jamo.
struct Range {
    int first;
    int sets;
    int count;
};
constexpr Range ComponentRanges[] = {{0, InitialSetCount, InitialJamoCount},
                                     {FirstMedialGlyph, MedialSetCount, MedialJamoCount},
                                     {FirstFinalGlyph, FinalSetCount, FinalJamoCount}};

// A component that no weighted syllable uses borrows the same jamo from another set of its kind.
void FillUnused(const Problem& problem, ComponentGlyphs& components) {
    for (const Range range : ComponentRanges) {
        for (int set = 0; set < range.sets; ++set) {
            for (int jamo = 0; jamo < range.count; ++jamo) {
                const int g = range.first + set * range.count + jamo;
                if (!problem.users[static_cast<std::size_t>(g)].empty()) continue;
                for (int other = 0; other < range.sets; ++other) {
                    const int donor = range.first + other * range.count + jamo;
                    // A donor must have users itself, so a borrowed glyph is never passed on. The
                    // lowest-numbered such set wins, and if no set of this jamo is used the
                    // component stays as it was.
                    if (!problem.users[static_cast<std::size_t>(donor)].empty()) {
                        components[static_cast<std::size_t>(g)] =
                            components[static_cast<std::size_t>(donor)];
                        break;
                    }
                }
            }
        }
    }
}

// Pixels inked by nearly all of a group of syllables that differ only in one consonant; a
// group too small to tell gives none.
Bitmap16 CommonInk(const SyllableTargets& targets, const std::vector<int>& group) {
    std::array<std::array<int, 16>, 16> count{};
    int n = 0;
    for (const int s : group) {
        if (!targets.present[static_cast<std::size_t>(s)]) continue;
        ++n;
        const Bitmap16& glyph = targets.glyphs[static_cast<std::size_t>(s)];
        for (std::size_t r = 0; r < 16; ++r) {
            for (std::size_t c = 0; c < 16; ++c) count[r][c] += (glyph[r] >> (15 - c)) & 1;
        }
    }
    Bitmap16 common{};
    if (n < 4) return common;
    // Nine tenths rounded up: 4 syllables need 4, 10 need 9, 19 need 18 and 27 need 25. Below 10
    // syllables a single dissenter is therefore enough to drop a pixel.
    const int needed = (9 * n + 9) / 10;
    for (std::size_t r = 0; r < 16; ++r) {
        for (std::size_t c = 0; c < 16; ++c) {
            if (count[r][c] >= needed)
                common[r] = static_cast<std::uint16_t>(common[r] | 0x8000u >> c);
        }
    }
    return common;
}

// Takes zero-based l and v, while t is 0 for no final. It is the inverse of the split in
// GlyphsOfSyllableIndex.
int SyllableOf(int l, int v, int t) {
    return (l * MedialJamoCount + v) * (FinalJamoCount + 1) + t;
}

constexpr int ShakeRounds = 8;

}  // namespace

SyllableGlyphs GlyphsOfSyllableIndex(int syllableIndex) {
    // Peels off the final, then the vowel, then the initial. Index 647 gives t = 647 % 28 = 3, v =
    // 23 % 21 = 2 and l = 647 / 588 = 1.
    const int t = syllableIndex % (FinalJamoCount + 1);
    const int v = (syllableIndex / (FinalJamoCount + 1)) % MedialJamoCount;
    const int l = syllableIndex / ((FinalJamoCount + 1) * MedialJamoCount);
    return GlyphsOfJamo(l + 1, v + 1, t);
}

Bitmap16 Compose(const ComponentGlyphs& components, const SyllableGlyphs& glyphs) {
    Bitmap16 out{};
    for (const int part : {glyphs.initial, glyphs.medial, glyphs.final}) {
        if (part == NoGlyph) continue;
        for (std::size_t r = 0; r < out.size(); ++r) {
            out[r] =
                static_cast<std::uint16_t>(out[r] | components[static_cast<std::size_t>(part)][r]);
        }
    }
    return out;
}

std::array<Bitmap16, HangulComponentCount> ZoneLimits(const SyllableTargets& targets) {
    // Per component and pixel: syllables that see vowel ink there, and those that see the
    // consonant's own ink.
    std::vector<std::array<std::array<int, 16>, 16>> vowelVotes(HangulComponentCount);
    std::vector<std::array<std::array<int, 16>, 16>> ownVotes(HangulComponentCount);
    // Each inked pixel of the syllable gives its glyph one vote, as vowel ink if the group shares
    // it and as own ink otherwise. Syllables count equally here; the fit's weights play no part.
    const auto vote = [&](int syllable, int glyph, const Bitmap16& vowelInk) {
        const Bitmap16& ink = targets.glyphs[static_cast<std::size_t>(syllable)];
        for (std::size_t r = 0; r < 16; ++r) {
            for (std::size_t c = 0; c < 16; ++c) {
                if (((ink[r] >> (15 - c)) & 1) == 0) continue;
                auto& votes = ((vowelInk[r] >> (15 - c)) & 1) ? vowelVotes : ownVotes;
                ++votes[static_cast<std::size_t>(glyph)][r][c];
            }
        }
    };
    std::vector<int> group;
    // Finals: the syllables of one initial and vowel with each of the finals.
    for (int l = 0; l < InitialJamoCount; ++l) {
        for (int v = 0; v < MedialJamoCount; ++v) {
            group.clear();
            // Starts at 1 because a syllable without a final has no final glyph to vote for.
            for (int t = 1; t <= FinalJamoCount; ++t) group.push_back(SyllableOf(l, v, t));
            const Bitmap16 vowelInk = CommonInk(targets, group);
            for (const int s : group) {
                if (targets.present[static_cast<std::size_t>(s)])
                    vote(s, GlyphsOfSyllableIndex(s).final, vowelInk);
            }
        }
    }
    // Initials: the syllables of one vowel and final with each of the initials.
    for (int v = 0; v < MedialJamoCount; ++v) {
        for (int t = 0; t <= FinalJamoCount; ++t) {
            group.clear();
            for (int l = 0; l < InitialJamoCount; ++l) group.push_back(SyllableOf(l, v, t));
            // What is shared here includes the final's strokes as well as the vowel's, so an
            // initial is kept off both.
            const Bitmap16 vowelInk = CommonInk(targets, group);
            for (const int s : group) {
                if (targets.present[static_cast<std::size_t>(s)])
                    vote(s, GlyphsOfSyllableIndex(s).initial, vowelInk);
            }
        }
    }
    std::array<Bitmap16, HangulComponentCount> limits{};
    for (std::size_t g = 0; g < limits.size(); ++g) {
        for (std::size_t r = 0; r < 16; ++r) {
            for (std::size_t c = 0; c < 16; ++c) {
                const int vowel = vowelVotes[g][r][c];
                // A tie bars the pixel: 5 votes to 5 leaves it to the vowel, 5 to 6 does not. The
                // test above zero keeps pixels without votes open, and since medials are never
                // voted on, their limits stay empty.
                if (vowel > 0 && vowel >= ownVotes[g][r][c])
                    limits[g][r] = static_cast<std::uint16_t>(limits[g][r] | 0x8000u >> c);
            }
        }
    }
    return limits;
}

ComponentGlyphs FitComponents(const SyllableTargets& targets, const std::vector<int>& weights,
                              const FitCosts& costs, const FixedGlyphs& fixed) {
    const Problem problem = BuildProblem(targets, weights, costs);
    const std::array<Bitmap16, HangulComponentCount> limits =
        costs.zones ? ZoneLimits(targets) : std::array<Bitmap16, HangulComponentCount>{};
    ComponentGlyphs components{};
    // Composition is a bitwise OR, so no pixel affects another and each can be solved alone.
    for (std::size_t row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            const auto mask = static_cast<std::uint16_t>(0x8000u >> column);
            std::vector<char> target(SyllableCount);
            for (std::size_t s = 0; s < target.size(); ++s)
                target[s] = (targets.glyphs[s][row] & mask) != 0;
            std::vector<char> pinned(HangulComponentCount, PixelFit::Free);
            for (std::size_t g = 0; g < pinned.size(); ++g) {
                // A hand-fixed glyph takes precedence over its zone limits: its ink is pinned on
                // even where the zone would bar it.
                if (fixed[g])
                    pinned[g] = ((*fixed[g])[row] & mask) != 0 ? PixelFit::On : PixelFit::Off;
                else if ((limits[g][row] & mask) != 0)
                    pinned[g] = PixelFit::Off;
            }
            const PixelFit fit(problem, std::move(target), std::move(pinned));

            // Descent from three starts, then from random shakes of the best fit found; the
            // seed is fixed so that every build writes the same fonts.
            std::vector<char> best = fit.MajorityStart();
            fit.Descend(best);
            auto bestCost = fit.Cost(best);
            const auto consider = [&](std::vector<char> start) {
                fit.Clamp(start);
                fit.Descend(start);
                const auto cost = fit.Cost(start);
                // The comparison is strict, so on equal cost and ink the earlier fit stays.
                if (cost < bestCost) {
                    bestCost = cost;
                    best = std::move(start);
                }
            };
            consider(fit.UnanimousStart());
            consider(std::vector<char>(HangulComponentCount, 0));
            // The seed runs from 0 to 255, one per pixel. The standard fixes the output of mt19937
            // but not that of the library's distributions, which is why the raw value is used
            // below.
            std::mt19937 shake(static_cast<unsigned>(row * 16 + static_cast<std::size_t>(column)));
            for (int round = 0; round < ShakeRounds; ++round) {
                // Each round starts from the best so far, including gains of earlier rounds, and
                // flips about one component in eight. Pinned ones may flip too; the clamp in
                // consider puts them back.
                std::vector<char> start = best;
                for (char& bit : start) bit = static_cast<char>(bit ^ (shake() % 8 == 0));
                consider(std::move(start));
            }
            for (std::size_t g = 0; g < best.size(); ++g) {
                if (best[g])
                    components[g][row] = static_cast<std::uint16_t>(components[g][row] | mask);
            }
        }
    }
    FillUnused(problem, components);
    // Must come after FillUnused, which would otherwise leave a donor's shape in a fixed glyph
    // that no weighted syllable uses.
    for (std::size_t g = 0; g < components.size(); ++g) {
        if (fixed[g]) components[g] = *fixed[g];
    }
    return components;
}
