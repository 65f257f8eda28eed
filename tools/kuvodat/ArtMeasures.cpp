// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/kuvodat/ArtMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/kuvodat/CharacterArt.h"
#include "tools/kuvodat/TileArt.h"

namespace kuvodat {

// Puts numbers on how tiles and character frames are drawn, and DescribeArt gathers them into a
// text report. The tile measures look only at pixels that InTopFace accepts and give 0 when there
// are none. The character measures find groups of eye pixels, the top row of the body and the
// pixels that differ between two frames once the body's rise or fall is taken out. All of them
// only read their input and share no state.
double MeanRunAlongRows(const IndexedImage& tile) {
    int pixels = 0;
    int runs = 0;
    for (int y = 0; y < tile.height; ++y)
        for (int x = 0; x < tile.width; ++x) {
            if (!InTopFace(x, y)) continue;
            ++pixels;
            // Counts where runs start: at the left edge of the face or at a change of colour. A
            // row A A B B B A has 6 pixels and 3 runs, so a mean of 2.
            if (!InTopFace(x - 1, y) || tile.At(x - 1, y) != tile.At(x, y)) ++runs;
        }
    return runs == 0 ? 0.0 : static_cast<double>(pixels) / runs;
}

double TwoAdjacentShadesShare(const IndexedImage& tile, Ramp ramp) {
    std::vector<int> count(ramp.count, 0);
    int pixels = 0;
    for (int y = 0; y < tile.height; ++y)
        for (int x = 0; x < tile.width; ++x) {
            if (!InTopFace(x, y)) continue;
            // Counts every pixel of the face, so colours outside the ramp lower the share.
            ++pixels;
            const int c = tile.At(x, y);
            if (c >= ramp.first && c < ramp.first + ramp.count) ++count[c - ramp.first];
        }
    int best = 0;
    // Written as k + 1 < size because size() - 1 would wrap around for an empty ramp. Counts of
    // 10, 40, 30 and 20 give a best pair of 70, a share of 0.7. A ramp of one shade has no pair
    // and gives 0.
    for (std::size_t k = 0; k + 1 < count.size(); ++k)
        best = std::max(best, count[k] + count[k + 1]);
    return pixels == 0 ? 0.0 : static_cast<double>(best) / pixels;
}

double DiagonalStripes(const IndexedImage& tile, const Palette& palette) {
    // Lines two pixels apart across the face, along each of its two axes.
    constexpr int Lines = 13;
    double worst = 0;
    // For each axis the face is cut into lines, the brightness of each line is averaged, and the
    // standard deviation of those averages is the strength of the stripes. Noise within a line
    // averages out, while a line lighter or darker along its whole length stands out.
    for (const bool alongU : {true, false}) {
        std::vector<double> sum(Lines, 0.0);
        std::vector<int> count(Lines, 0);
        for (int y = 0; y < tile.height; ++y)
            for (int x = 0; x < tile.width; ++x) {
                if (!InTopFace(x, y)) continue;
                const FacePoint f = FacePosition(x, y);
                const int line =
                    std::clamp(static_cast<int>((alongU ? f.v : f.u) * Lines), 0, Lines - 1);
                sum[line] += Brightness(palette[tile.At(x, y)]);
                ++count[line];
            }
        double total = 0;
        std::vector<double> mean(Lines, 0.0);
        for (int k = 0; k < Lines; ++k) {
            mean[k] = count[k] == 0 ? 0.0 : sum[k] / count[k];
            total += mean[k];
        }
        const double average = total / Lines;
        double spread = 0;
        for (const double m : mean) spread += (m - average) * (m - average);
        // Keeps the stronger axis, so stripes in one direction are not hidden by an even other
        // one.
        worst = std::max(worst, std::sqrt(spread / Lines));
    }
    return worst;
}

// A flood fill: each eye pixel not yet seen starts a group and takes in all it touches by a side.
// Pixels that meet only at a corner count as separate groups.
Eyes EyesOf(const IndexedImage& frame) {
    Eyes eyes;
    std::vector<bool> seen(frame.pixels.size(), false);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const auto at = static_cast<std::size_t>(y * frame.width + x);
            if (frame.At(x, y) != EyeColour || seen[at]) continue;
            ++eyes.groups;
            std::vector<std::pair<int, int>> todo{{x, y}};
            // Pixels are marked when they are put on the stack, not when taken off, so none is
            // stacked or counted twice.
            seen[at] = true;
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                ++eyes.pixels;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = px + dx;
                    const int ny = py + dy;
                    // The colour is tested before the index is computed: outside the frame At
                    // reads as transparent, so a neighbour beyond the edge does not reach seen[].
                    if (frame.At(nx, ny) != EyeColour) continue;
                    const auto n = static_cast<std::size_t>(ny * frame.width + nx);
                    if (seen[n]) continue;
                    seen[n] = true;
                    todo.emplace_back(nx, ny);
                }
            }
        }
    return eyes;
}

