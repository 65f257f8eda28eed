// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/fontgen/ConfusionRepair.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <utility>

#include "tools/fontgen/PackedGlyph.h"

namespace {

using Packed = PackedGlyph;

// Reads one pixel from the 64-bit words of a packed glyph. Row 12, column 7 is pixel 16 * 12 + 8 =
// 200 by PixelOf, found at bit 8 of word 3.
bool Bit(const Packed& p, int pixel) {
    return (p[static_cast<std::size_t>(pixel / 64)] >> (pixel % 64)) & 1;
}

// The packed position of row r, column c (bit 15 of a row is column 0).
int PixelOf(int r, int c) {
    return 16 * r + (15 - c);
}

// Ink pixels with no inked 8-neighbour: specks, which no stroke of a hand-drawn glyph has.
int Specks(const Bitmap16& glyph) {
    int specks = 0;
    for (std::size_t r = 0; r < 16; ++r) {
        const auto near = [&](std::size_t at) {
            const std::uint16_t row = glyph[at];
            return static_cast<std::uint16_t>(row | row << 1 | row >> 1);
        };
        // The rows above and below count with their own columns and both sides, the row itself
        // only with its sides, so a pixel does not count as its own neighbour. A lone 0x0100 gives
        // sides 0x0280 and is a speck; 0x0180 gives 0x03C0, which covers both pixels, and has
        // none.
        const std::uint16_t around = static_cast<std::uint16_t>(
            (r > 0 ? near(r - 1) : 0) | (r < 15 ? near(r + 1) : 0) | glyph[r] << 1 | glyph[r] >> 1);
        specks += std::popcount(static_cast<std::uint16_t>(glyph[r] & ~around));
    }
    return specks;
}

// The neighbours a syllable could be taken for: the source syllables nearest its own glyph and
// nearest its composition as the repair starts.
constexpr std::size_t Neighbours = 40;

// Edits component glyphs in place so that fewer composed syllables lie as near to another source
// syllable as to their own. Run tries local edits for each confused syllable through TryReplace,
// then lets MoveSpecks shift stray ink from vowels into initials. A glyph is shared by many
// syllables, so each edit is weighed over the judged users of the glyphs it touches and kept only
// if their confused count falls. The members made, confused and neighbours mirror the current
// glyphs, so an accepted edit must update them and a rejected one must restore the glyphs.
class Repair {
  public:
    Repair(ComponentGlyphs& glyphs, const SyllableTargets& source,
           const std::vector<bool>& judgedSet, const std::vector<int>& gameSyllables,
           const RepairLimits& repairLimits)
        : components(glyphs), targets(source), limits(repairLimits) {
        // The list of present syllables and their packed targets must be complete before the last
        // loop, since Nearest and ConfusedWithAny compare against the whole source.
        for (int s = 0; s < SyllableCount; ++s) {
            if (targets.present[static_cast<std::size_t>(s)]) present.push_back(s);
        }
        packedTarget.resize(SyllableCount);
        for (const int s : present)
            packedTarget[static_cast<std::size_t>(s)] =
                Pack(targets.glyphs[static_cast<std::size_t>(s)]);
        isGame.assign(SyllableCount, false);
        for (const int s : gameSyllables) isGame[static_cast<std::size_t>(s)] = true;
        users.resize(HangulComponentCount);
        made.resize(SyllableCount);
        neighbours.resize(SyllableCount);
        confused.assign(SyllableCount, false);
        for (const int s : present) {
            const auto si = static_cast<std::size_t>(s);
            // Game syllables are judged even when the judged set leaves them out. Syllables in
            // neither group enter no user list, so an edit may change them without being held to
            // account, though they still count as shapes to be confused with.
            if (!judgedSet[si] && !isGame[si]) continue;
            judged.push_back(s);
            const SyllableGlyphs g = GlyphsOfSyllableIndex(s);
            for (const int part : {g.initial, g.medial, g.final}) {
                if (part != NoGlyph) users[static_cast<std::size_t>(part)].push_back(s);
            }
            // The composition has to be stored first, because Nearest reads it.
            made[si] = Pack(ComposeSyllable(components, s));
            neighbours[si] = Nearest(s);
            confused[si] = ConfusedWithAny(s, made[si]);
        }
    }

