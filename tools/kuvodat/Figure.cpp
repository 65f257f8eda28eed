// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/kuvodat/Figure.h"

#include <algorithm>
#include <cmath>

namespace kuvodat {
namespace {

// Shapes arrive in drawing units, are scaled to pixels about the origin and painted into a colour
// picture, with two parallel maps that hold each pixel's part number and its ramp's darkest
// colour. Each shape raises the part number unless joined, so call order is depth order: a later
// shape covers an earlier one and counts as in front of it. Finish then compares neighbouring part
// numbers and adds the dividing lines and the ink outline to a copy.
constexpr int Empty = -1;
// Negative like Empty, so Finish does not take a shadow for figure, while Shadow can still tell
// its own pixels from untouched ones.
constexpr int ShadowPart = -2;

// Light from the upper left, a little in front of the figure.
constexpr double LightX = -0.55;
constexpr double LightY = -0.62;
constexpr double LightZ = 0.56;

}  // namespace

Figure::Figure(int width, int height, double scale, Point origin)
    : scale_(scale),
      origin_(origin),
      colour_(width, height),
      part_(static_cast<std::size_t>(width * height), Empty),
      darkest_(static_cast<std::size_t>(width * height), InkColour) {}

void Figure::NextPart() {
    if (!joined_) ++current_;
}

// Switching on takes a new number at once, or the group would merge with the part drawn before it.
// Repeating Join(true) keeps the same group.
void Figure::Join(bool on) {
    if (on && !joined_) ++current_;
    joined_ = on;
}

// The origin itself never moves: with origin x 16 and scale 1.5, x 18 becomes 16 + 2 * 1.5 = 19.
Point Figure::ToPixels(Point p) const {
    return {origin_.x + (p.x - origin_.x) * scale_, origin_.y + (p.y - origin_.y) * scale_};
}

Point Figure::ToUnits(double px, double py) const {
    return {origin_.x + (px - origin_.x) / scale_, origin_.y + (py - origin_.y) / scale_};
}

// Tests pixel centres over the bounding box, which may reach beyond the picture, so fn must check
// x and y itself.
template <typename Fn>
void Figure::ForEachInEllipse(double ux, double uy, double urx, double ury, Fn&& fn) const {
    const Point c = ToPixels({ux, uy});
    const double rx = urx * scale_;
    const double ry = ury * scale_;
    for (int y = static_cast<int>(std::floor(c.y - ry)); y <= static_cast<int>(std::ceil(c.y + ry));
         ++y)
        for (int x = static_cast<int>(std::floor(c.x - rx));
             x <= static_cast<int>(std::ceil(c.x + rx)); ++x) {
            const double dx = (x + 0.5 - c.x) / rx;
            const double dy = (y + 0.5 - c.y) / ry;
            if (dx * dx + dy * dy <= 1.0) fn(x, y, dx, dy);
        }
}

void Figure::Shadow(double ux, double uy, double urx, double ury) {
    ForEachInEllipse(ux, uy, urx, ury, [this](int x, int y, double, double) {
        if (!colour_.Contains(x, y) || ((x + y) & 1) != 0) return;
        const auto i = static_cast<std::size_t>(y * colour_.width + x);
        // Only untouched pixels take shadow, so it cannot cover a part already drawn; a part drawn
        // later paints over it.
        if (part_[i] != Empty) return;
        part_[i] = ShadowPart;
        colour_.pixels[i] = ShadowColour;
    });
}

// nx and ny are the sideways parts of the surface normal, and nz completes it to unit length. The
// clip is asked in drawing units, so its shape scales with the figure.
void Figure::Paint(int x, int y, double nx, double ny, Ramp ramp, double bias, const Clip& clip) {
    if (!colour_.Contains(x, y)) return;
    if (clip) {
        const Point u = ToUnits(x + 0.5, y + 0.5);
        if (!clip(u.x, u.y)) return;
    }
    const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
    const double lit = std::max(0.0, nx * LightX + ny * LightY + nz * LightZ);
    // With 6 shades, a surface facing the viewer has lit 0.56, level 5 * (0.12 + 0.515) = 3.18 and
    // so shade 3; an unlit one has level 0.6 and shade 1.
    const double level = (ramp.count - 1) * (0.12 + 0.92 * lit) + bias;
    // Shade 0 is held back for the lines between parts, so a ramp needs at least two shades for
    // the clamp's bounds to be in order.
    const int shade = std::clamp(static_cast<int>(std::floor(level + 0.5)), 1, ramp.count - 1);
    const auto i = static_cast<std::size_t>(y * colour_.width + x);
    colour_.pixels[i] = ramp.Shade(shade);
    part_[i] = current_;
    darkest_[i] = ramp.Shade(0);
}

void Figure::Ellipse(double ux, double uy, double urx, double ury, Ramp ramp, double bias,
                     const Clip& clip) {
    NextPart();
    ForEachInEllipse(ux, uy, urx, ury, [&](int x, int y, double dx, double dy) {
        // Scaling by 0.95 keeps the normal tilted slightly towards the viewer even at the rim.
        Paint(x, y, dx * 0.95, dy * 0.95, ramp, bias, clip);
    });
}

void Figure::Capsule(Point ua, Point ub, double ura, double urb, Ramp ramp, double bias,
                     const Clip& clip) {
    NextPart();
    const Point a = ToPixels(ua);
    const Point b = ToPixels(ub);
    const double ra = ura * scale_;
    const double rb = urb * scale_;
    const double r = std::max(ra, rb);
    const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - r));
    const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + r));
    const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - r));
    const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + r));
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // When both ends coincide this avoids dividing by zero; t is then 0 and the capsule is a
    // circle of radius ra.
    const double len2 = std::max(1e-9, dx * dx + dy * dy);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double px = x + 0.5 - a.x;
            const double py = y + 0.5 - a.y;
            // t is the nearest point on the axis, 0 at a and 1 at b. Clamping it gives the round
            // ends.
            const double t = std::clamp((px * dx + py * dy) / len2, 0.0, 1.0);
            const double ox = px - t * dx;
            const double oy = py - t * dy;
            const double radius = ra + (rb - ra) * t;
            const double d2 = ox * ox + oy * oy;
            if (d2 > radius * radius) continue;
            Paint(x, y, ox / (radius + 0.3), oy / (radius + 0.3), ramp, bias, clip);
        }
}