namespace {

// The staff and its gem swing with the hand, apart from the body.
bool Held(std::uint8_t c) {
    return (c >= StaffRamp.first && c < StaffRamp.first + StaffRamp.count) ||
           (c >= GemRamp.first && c < GemRamp.first + GemRamp.count);
}

}  // namespace

int BodyTopRow(const IndexedImage& frame) {
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const std::uint8_t c = frame.At(x, y);
            // Shadow, ink and held things are passed over, so a staff raised above the head does
            // not count as the top of the body.
            if (c == Transparent || c == ShadowColour || c == InkColour || Held(c)) continue;
            return y;
        }
    // No body pixel at all gives the row just past the last one.
    return frame.height;
}

int BodyPixelsChanged(const IndexedImage& rest, const IndexedImage& step) {
    // Positive when the body sits lower in the step. With top rows 5 and 6 the bob is 1, and row y
    // of `rest` is compared with row y + 1 of `step`, so a plain shift counts as no change.
    const int bob = BodyTopRow(step) - BodyTopRow(rest);
    int changed = 0;
    // Rows from FootRow - 14 down are left out, so movement there does not count.
    for (int y = 0; y < FootRow - 14; ++y)
        for (int x = 0; x < std::max(rest.width, step.width); ++x) {
            const std::uint8_t a = rest.At(x, y);
            const std::uint8_t b = step.At(x, y + bob);
            // A pixel is ignored if either frame has the staff or gem there, so what it covers or
            // uncovers does not count either.
            if (a != b && !Held(a) && !Held(b)) ++changed;
        }
    return changed;
}

std::string DescribeArt(const Artwork& art) {
    std::string out;
    // One buffer serves all the pieces, so each must be added to `out` before the next is
    // formatted.
    char line[200];
    static constexpr const char* Kinds[] = {"stone", "sand", "dirt", "grass"};
    static constexpr Ramp KindRamps[] = {StoneRamp, SandRamp, DirtRamp, GrassRamp};
    for (int kind = 0; kind < 4; ++kind) {
        // Tiles lie four to a kind, and the first of each stands for it: numbers 0, 4, 8 and 12.
        const IndexedImage& tile = art.tiles[static_cast<std::size_t>(kind * 4)];
        std::snprintf(line, sizeof line,
                      "%-6s top face: mean run %.2f px, two adjacent shades %.0f %%, diagonal "
                      "stripes %.2f\n",
                      Kinds[kind], MeanRunAlongRows(tile),
                      100.0 * TwoAdjacentShadesShare(tile, KindRamps[kind]),
                      DiagonalStripes(tile, art.palette));
        out += line;
    }
    static constexpr const char* Names[] = {"knight", "girl", "mage"};
    static constexpr const char* Facings[] = {"down-left", "down-right", "up-left", "up-right"};
    for (int id = 0; id < 3; ++id) {
        const auto frame = [&](int step, int facing) -> const IndexedImage& {
            // Each character has 12 frames, three steps of four facings: id 1, step 2, facing 3 is
            // 12 + 8 + 3 = 23.
            return art.characters[static_cast<std::size_t>(12 * id + 4 * step + facing)];
        };
        for (int facing = 0; facing < 4; ++facing) {
            std::snprintf(line, sizeof line, "%-6s %-10s eyes (groups/pixels) ", Names[id],
                          Facings[facing]);
            out += line;
            for (int step = 0; step < 3; ++step) {
                const Eyes e = EyesOf(frame(step, facing));
                std::snprintf(line, sizeof line, " %d/%d", e.groups, e.pixels);
                out += line;
            }
            // Step 0 is the rest frame against which steps 1 and 2 are both measured.
            const int rest = BodyTopRow(frame(0, facing));
            std::snprintf(line, sizeof line, ", bob %+d %+d px, body pixels changed %d %d\n",
                          BodyTopRow(frame(1, facing)) - rest, BodyTopRow(frame(2, facing)) - rest,
                          BodyPixelsChanged(frame(0, facing), frame(1, facing)),
                          BodyPixelsChanged(frame(0, facing), frame(2, facing)));
            out += line;
        }
    }
    return out;
}

}  // namespace kuvodat