    int Run() {
        int changes = 0;
        // Moving specks can open the way for further small edits, so both stages repeat until no
        // speck moves, at most three times. Accepted edits lower the number of confused judged
        // syllables, so the stages cannot undo each other endlessly.
        for (int round = 0; round < 3; ++round) {
            for (int pass = 0; pass < 6; ++pass) {
                int changed = 0;
                for (const int s : judged) {
                    // The flag is read again before each kind of edit, as the one before may have
                    // mended the syllable, or an edit made for another syllable may have done so.
                    if (confused[static_cast<std::size_t>(s)]) changed += TryToMend(s);
                    if (confused[static_cast<std::size_t>(s)]) changed += TryShifts(s);
                    if (confused[static_cast<std::size_t>(s)]) changed += TryAlternatives(s);
                }
                changes += changed;
                if (changed == 0) break;
            }
            const int moved = MoveSpecks();
            changes += moved;
            if (moved == 0) break;
        }
        return changes;
    }

  private:
    // Merges the syllables nearest to the source glyph of s with those nearest to its current
    // composition, at most 80 after duplicates go. The second half depends on made, so the list
    // has to be rebuilt when the composition changes.
    std::vector<int> Nearest(int s) {
        const auto si = static_cast<std::size_t>(s);
        std::vector<std::pair<int, int>> byTarget;
        std::vector<std::pair<int, int>> byMade;
        for (const int o : present) {
            if (o == s) continue;
            const Packed& other = packedTarget[static_cast<std::size_t>(o)];
            byTarget.push_back({Distance(packedTarget[si], other), o});
            byMade.push_back({Distance(made[si], other), o});
        }
        std::vector<int> nearest;
        for (auto* list : {&byTarget, &byMade}) {
            const std::size_t n = std::min(Neighbours, list->size());
            // Only the first n entries need sorting. Pairs order by distance and then by syllable
            // number, so equal distances always resolve the same way.
            std::partial_sort(list->begin(), list->begin() + static_cast<std::ptrdiff_t>(n),
                              list->end());
            for (std::size_t i = 0; i < n; ++i) nearest.push_back((*list)[i].second);
        }
        std::sort(nearest.begin(), nearest.end());
        nearest.erase(std::unique(nearest.begin(), nearest.end()), nearest.end());
        return nearest;
    }

    // The exact test, over the whole source. A tie counts as confused: at distance 12 from its own
    // source and 12 from another, the syllable cannot be told apart.
    bool ConfusedWithAny(int s, const Packed& composition) const {
        const int own = Distance(composition, packedTarget[static_cast<std::size_t>(s)]);
        for (const int o : present) {
            if (o != s && Distance(composition, packedTarget[static_cast<std::size_t>(o)]) <= own)
                return true;
        }
        return false;
    }

    // The quick test, over the neighbour list alone, which never holds s itself. A true answer is
    // final, since the list is part of the source; a false one may miss a syllable outside the
    // list and needs ConfusedWithAny before an edit is kept.
    bool Confused(int s, const Packed& composition) const {
        const auto si = static_cast<std::size_t>(s);
        const int own = Distance(composition, packedTarget[si]);
        for (const int o : neighbours[si]) {
            if (Distance(composition, packedTarget[static_cast<std::size_t>(o)]) <= own)
                return true;
        }
        return false;
    }

