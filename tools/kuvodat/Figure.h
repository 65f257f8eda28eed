// SPDX-License-Identifier: GPL-2.0-or-later
// A tiny painter for pixel-art figures: shaded shapes lit from the upper left, a dark line where
// one part overlaps another and a crisp ink outline around the whole silhouette.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "tools/kuvodat/Image.h"
#include "tools/kuvodat/Palette.h"

namespace kuvodat {

struct Point {
    double x = 0;
    double y = 0;
};

// Which pixels of a shape may be painted, given the pixel's centre in drawing units; empty means
// all.
using Clip = std::function<bool(double x, double y)>;

// Shapes are given in drawing units, which the figure scales about `origin` (the point between
// the feet), so that a figure can be drawn a little larger without redrawing its parts.
class Figure {
  public:
    Figure(int width, int height, double scale, Point origin);

    // A dithered ground shadow; it is never outlined.
    void Shadow(double cx, double cy, double rx, double ry);
    // Shapes take the next part unless Join is on; bias shifts every shade up or down.
    void Ellipse(double cx, double cy, double rx, double ry, Ramp ramp, double bias = 0,
                 const Clip& clip = {});
    void Capsule(Point a, Point b, double ra, double rb, Ramp ramp, double bias = 0,
                 const Clip& clip = {});
    // Shaded like a cylinder standing upright: lit at the left of each row, dark at the right.
    void Polygon(const std::vector<Point>& points, Ramp ramp, double bias = 0,
                 const Clip& clip = {});
    // A small hand-drawn part, one string a row from the top: '0'..'9' a shade of the ramp, any
    // other character left out. Its top-left pixel is the pixel at `at`, or dx, dy whole pixels
    // away from it, so that a detail too small to draw as a shape keeps its exact form in every
    // frame.
    void Stamp(Point at, std::initializer_list<const char*> rows, Ramp ramp, int dx = 0,
               int dy = 0);
    // Details paint colour only and draw no lines of their own. A dot is the pixel at a point,
    // or dx, dy whole pixels away from it.
    void Dot(double x, double y, std::uint8_t colour, int dx = 0, int dy = 0);
    void Line(Point a, Point b, std::uint8_t colour);
    // While on, the following shapes count as one part and draw no lines between each other.
    void Join(bool on);

    IndexedImage Finish() const;

  private:
    Point ToPixels(Point p) const;
    Point ToUnits(double px, double py) const;
    // Calls fn(x, y, dx, dy) for every pixel inside the ellipse, dx and dy running -1..1.
    template <typename Fn>
    void ForEachInEllipse(double ux, double uy, double urx, double ury, Fn&& fn) const;
    void Paint(int x, int y, double nx, double ny, Ramp ramp, double bias, const Clip& clip);
    void PaintPixel(int x, int y, std::uint8_t colour);
    void NextPart();

    double scale_ = 1.0;
    Point origin_;
    IndexedImage colour_;
    std::vector<int> part_;
    std::vector<std::uint8_t> darkest_;
    int current_ = 0;
    bool joined_ = false;
};

}  // namespace kuvodat
