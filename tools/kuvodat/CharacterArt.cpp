// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/kuvodat/CharacterArt.h"

#include <cmath>

#include "tools/kuvodat/Figure.h"
#include "tools/kuvodat/Palette.h"

namespace kuvodat {
namespace {

constexpr double GroundY = 56.0;  // centre row of a planted foot
// The figures are drawn a little larger than their parts are laid out, so that they read well
// beside the tiles.
constexpr double FigureScale = 1.12;

// How one frame stands: which way it looks on screen, which leg leads and how far the body dips.
struct Pose {
    int sx = 1;         // -1 looks to the left of the screen, +1 to the right
    bool front = true;  // facing the viewer; false shows the back
    double stride = 0;  // +1 near leg forward, -1 far leg forward, 0 passing
    double bob = 0;     // rows the body sinks while the legs are apart
    Point fwd;          // screen direction of a step
    int nearSide = 1;   // screen side (x sign) of the near arm and leg
    double cx = FootColumn + 0.5;
};

Pose MakePose(int step, int facing) {
    Pose p;
    p.sx = (facing == 0 || facing == 2) ? -1 : 1;
    p.front = facing < 2;
    p.stride = step == 0 ? 0.0 : (step == 1 ? 1.0 : -1.0);
    // One whole pixel: a body that sinks by a fraction of one comes out of the raster a row
    // lower in some parts and not in others.
    p.bob = step == 0 ? 0.0 : 1.0 / FigureScale;
    p.fwd = {0.9 * p.sx, p.front ? 0.45 : -0.45};
    p.nearSide = p.front ? -p.sx : p.sx;
    return p;
}

// What every figure works from: how far its body dips, its middle, its head and the swing of its
// hem or cape.
struct Body {
    double bob = 0;
    double cx = 0;
    Point head;
    double sway = 0;
};

Body Place(const Pose& p, double headRow, double headLean, double swing) {
    return {p.bob, p.cx, {p.cx + p.sx * headLean, headRow + p.bob}, -p.fwd.x * p.stride * swing};
}

struct Limb {
    Point root;
    Point joint;
    Point end;
};

// In a three-quarter view the far shoulder and hip sit closer to the middle than the near ones.
double SideOffset(const Pose& p, double half, bool nearSide) {
    return nearSide ? p.nearSide * half : -p.nearSide * half * 0.75;
}

Limb Leg(const Pose& p, double hipY, double hipHalf, double strideLength, bool nearLeg) {
    const double s = p.stride * (nearLeg ? 1.0 : -1.0) * strideLength;
    const Point hip{p.cx + SideOffset(p, hipHalf, nearLeg), hipY + p.bob};
    const double lift = s < 0 ? 1.0 : 0.0;  // the trailing foot pushes off
    const Point foot{hip.x + p.fwd.x * s, GroundY + p.fwd.y * s - lift};
    const Point knee{(hip.x + foot.x) / 2 + p.fwd.x * (0.6 + lift),
                     (hip.y + foot.y) / 2 - 0.5 * lift};
    return {hip, knee, foot};
}

Limb Arm(const Pose& p, double shoulderY, double shoulderHalf, double length, double swing,
         bool nearArm) {
    const double side = nearArm ? 1.0 : -1.0;
    const double s = -p.stride * side * swing;  // arms swing against the legs
    const double out = nearArm ? p.nearSide : -p.nearSide;
    const Point shoulder{p.cx + SideOffset(p, shoulderHalf, nearArm), shoulderY + p.bob};
    const Point hand{shoulder.x + p.fwd.x * s + out * 0.8,
                     shoulder.y + length + p.fwd.y * s * 0.6 - std::abs(s) * 0.3};
    const Point elbow{(shoulder.x + hand.x) / 2 + out * 0.7 - p.fwd.x * s * 0.2,
                      (shoulder.y + hand.y) / 2};
    return {shoulder, elbow, hand};
}

void DrawArm(Figure& f, const Limb& arm, double radius, Ramp sleeve, Ramp hand, double handRadius) {
    f.Join(true);
    f.Capsule(arm.root, arm.joint, radius, radius * 0.9, sleeve);
    f.Capsule(arm.joint, arm.end, radius * 0.9, radius * 0.8, sleeve);
    f.Join(false);
    f.Ellipse(arm.end.x, arm.end.y + 0.7, handRadius, handRadius, hand, 0.8);
}

void DrawLeg(Figure& f, const Pose& p, const Limb& leg, double radius, Ramp legRamp, Ramp shoe) {
    f.Join(true);
    f.Capsule(leg.root, leg.joint, radius, radius * 0.9, legRamp);
    f.Capsule(leg.joint, {leg.end.x, leg.end.y - 2.0}, radius * 0.9, radius * 0.85, legRamp);
    f.Join(false);
    f.Join(true);
    f.Capsule({leg.end.x, leg.end.y - 3.0}, leg.end, radius, radius, shoe);
    f.Ellipse(leg.end.x + p.fwd.x * 1.3, leg.end.y + 0.3, radius + 0.7, 1.6, shoe);
    f.Join(false);
}

void DrawHead(Figure& f, Point head, double r) {
    f.Ellipse(head.x, head.y, r, r, SkinRamp, 1.0);
}

// Eyes look the way the figure faces; the face sits off the middle of the head in a 3/4 view.
void DrawFace(Figure& f, const Pose& p, Point head, double drop, std::uint8_t brow, bool lashes) {
    if (!p.front) return;
    const double mid = head.x + p.sx * 1.5;
    const double y = head.y + drop;
    // The far eye sits nearer the middle of the head, the near one towards the cheek; both
    // mirror with the facing, so that each view shows the same face.
    for (double ex : {mid - p.sx * 2.3, mid + p.sx * 1.5}) {
        f.Dot(ex, y, EyeColour);
        f.Dot(ex, y, EyeColour, 0, 1);
        if (lashes) f.Dot(ex, y, EyeColour, -p.sx, 0);
        f.Dot(ex, y, brow, 0, -1);
    }
    f.Dot(mid - 0.4, head.y + drop + 3.4, SkinRamp.Shade(2));
}

// Hair over the top of the head: down to the brow in front, lower towards the back of the head,
// and all of it when seen from behind: a sliver of cheek beside dark hair reads as a face.
Clip HairCap(const Pose& p, Point head, double brow) {
    return [p, head, brow](double x, double y) {
        const double ahead = (x - head.x) * p.sx;  // > 0 towards the face
        if (!p.front) return true;
        return y < head.y + brow + std::max(0.0, -ahead) * 1.1;
    };
}

void DrawHair(Figure& f, const Pose& p, Point head, double r, Ramp ramp, double brow) {
    // From behind it comes down to the nape and covers the head's outline all round.
    const double drop = p.front ? -0.8 : -0.2;
    f.Ellipse(head.x - p.sx * 0.5, head.y + drop, r + 0.7, r + 0.3 - drop * 0.3, ramp,
              p.front ? 0.4 : 0.9, HairCap(p, head, brow));
}

// A lock of hair from the temple down past the cheek.
void DrawLock(Figure& f, Point from, double length, double lean, double radius, Ramp ramp) {
    f.Capsule(from, {from.x + lean, from.y + length}, radius, radius * 0.8, ramp, 0.1);
}

void PaintDuras(Figure& f, const Pose& p) {
    const auto [b, cx, head, sway] = Place(p, 22.0, 0.8, 1.2);
    const std::vector<Point> cape{{cx - 6.0, 29.5 + b},
                                  {cx + 6.0, 29.5 + b},
                                  {cx + 8.0 - p.sx * 1.5 + sway, 50.0 + b},
                                  {cx - 8.0 - p.sx * 1.5 + sway, 50.0 + b}};
    if (p.front) f.Polygon(cape, CapeRamp, -0.6);

    const Limb farArm = Arm(p, 30.5, 6.0, 10.0, 2.6, false);
    const Limb nearArm = Arm(p, 30.5, 6.0, 10.0, 2.6, true);
    const bool swordInNearHand = p.sx > 0;  // the right hand
    const auto sword = [&](const Limb& arm) {
        const Point hilt = arm.end;
        const Point tip{hilt.x + p.fwd.x * 5.0 + arm.joint.x - arm.root.x, hilt.y + 13.5};
        f.Capsule({hilt.x, hilt.y + 1.5}, tip, 1.2, 0.5, SteelRamp, 2.2);
        f.Capsule({hilt.x - 2.6, hilt.y + 1.4}, {hilt.x + 2.6, hilt.y + 1.8}, 0.8, 0.8, GoldRamp,
                  0.8);
        f.Ellipse(hilt.x - p.fwd.x * 0.4, hilt.y - 1.8, 1.1, 1.1, GoldRamp, 0.6);
    };
    if (!swordInNearHand) sword(farArm);
    DrawArm(f, farArm, 1.9, SteelRamp, LeatherRamp, 1.7);
    f.Ellipse(farArm.root.x, farArm.root.y + 0.3, 2.8, 2.3, SteelRamp, -0.4);

    DrawLeg(f, p, Leg(p, 42.0, 2.6, 3.8, false), 2.1, TunicRamp, LeatherRamp);
    DrawLeg(f, p, Leg(p, 42.0, 2.6, 3.8, true), 2.1, TunicRamp, LeatherRamp);
    // Mail skirt under the breastplate.
    f.Polygon({{cx - 5.0, 38.0 + b},
               {cx + 5.0, 38.0 + b},
               {cx + 6.2 + sway * 0.4, 45.5 + b},
               {cx - 6.2 + sway * 0.4, 45.5 + b}},
              TunicRamp, 0.2);
    f.Polygon(
        {{cx - 5.8, 29.0 + b}, {cx + 5.8, 29.0 + b}, {cx + 5.0, 39.5 + b}, {cx - 5.0, 39.5 + b}},
        SteelRamp, 0.0);
    f.Capsule({cx - 5.2, 39.5 + b}, {cx + 5.2, 39.5 + b}, 1.0, 1.0, LeatherRamp, 0.4);
    if (p.front) {
        const double mid = cx + p.sx * 1.8;
        f.Dot(mid, 39.0 + b, GoldRamp.Shade(5));
        f.Dot(mid, 39.0 + b, GoldRamp.Shade(3), 0, 1);
        // The lit ridge of the breastplate and the edge of its turned side.
        f.Line({mid, 31.0 + b}, {mid, 37.5 + b}, SteelRamp.Shade(7));
        f.Line({mid + 1.0, 31.5 + b}, {mid + 1.0, 37.5 + b}, SteelRamp.Shade(3));
        for (int k = 0; k < 3; ++k)
            f.Dot(cx - 4.0 + k * 4.0 + sway * 0.3, 44.0 + b, TunicRamp.Shade(1));
    } else {
        f.Polygon({{cx - 6.4, 29.0 + b},
                   {cx + 6.4, 29.0 + b},
                   {cx + 8.0 + sway, 50.0 + b},
                   {cx - 8.0 + sway, 50.0 + b}},
                  CapeRamp, 0.2);
        f.Line({cx - 2.0, 33.0 + b}, {cx - 3.0 + sway, 48.0 + b}, CapeRamp.Shade(1));
        f.Line({cx + 2.5, 33.0 + b}, {cx + 3.5 + sway, 48.0 + b}, CapeRamp.Shade(1));
    }

    if (swordInNearHand) sword(nearArm);
    DrawArm(f, nearArm, 1.9, SteelRamp, LeatherRamp, 1.7);
    f.Ellipse(nearArm.root.x, nearArm.root.y + 0.3, 3.2, 2.6, SteelRamp, 0.3);

    // Face, beard and hair make one part: the colours part them well enough.
    f.Join(true);
    DrawHead(f, head, 6.0);
    if (p.front) {
        // A short light-grey beard round the chin, under a moustache, with the cheeks left bare
        // above it: the mark of an old campaigner. Kept light and off the cheeks, so that it
        // never reads as a dark band across the face.
        const double chin = head.x + p.sx * 1.6;
        f.Ellipse(chin, head.y + 3.9, 3.6, 2.7, GreyHairRamp, 1.6,
                  [head](double, double y) { return y > head.y + 3.3; });
        f.Capsule({chin - 1.6, head.y + 2.9}, {chin + 1.6, head.y + 2.9}, 0.6, 0.6, GreyHairRamp,
                  1.8);
    }
    DrawHair(f, p, head, 6.0, GreyHairRamp, p.front ? -1.6 : 2.2);
    f.Join(false);
    if (p.front) f.Dot(head.x + p.sx * 1.6, head.y + 4.0, SkinRamp.Shade(1));
    // Cropped, greying hair: a few dark strands through it, and from behind strands that run
    // down the back of the head to the nape.
    for (double k : {-3.0, -0.5, 2.0})
        f.Line({head.x + k, head.y - 5.0}, {head.x + k - p.sx * 1.0, head.y - 3.2},
               GreyHairRamp.Shade(2));
    if (!p.front)
        for (double k : {-3.4, 0.0, 3.4})
            f.Line({head.x + k, head.y - 0.8}, {head.x + k * 0.8, head.y + 4.2},
                   GreyHairRamp.Shade(2));
    // Red headband, its knot tails fluttering behind.
    f.Capsule({head.x - 6.0, head.y - 2.3}, {head.x + 6.0, head.y - 2.3}, 0.8, 0.8, CapeRamp, 1.0,
              [head](double x, double y) { return std::abs(x - head.x) < 6.4 && y < head.y; });
    // The knot sits at the back of the head: beside it in a front view, in the middle of what
    // a view from behind shows, its tails hanging down over the hair.
    f.Join(true);
    if (p.front) {
        const double back = head.x - p.sx * 6.3;
        f.Capsule({back, head.y - 2.2}, {back - p.sx * 2.6, head.y + 1.5 + p.stride * 0.6}, 0.9,
                  0.6, CapeRamp, 0.4);
        f.Capsule({back, head.y - 2.2}, {back - p.sx * 3.2, head.y - 0.2 - p.stride * 0.5}, 0.8,
                  0.5, CapeRamp, 0.6);
    } else {
        const double knot = head.x - p.sx * 2.4;
        f.Ellipse(knot, head.y - 2.2, 1.3, 1.1, CapeRamp, 0.6);
        f.Capsule({knot, head.y - 1.6}, {knot - p.sx * 2.6, head.y + 2.0 + p.stride * 0.5}, 0.8,
                  0.6, CapeRamp, 0.3);
        f.Capsule({knot, head.y - 1.6}, {knot - p.sx * 3.6, head.y + 0.2 - p.stride * 0.5}, 0.7,
                  0.5, CapeRamp, 0.5);
    }
    f.Join(false);
    DrawFace(f, p, head, 0.0, GreyHairRamp.Shade(2), false);
}

void PaintArisha(Figure& f, const Pose& p) {
    const auto [b, cx, head, sway] = Place(p, 26.0, 0.7, 1.0);
    const std::vector<Point> longHair{{head.x - 6.2, head.y - 1.0},
                                      {head.x + 6.2, head.y - 1.0},
                                      {cx + 5.6 - p.sx * 1.5 + sway, 44.0 + b},
                                      {cx - 5.6 - p.sx * 1.5 + sway, 44.0 + b}};
    if (p.front) f.Polygon(longHair, AuburnHairRamp, -0.8);

    const Limb farArm = Arm(p, 33.5, 4.4, 7.5, 2.0, false);
    const Limb nearArm = Arm(p, 33.5, 4.4, 7.5, 2.0, true);
    DrawArm(f, farArm, 1.3, SkinRamp, SkinRamp, 1.3);
    f.Ellipse(farArm.root.x, farArm.root.y + 0.5, 2.3, 2.0, DressRamp, -0.2);

    DrawLeg(f, p, Leg(p, 46.0, 1.8, 3.0, false), 1.4, LinenRamp, RibbonRamp);
    DrawLeg(f, p, Leg(p, 46.0, 1.8, 3.0, true), 1.4, LinenRamp, RibbonRamp);
    const std::vector<Point> dress{{cx - 3.8, 32.5 + b},        {cx + 3.8, 32.5 + b},
                                   {cx + 3.4, 38.5 + b},        {cx + 7.8 + sway, 48.5 + b},
                                   {cx - 7.8 + sway, 48.5 + b}, {cx - 3.4, 38.5 + b}};
    f.Polygon(dress, DressRamp, 0.4);
    if (p.front) {
        const double mid = cx + p.sx * 1.4;
        f.Polygon({{mid - 2.4, 39.0 + b},
                   {mid + 2.4, 39.0 + b},
                   {mid + 3.8 + sway, 47.0 + b},
                   {mid - 3.8 + sway, 47.0 + b}},
                  LinenRamp, 0.6);
        f.Dot(mid - 1.0, 33.0 + b, LinenRamp.Shade(5));
        f.Dot(mid + 1.0, 33.0 + b, LinenRamp.Shade(4));
    }
    // Frills along the hem.
    for (int k = -3; k <= 3; ++k)
        f.Dot(cx + k * 2.2 + sway, 48.0 + b, DressRamp.Shade(k % 2 == 0 ? 5 : 1));
    f.Capsule({cx - 3.6, 38.5 + b}, {cx + 3.6, 38.5 + b}, 0.8, 0.8, RibbonRamp, 0.6);
    if (!p.front) {
        f.Polygon(longHair, AuburnHairRamp, 0.3);
        for (double k : {-2.5, 0.5, 3.0})
            f.Line({head.x + k, head.y + 2.0}, {cx + k * 1.3 + sway - p.sx * 1.2, 43.0 + b},
                   AuburnHairRamp.Shade(1));
    }

    DrawArm(f, nearArm, 1.3, SkinRamp, SkinRamp, 1.3);
    f.Ellipse(nearArm.root.x, nearArm.root.y + 0.5, 2.4, 2.1, DressRamp, 0.3);

    f.Join(true);
    DrawHead(f, head, 6.0);
    DrawHair(f, p, head, 6.0, AuburnHairRamp, -1.8);
    f.Join(false);
    if (p.front) {
        DrawLock(f, {head.x + p.sx * 6.0, head.y - 1.5}, 7.0, p.sx * 0.3, 1.2, AuburnHairRamp);
        DrawLock(f, {head.x - p.sx * 5.4, head.y - 1.0}, 7.5, -p.sx * 0.6, 1.5, AuburnHairRamp);
    }
    // A big bow on the back of the head.
    const Point bow{head.x - p.sx * 3.6, head.y - 5.6};
    f.Join(true);
    f.Ellipse(bow.x - 2.0, bow.y, 2.1, 1.6, RibbonRamp, 0.7);
    f.Ellipse(bow.x + 2.0, bow.y, 2.1, 1.6, RibbonRamp, 0.7);
    f.Join(false);
    f.Dot(bow.x, bow.y, RibbonRamp.Shade(1));
    DrawFace(f, p, head, 0.5, AuburnHairRamp.Shade(2), true);
}

void PaintEsna(Figure& f, const Pose& p) {
    const auto [b, cx, head, sway] = Place(p, 23.6, 0.8, 1.3);

    // His arms swing as far as the others' do, the staff with the near one.
    const Limb farArm = Arm(p, 31.0, 5.4, 9.0, 2.6, false);
    const Limb nearArm = Arm(p, 31.0, 5.4, 9.0, 2.6, true);
    // The staff goes in the near hand, whichever way he walks: in the far hand the robe would
    // hide its shaft in some steps and not in others.
    const auto staff = [&](const Limb& arm) {
        const Point hand = arm.end;
        const double out = p.nearSide;  // away from the body, whichever way the arm swings
        // Held at the outer side of the hand, so that the sleeve above it leaves it in view.
        const Point top{hand.x + out * 2.0, hand.y - 26.0};
        f.Capsule({hand.x + out * 1.4 + p.fwd.x * 0.6, hand.y + 12.5}, top, 0.9, 1.0, StaffRamp,
                  0.6);
        // The gem in its gold claws, drawn pixel by pixel: a shape this small drawn from a
        // circle comes out differently at every position of the staff.
        const Point gem{top.x - 1.8, top.y - 5.0};
        f.Join(true);
        f.Stamp(gem, {"3....3", "3....3", ".4322."}, GoldRamp, -1, 3);
        f.Stamp(gem, {".54.", "5543", "4432", "3321", ".21."}, GemRamp);
        f.Join(false);
    };
    DrawArm(f, farArm, 2.3, RobeRamp, SkinRamp, 1.3);

    // Feet peep out under the hem.
    for (bool nearLeg : {false, true}) {
        const Limb leg = Leg(p, 44.0, 2.2, 3.0, nearLeg);
        f.Ellipse(leg.end.x + p.fwd.x * 1.3, leg.end.y + 0.4, 2.4, 1.6, LeatherRamp, -0.2);
    }
    // The robe walks with him: its shoulders tip against the stride, and its hem swings back
    // and kicks out and up over the leading foot.
    const double leadSide = p.stride > 0 ? p.nearSide : (p.stride < 0 ? -p.nearSide : 0);
    const auto hem = [&](double side) {
        const double kick = side == leadSide ? 1.0 : 0.0;
        return Point{cx + side * (8.6 + 0.8 * kick) + sway, 55.0 - 1.4 * kick};
    };
    const double tip = 0.7 * leadSide;
    const std::vector<Point> robe{{cx - 5.4, 30.5 + b - tip},
                                  {cx + 5.4, 30.5 + b + tip},
                                  {cx + 6.0, 41.0 + b},
                                  hem(1.0),
                                  hem(-1.0),
                                  {cx - 6.0, 41.0 + b}};
    f.Join(true);
    f.Polygon(robe, RobeRamp, 0.3);
    f.Polygon(robe, GoldRamp, 0.4, [](double, double y) { return y > 54.0; });
    f.Join(false);
    f.Capsule({cx - 5.8, 40.0 + b - tip * 0.6}, {cx + 5.8, 40.0 + b + tip * 0.6}, 0.9, 0.9,
              GoldRamp, 0.4);
    if (p.front) {
        const double mid = cx + p.sx * 1.8;
        f.Line({mid, 41.5 + b}, {mid + sway * 0.6, 53.0}, GoldRamp.Shade(3));
        f.Dot(mid, 32.0 + b, GemRamp.Shade(4));
        f.Dot(mid, 32.0 + b, GoldRamp.Shade(4), -1, 0);
        f.Dot(mid, 32.0 + b, GoldRamp.Shade(2), 1, 0);
    } else {
        f.Line({cx - 1.5, 42.0 + b}, {cx - 2.5 + sway, 53.0}, RobeRamp.Shade(1));
        f.Line({cx + 2.5, 42.0 + b}, {cx + 3.5 + sway, 53.0}, RobeRamp.Shade(1));
    }

    // The staff lies over the sleeve and under the hand that grips it.
    const auto grip = [&] {
        staff(nearArm);
        f.Ellipse(nearArm.end.x, nearArm.end.y + 0.7, 1.3, 1.3, SkinRamp, 0.8);
    };
    DrawArm(f, nearArm, 2.3, RobeRamp, SkinRamp, 1.3);
    if (p.front) grip();

    // Silver hair down to the shoulders, then the face and the hat.
    f.Join(true);
    DrawHead(f, head, 5.8);
    if (p.front) {
        DrawHair(f, p, head, 5.8, SilverHairRamp, -1.4);
        f.Join(false);
    } else {
        // From behind: straight hair from under the hat to the shoulders, falling in strands
        // with uneven tips, lit at the left like everything else. Squarer than a head and
        // parted by dark strands, it cannot pass for a beard.
        const double s = sway * 0.3;
        const double top = head.y - 3.0;
        const double foot = head.y + 7.6;
        f.Polygon({{head.x - 5.6, top},
                   {head.x + 5.6, top},
                   {head.x + 6.1 + s, foot - 1.2},
                   {head.x + 3.2 + s, foot},
                   {head.x + 0.8 + s, foot - 1.0},
                   {head.x - 1.6 + s, foot},
                   {head.x - 4.0 + s, foot - 0.8},
                   {head.x - 6.1 + s, foot - 1.4}},
                  SilverHairRamp, -0.3);
        f.Join(false);
        for (double k : {-3.4, -1.0, 1.4, 3.8})
            f.Line({head.x + k * 0.9, head.y - 1.0}, {head.x + k + s, foot - 1.6},
                   SilverHairRamp.Shade(1));
    }
    if (p.front) {
        // Long hair on both sides of the face, as long as it falls at the back.
        DrawLock(f, {head.x - p.sx * 5.0, head.y - 1.0}, 8.6, -p.sx * 0.8, 1.7, SilverHairRamp);
        DrawLock(f, {head.x + p.sx * 5.2, head.y - 1.0}, 7.6, p.sx * 0.5, 1.3, SilverHairRamp);
    }
    const double brimY = head.y - 3.4;
    f.Ellipse(head.x, brimY, 9.2, 2.6, RobeRamp, 0.6);
    const double lean = -p.sx * 3.8;
    f.Join(true);
    f.Polygon({{head.x - 4.8, brimY},
               {head.x + 4.8, brimY},
               {head.x + 2.6 + lean * 0.4, brimY - 6.5},
               {head.x + lean, brimY - 11.5},
               {head.x - 2.2 + lean * 0.5, brimY - 6.0}},
              RobeRamp, 0.7);
    f.Polygon({{head.x - 4.8, brimY},
               {head.x + 4.8, brimY},
               {head.x + 4.4, brimY - 2.0},
               {head.x - 4.4, brimY - 2.0}},
              GoldRamp, 0.5);
    f.Join(false);
    f.Dot(head.x + p.sx * 2.0, brimY - 1.2, GemRamp.Shade(4));
    DrawFace(f, p, head, 1.3, SilverHairRamp.Shade(1), false);
    // Seen from behind, the staff in the near hand is nearer than his head and hat.
    if (!p.front) grip();
}

}  // namespace

IndexedImage PaintCharacter(int frameIndex) {
    const int id = frameIndex / 12 + 1;
    const int step = (frameIndex % 12) / 4;
    const int facing = frameIndex % 4;
    const Pose pose = MakePose(step, facing);
    Figure f(CharacterWidth, CharacterHeight, FigureScale, {pose.cx, GroundY + 1.0});
    f.Shadow(pose.cx, GroundY + 1.0, 9.5, 3.3);
    switch (id) {
        case 1:
            PaintDuras(f, pose);
            break;
        case 2:
            PaintArisha(f, pose);
            break;
        default:
            PaintEsna(f, pose);
            break;
    }
    return f.Finish();
}

}  // namespace kuvodat