    // Puts the candidate in place of the glyph when that leaves fewer judged syllables
    // confused, no game syllable newly confused and no game syllable further from its source.
    bool TryReplace(int glyph, const Bitmap16& candidate) {
        const auto g = static_cast<std::size_t>(glyph);
        if (limits.fixed[g]) return false;
        // The whole candidate is checked, not just the pixels that differ, so a shape with ink in
        // its barred zone is refused even if the present glyph has that ink too.
        for (std::size_t r = 0; r < 16; ++r) {
            if (candidate[r] & limits.zones[g][r]) return false;
        }
        // A speck may mend a pixel count but never reads as part of a stroke.
        if (Specks(candidate) > Specks(components[g])) return false;
        // The trial is written into the live glyphs, because composing reads them; from here on
        // each refusal has to put the old glyph back.
        ComponentGlyphs& trial = components;
        const Bitmap16 before = trial[g];
        trial[g] = candidate;
        int gain = 0;
        changedUsers.clear();
        bool allowed = true;
        for (const int s : users[g]) {
            const auto si = static_cast<std::size_t>(s);
            const Packed after = Pack(ComposeSyllable(trial, s));
            // Another part already covers the changed pixels, so nothing changes for this syllable
            // and its stored state still holds.
            if (after == made[si]) continue;
            const bool nowConfused = Confused(s, after);
            // A game syllable may not move away from its source, nor a syllable that stays
            // confused.
            const bool further =
                Distance(after, packedTarget[si]) > Distance(made[si], packedTarget[si]);
            if ((isGame[si] && ((nowConfused && !confused[si]) || further)) ||
                (nowConfused && further)) {
                allowed = false;
                break;
            }
            // Counts 1 for a syllable mended and -1 for one newly confused. Two mended and one
            // lost, where that one is allowed, gives 1 and passes; one against one gives 0 and
            // does not.
            gain += (confused[si] ? 1 : 0) - (nowConfused ? 1 : 0);
            changedUsers.push_back({s, after, nowConfused});
        }
        if (allowed && gain > 0) {
            // The neighbour lists are a short cut: confirm against every source syllable.
            gain = 0;
            for (Change& change : changedUsers) {
                const auto si = static_cast<std::size_t>(change.syllable);
                // The exact test can only turn a clear syllable into a confused one, so the gain
                // may shrink here but not grow.
                change.confused = ConfusedWithAny(change.syllable, change.made);
                if (isGame[si] && change.confused && !confused[si]) allowed = false;
                gain += (confused[si] ? 1 : 0) - (change.confused ? 1 : 0);
            }
        }
        if (!allowed || gain <= 0) {
            trial[g] = before;
            return false;
        }
        for (const Change& change : changedUsers) {
            const auto si = static_cast<std::size_t>(change.syllable);
            // The new composition goes in before the neighbour list is rebuilt from it.
            made[si] = change.made;
            confused[si] = change.confused;
            neighbours[si] = Nearest(change.syllable);
        }
        return true;
    }

    // The strokes of the vowel glyphs that serve the finals: per glyph, the pixels that nearly
    // all the syllables of one final ink, whichever of the glyph's initials they have, for any
    // final.
    std::vector<Bitmap16> VowelStrokes() const {
        using Counts = std::array<std::array<int, 16>, 16>;
        constexpr std::size_t Finals = FinalJamoCount + 1;
        std::vector<Counts> count(MedialSetCount * MedialJamoCount * Finals, Counts{});
        std::vector<int> n(count.size(), 0);
        for (const int s : present) {
            const SyllableGlyphs g = GlyphsOfSyllableIndex(s);
            // One slot per pair of vowel glyph and final, as the remainder by 28 is the final's
            // number. Slot 61 is the third vowel glyph (2 * 28 = 56) with final 5.
            const auto at = static_cast<std::size_t>(g.medial - FirstMedialGlyph) * Finals +
                            static_cast<std::size_t>(s) % Finals;
            ++n[at];
            const Bitmap16& ink = targets.glyphs[static_cast<std::size_t>(s)];
            for (std::size_t r = 0; r < 16; ++r) {
                for (std::size_t c = 0; c < 16; ++c) count[at][r][c] += (ink[r] >> (15 - c)) & 1;
            }
        }
        std::vector<Bitmap16> strokes(MedialSetCount * MedialJamoCount, Bitmap16{});
        for (std::size_t at = 0; at < count.size(); ++at) {
            // Slot 0 of each glyph holds the syllables without a final, which are left out. An
            // empty slot must be skipped because 10 * 0 >= 9 * 0 holds and would mark the whole
            // cell as stroke.
            if (at % Finals == 0 || n[at] == 0) continue;
            for (std::size_t r = 0; r < 16; ++r) {
                for (std::size_t c = 0; c < 16; ++c) {
                    if (10 * count[at][r][c] >= 9 * n[at])
                        strokes[at / Finals][r] |= static_cast<std::uint16_t>(0x8000u >> c);
                }
            }
        }
        return strokes;
    }