void Figure::Polygon(const std::vector<Point>& unitPoints, Ramp ramp, double bias,
                     const Clip& clip) {
    NextPart();
    std::vector<Point> points;
    for (const Point& p : unitPoints) points.push_back(ToPixels(p));
    // With no points, top stays above bottom and the row loop does not run.
    double top = 1e9;
    double bottom = -1e9;
    for (const Point& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    for (int y = static_cast<int>(std::floor(top)); y <= static_cast<int>(std::ceil(bottom)); ++y) {
        const double sy = y + 0.5;
        std::vector<double> xs;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point& p = points[i];
            const Point& q = points[(i + 1) % points.size()];
            // Counting one end of an edge and not the other makes a shared corner count once where
            // the outline passes through the row. Level edges never match, so q.y - p.y is not
            // zero here.
            if ((p.y <= sy && q.y > sy) || (q.y <= sy && p.y > sy))
                xs.push_back(p.x + (sy - p.y) * (q.x - p.x) / (q.y - p.y));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
            const double mid = (xs[k] + xs[k + 1]) / 2.0;
            const double half = std::max(0.5, (xs[k + 1] - xs[k]) / 2.0);
            const double vertical = (sy - top) / std::max(1.0, bottom - top) - 0.5;
            // A pixel is painted when its centre lies between the crossings: 2.3 to 5.6 gives x 2
            // to 5.
            for (int x = static_cast<int>(std::ceil(xs[k] - 0.5)); x + 0.5 <= xs[k + 1]; ++x)
                Paint(x, y, 0.9 * (x + 0.5 - mid) / (half + 0.5), 0.35 * vertical, ramp, bias,
                      clip);
        }
    }
}

// Digits choose the shade directly, without lighting, and may use shade 0, which Paint does not. A
// skipped character still takes up its column.
void Figure::Stamp(Point at, std::initializer_list<const char*> rows, Ramp ramp, int dx, int dy) {
    NextPart();
    const Point p = ToPixels(at);
    const int left = static_cast<int>(std::floor(p.x)) + dx;
    int y = static_cast<int>(std::floor(p.y)) + dy;
    for (const char* row : rows) {
        for (int i = 0; row[i] != '\0'; ++i) {
            if (row[i] < '0' || row[i] > '9' || !colour_.Contains(left + i, y)) continue;
            const auto index = static_cast<std::size_t>(y * colour_.width + left + i);
            colour_.pixels[index] = ramp.Shade(row[i] - '0');
            part_[index] = current_;
            darkest_[index] = ramp.Shade(0);
        }
        ++y;
    }
}

// The part map is left alone, so a detail makes no lines, and Finish may still draw a line or
// outline over it.
void Figure::PaintPixel(int x, int y, std::uint8_t colour) {
    colour_.Set(x, y, colour);
}

void Figure::Dot(double x, double y, std::uint8_t colour, int dx, int dy) {
    const Point p = ToPixels({x, y});
    PaintPixel(static_cast<int>(std::floor(p.x)) + dx, static_cast<int>(std::floor(p.y)) + dy,
               colour);
}

void Figure::Line(Point ua, Point ub, std::uint8_t colour) {
    const Point a = ToPixels(ua);
    const Point b = ToPixels(ub);
    // One step per pixel of the longer axis leaves no gaps: (2, 3) to (6, 5) takes 4 steps and
    // visits 5 pixels.
    const int steps =
        static_cast<int>(std::ceil(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y))));
    for (int i = 0; i <= steps; ++i) {
        const double t = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
        PaintPixel(static_cast<int>(std::floor(a.x + (b.x - a.x) * t)),
                   static_cast<int>(std::floor(a.y + (b.y - a.y) * t)), colour);
    }
}

IndexedImage Figure::Finish() const {
    IndexedImage out = colour_;
    const int w = colour_.width;
    const int h = colour_.height;
    // Beyond the edge counts as empty, so a figure touching the border has no outline on that
    // side.
    const auto partAt = [&](int x, int y) {
        return (x < 0 || y < 0 || x >= w || y >= h) ? Empty
                                                    : part_[static_cast<std::size_t>(y * w + x)];
    };
    constexpr int Dx[4] = {1, -1, 0, 0};
    constexpr int Dy[4] = {0, 0, 1, -1};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int here = partAt(x, y);
            const auto i = static_cast<std::size_t>(y * w + x);
            bool inFront = false;
            bool touchesFigure = false;
            for (int k = 0; k < 4; ++k) {
                const int there = partAt(x + Dx[k], y + Dy[k]);
                if (there >= 0) touchesFigure = true;
                // The line falls on the part behind: where parts 3 and 5 meet, the pixel of part 3
                // darkens and part 5 keeps its full shape.
                if (here >= 0 && there > here) inFront = true;
            }
            if (here >= 0 && inFront) out.pixels[i] = darkest_[i];
            // The outline lies outside the silhouette, widening it by a pixel and replacing any
            // shadow there.
            if (here < 0 && touchesFigure) out.pixels[i] = InkColour;
        }
    return out;
}

}  // namespace kuvodat