    // Where one vowel glyph meets the initials of two layouts, the fit may leave in it a piece
    // of one layout's initial: a speck under every other initial. Such a piece is moved out of
    // the vowel and into the initials whose syllables want it, where that leaves fewer
    // syllables confused and the game's texts no worse.
    int MoveSpecks() {
        int moves = 0;
        const std::vector<Bitmap16> allStrokes = VowelStrokes();
        for (int vowel = FirstMedialGlyph; vowel < FirstFinalGlyph; ++vowel) {
            const auto v = static_cast<std::size_t>(vowel);
            // Only medial sets from index 2 on are examined; fixed glyphs and glyphs without
            // judged syllables are passed over as well.
            const bool withFinal = (vowel - FirstMedialGlyph) / MedialJamoCount >= 2;
            if (!withFinal || limits.fixed[v] || users[v].empty()) continue;
            std::vector<int> initials;
            // Collects each initial glyph once, however many syllables pair it with this vowel.
            for (const int s : users[v]) {
                const int initial = GlyphsOfSyllableIndex(s).initial;
                if (std::find(initials.begin(), initials.end(), initial) == initials.end())
                    initials.push_back(initial);
            }
            const Bitmap16& strokes =
                allStrokes[static_cast<std::size_t>(vowel - FirstMedialGlyph)];
            for (std::size_t r = 0; r < 16; ++r) {
                for (int c = 0; c < 16; ++c) {
                    const auto bit = static_cast<std::uint16_t>(0x8000u >> c);
                    // Ink outside the strokes is a candidate for moving. The glyph is read afresh
                    // for each pixel, so moves already accepted are taken into account, while the
                    // strokes come from the source and stay fixed.
                    if ((components[v][r] & bit) != 0 && (strokes[r] & bit) == 0)
                        moves += TryMove(vowel, r, bit, initials) ? 1 : 0;
                }
            }
        }
        return moves;
    }

    // The state of the syllables a compound change touches, against every source syllable.
    struct Trial {
        // The three lists run in parallel: entry i of made and confused belongs to syllable i
        // here.
        std::vector<int> syllables;
        std::vector<Packed> made;
        std::vector<char> confused;
        int confusedCount = 0;
        bool allowed = true;  // no game syllable newly confused or further from its source
    };

    // exact: against every source syllable; otherwise against the neighbour lists only.
    Trial Evaluate(const std::vector<int>& syllables, bool exact) const {
        Trial trial;
        trial.syllables = syllables;
        for (const int s : syllables) {
            // Compares the live glyphs, with the change already written in, against the stored
            // state from before it. An unchanged composition keeps its stored flag, which saves a
            // search and is already the exact answer.
            const auto si = static_cast<std::size_t>(s);
            const Packed now = Pack(ComposeSyllable(components, s));
            const bool isConfused = now == made[si] ? confused[si]
                                    : exact         ? ConfusedWithAny(s, now)
                                                    : Confused(s, now);
            if (isGame[si] &&
                ((isConfused && !confused[si]) ||
                 Distance(now, packedTarget[si]) > Distance(made[si], packedTarget[si])))
                trial.allowed = false;
            trial.made.push_back(now);
            trial.confused.push_back(isConfused);
            trial.confusedCount += isConfused;
        }
        return trial;
    }

    // Counts from the stored flags, so during a trial it gives the number before the change.
    int ConfusedAmong(const std::vector<int>& syllables) const {
        int count = 0;
        for (const int s : syllables) count += confused[static_cast<std::size_t>(s)];
        return count;
    }

    // Removes the pixel from the vowel, then adds it to one initial after another, keeping each
    // addition that lowers the count further. Removal alone may be enough, in which case no
    // initial takes the pixel.
    bool TryMove(int vowel, std::size_t row, std::uint16_t bit, const std::vector<int>& initials) {
        // A full copy, since several initials may have changed by the time the move is refused.
        const ComponentGlyphs saved = components;
        std::vector<int> touched = users[static_cast<std::size_t>(vowel)];
        components[static_cast<std::size_t>(vowel)][row] &= static_cast<std::uint16_t>(~bit);
        // This first state may be disallowed, for instance when a game syllable loses ink it
        // needs; giving the pixel to an initial can make the move acceptable again.
        Trial best = Evaluate(touched, false);
        for (const int initial : initials) {
            const auto g = static_cast<std::size_t>(initial);
            if (limits.fixed[g] || (limits.zones[g][row] & bit) != 0 ||
                (components[g][row] & bit) != 0)
                continue;
            std::vector<int> wider = touched;
            for (const int s : users[g]) {
                // Syllables already listed are left out, otherwise they would be counted twice.
                if (std::find(wider.begin(), wider.end(), s) == wider.end()) wider.push_back(s);
            }
            const int specks = Specks(components[g]);
            components[g][row] |= bit;
            // Unlike in the vowel, the pixel must join ink the initial already has, or at least
            // not raise its number of specks.
            if (Specks(components[g]) > specks) {
                components[g][row] &= static_cast<std::uint16_t>(~bit);
                continue;
            }
            Trial trial = Evaluate(wider, false);
            const int before = ConfusedAmong(wider);
            // The best count covers only touched, so the stored confusions among the added
            // syllables are included to compare like with like. With best at 3, 9 stored in wider
            // and 5 in touched, was is 3 + (9 - 5) = 7, and the trial needs 6 or fewer.
            const int was = best.confusedCount + (before - ConfusedAmong(touched));
            if (trial.allowed && trial.confusedCount < was) {
                best = std::move(trial);
                touched = std::move(wider);
            } else {
                components[g][row] &= static_cast<std::uint16_t>(~bit);
            }
        }
        // The neighbour lists are a short cut: confirm against every source syllable.
        if (best.allowed && best.confusedCount < ConfusedAmong(touched))
            best = Evaluate(touched, true);
        // Reached with either the quick or the exact result. A failed quick test is refused
        // without the costly exact one.
        if (!best.allowed || best.confusedCount >= ConfusedAmong(touched)) {
            components = saved;
            return false;
        }
        for (std::size_t i = 0; i < best.syllables.size(); ++i) {
            const auto si = static_cast<std::size_t>(best.syllables[i]);
            // Syllables whose composition came out the same keep their flag and neighbour list,
            // sparing a search through the source.
            if (best.made[i] == made[si]) continue;
            made[si] = best.made[i];
            confused[si] = best.confused[i];
            neighbours[si] = Nearest(best.syllables[i]);
        }
        return true;
    }

    // The glyph moved by one pixel; nothing when ink would leave the cell.
    static std::optional<Bitmap16> Shifted(const Bitmap16& glyph, int dr, int dc) {
        Bitmap16 out{};
        for (int r = 0; r < 16; ++r) {
            const std::uint16_t row = glyph[static_cast<std::size_t>(r)];
            // Blank rows may slide off the cell, so only rows with ink are held to its edges.
            if (row == 0) continue;
            const int to = r + dr;
            if (to < 0 || to >= 16) return std::nullopt;
            // Bit 0 is column 15 and bit 15 is column 0: ink in the last column blocks a move to
            // the right, ink in the first a move to the left.
            if ((dc > 0 && (row & 1)) || (dc < 0 && (row & 0x8000))) return std::nullopt;
            out[static_cast<std::size_t>(to)] = static_cast<std::uint16_t>(dc > 0   ? row >> 1
                                                                           : dc < 0 ? row << 1
                                                                                    : row);
        }
        return out;
    }

    // The same component as fitted to only some of its syllables: where one shape set serves
    // two layouts, the shape of one layout may read better in both than the fit's blend.
    int TryAlternatives(int s) {
        const SyllableGlyphs g = GlyphsOfSyllableIndex(s);
        for (const int part : {g.initial, g.medial, g.final}) {
            if (part == NoGlyph) continue;
            const auto p = static_cast<std::size_t>(part);
            for (const ComponentGlyphs& alternative : limits.alternatives) {
                // An identical shape is skipped before the costly trial. The first shape accepted
                // ends the search, leaving the caller to see whether the syllable is still
                // confused.
                if (alternative[p] != components[p] && TryReplace(part, alternative[p])) return 1;
            }
        }
        return 0;
    }

    int TryShifts(int s) {
        const SyllableGlyphs g = GlyphsOfSyllableIndex(s);
        for (const int part : {g.initial, g.medial, g.final}) {
            if (part == NoGlyph) continue;
            // Up, down, left and right, in that order; the first shift accepted ends the search
            // for this pass.
            for (const auto& [dr, dc] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const auto moved = Shifted(components[static_cast<std::size_t>(part)], dr, dc);
                if (moved && TryReplace(part, *moved)) return 1;
            }
        }
        return 0;
    }

    // Tries each wrong pixel of a confused syllable in each of its free components.
    int TryToMend(int s) {
        const auto si = static_cast<std::size_t>(s);
        const SyllableGlyphs g = GlyphsOfSyllableIndex(s);
        int changes = 0;
        // Both loops stop once the syllable is mended, so no more pixels are altered than needed.
        // An accepted flip may have helped only other syllables, in which case the scan goes on.
        for (int r = 0; r < 16 && confused[si]; ++r) {
            for (int c = 0; c < 16 && confused[si]; ++c) {
                const int pixel = PixelOf(r, c);
                const bool want = Bit(packedTarget[si], pixel);
                if (Bit(made[si], pixel) == want) continue;
                for (const int part : {g.initial, g.medial, g.final}) {
                    if (part == NoGlyph || limits.fixed[static_cast<std::size_t>(part)]) continue;
                    const Bitmap16& glyph = components[static_cast<std::size_t>(part)];
                    const bool has = (glyph[static_cast<std::size_t>(r)] >> (15 - c)) & 1;
                    const bool barred =
                        (limits
                             .zones[static_cast<std::size_t>(part)][static_cast<std::size_t>(r)] >>
                         (15 - c)) &
                        1;
                    // Missing ink can go to a part whose zone allows it; surplus ink can only be
                    // taken from a part that has it. Where two parts ink the same surplus pixel,
                    // clearing one leaves this syllable as it was, but may still help others.
                    if (want ? (barred || has) : !has) continue;
                    // A copy, because glyph refers to the live component that TryReplace
                    // overwrites and may have to restore.
                    Bitmap16 flipped = glyph;
                    flipped[static_cast<std::size_t>(r)] ^=
                        static_cast<std::uint16_t>(0x8000u >> c);
                    if (TryReplace(part, flipped)) {
                        ++changes;
                        // The pixel is settled, and made has changed with it, so the remaining
                        // parts are not tried.
                        break;
                    }
                }
            }
        }
        return changes;
    }

    ComponentGlyphs& components;
    const SyllableTargets& targets;
    const RepairLimits& limits;
    std::vector<int> present;
    std::vector<int> judged;
    std::vector<Packed> packedTarget;
    std::vector<bool> isGame;
    std::vector<std::vector<int>> users;  // judged syllables per component
    std::vector<Packed> made;
    std::vector<std::vector<int>> neighbours;
    // Holds exact answers only: the constructor and both kinds of accepted edit fill it from
    // ConfusedWithAny, never from the quick test.
    std::vector<bool> confused;
    struct Change {
        int syllable;
        Packed made;
        bool confused;
    };
    // Scratch list of TryReplace, kept as a member so that its storage is reused between trials.
    std::vector<Change> changedUsers;
};

}  // namespace

// Changes components in place and returns the number of accepted edits, 0 if none helped. The
// other arguments are only read, but targets and limits are held by reference while the repair
// runs.
int RepairConfusion(ComponentGlyphs& components, const SyllableTargets& targets,
                    const std::vector<bool>& judged, const std::vector<int>& game,
                    const RepairLimits& limits) {
    Repair repair(components, targets, judged, game, limits);
    return repair.Run();
}
