#include "tools/kuvodat/CharacterArt.h"

#include <cmath>

#include "tools/kuvodat/Figure.h"
#include "tools/kuvodat/Palette.h"

namespace kuvodat {
namespace {

constexpr double GroundY = 56.0;  // centre row of a planted foot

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
    p.bob = step == 0 ? 0.0 : 1.0;
    p.fwd = {0.9 * p.sx, p.front ? 0.45 : -0.45};
    p.nearSide = p.front ? -p.sx : p.sx;
    return p;
}

struct Limb {
    Point root;
    Point joint;
    Point end;
};

Limb Leg(const Pose& p, double hipY, double hipHalf, double strideLength, bool nearLeg) {
    const double side = nearLeg ? 1.0 : -1.0;
    const double s = p.stride * side * strideLength;
    const Point hip{p.cx + p.nearSide * hipHalf * side, hipY + p.bob};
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
    const Point shoulder{p.cx + p.nearSide * shoulderHalf * side, shoulderY + p.bob};
    const Point hand{shoulder.x + p.fwd.x * s + p.nearSide * side * 0.7,
                     shoulder.y + length + p.fwd.y * s * 0.6 - std::abs(s) * 0.25};
    const Point elbow{(shoulder.x + hand.x) / 2 + p.nearSide * side * 0.6 - p.fwd.x * s * 0.15,
                      (shoulder.y + hand.y) / 2};
    return {shoulder, elbow, hand};
}

void DrawArm(Figure& f, const Limb& arm, double radius, Ramp sleeve, Ramp hand, double handRadius) {
    f.Join(true);
    f.Capsule(arm.root, arm.joint, radius, radius * 0.9, sleeve);
    f.Capsule(arm.joint, arm.end, radius * 0.9, radius * 0.8, sleeve);
    f.Join(false);
    f.Ellipse(arm.end.x, arm.end.y + 0.6, handRadius, handRadius, hand, 0.3);
}

void DrawLeg(Figure& f, const Pose& p, const Limb& leg, double radius, Ramp legRamp, Ramp shoe) {
    f.Join(true);
    f.Capsule(leg.root, leg.joint, radius, radius * 0.9, legRamp);
    f.Capsule(leg.joint, {leg.end.x, leg.end.y - 2.0}, radius * 0.9, radius * 0.85, legRamp);
    f.Join(false);
    f.Join(true);
    f.Capsule({leg.end.x, leg.end.y - 2.5}, leg.end, radius, radius, shoe);
    f.Ellipse(leg.end.x + p.fwd.x * 1.2, leg.end.y + 0.3, radius + 0.6, 1.5, shoe);
    f.Join(false);
}

// Eyes look the way the figure faces; the face sits off the middle of the head in a 3/4 view.
void DrawEyes(Figure& f, const Pose& p, Point head, double drop) {
    if (!p.front) return;
    const double mid = head.x + p.sx * 1.5;
    const int y = static_cast<int>(std::floor(head.y + drop));
    for (double ex : {mid - 2.3, mid + 2.0}) {
        const int x = static_cast<int>(std::floor(ex));
        f.Dot(x, y, EyeColour);
        f.Dot(x, y + 1, EyeColour);
    }
}

// Hair over the top of the head, lower at the back of the head than over the brow.
Clip Fringe(const Pose& p, Point head, double brow) {
    return [p, head, brow](int x, int y) {
        const double behind = -(x + 0.5 - head.x) * p.sx;  // > 0 towards the back of the head
        return y + 0.5 < head.y + brow + (p.front ? std::max(0.0, behind) * 0.9 : 6.0);
    };
}

void PaintDuras(Figure& f, const Pose& p) {
    const double b = p.bob;
    const double cx = p.cx;
    const Point head{cx + p.sx * 0.6, 24.2 + b};
    const double sway = -p.fwd.x * p.stride * 1.0;
    const std::vector<Point> cape{{cx - 6.0, 30.5 + b},
                                  {cx + 6.0, 30.5 + b},
                                  {cx + 7.8 - p.sx * 1.5 + sway, 50.5 + b},
                                  {cx - 7.8 - p.sx * 1.5 + sway, 50.5 + b}};
    if (p.front) f.Polygon(cape, CapeRamp, -0.6);

    const Limb farArm = Arm(p, 31.5, 6.0, 10.0, 2.2, false);
    const Limb nearArm = Arm(p, 31.5, 6.0, 10.0, 2.2, true);
    const bool swordInNearHand = p.sx > 0;  // the right hand
    const auto sword = [&](const Limb& arm) {
        const Point hilt = arm.end;
        const Point tip{hilt.x + p.fwd.x * 4.5 - p.nearSide * 0.5, hilt.y + 12.5};
        f.Capsule({hilt.x, hilt.y + 1.0}, tip, 1.1, 0.5, SteelRamp, 1.6);
        f.Capsule({hilt.x - 2.3, hilt.y + 1.2}, {hilt.x + 2.3, hilt.y + 1.6}, 0.8, 0.8, GoldRamp,
                  0.6);
        f.Ellipse(hilt.x - p.fwd.x * 0.4, hilt.y - 2.0, 1.1, 1.1, GoldRamp, 0.4);
    };
    if (!swordInNearHand) sword(farArm);
    f.Ellipse(farArm.root.x, farArm.root.y + 0.3, 3.0, 2.4, SteelRamp, -0.5);
    DrawArm(f, farArm, 1.9, SteelRamp, LeatherRamp, 1.6);

    DrawLeg(f, p, Leg(p, 44.0, 2.4, 3.0, false), 2.1, TunicRamp, LeatherRamp);
    DrawLeg(f, p, Leg(p, 44.0, 2.4, 3.0, true), 2.1, TunicRamp, LeatherRamp);
    // Mail skirt under the breastplate.
    f.Polygon({{cx - 5.0, 40.0 + b},
               {cx + 5.0, 40.0 + b},
               {cx + 6.0 + sway * 0.3, 47.0 + b},
               {cx - 6.0 + sway * 0.3, 47.0 + b}},
              SteelRamp, -1.2);
    f.Polygon(
        {{cx - 6.0, 30.5 + b}, {cx + 6.0, 30.5 + b}, {cx + 5.0, 41.0 + b}, {cx - 5.0, 41.0 + b}},
        SteelRamp, 0.3);
    f.Capsule({cx - 5.0, 41.2 + b}, {cx + 5.0, 41.2 + b}, 1.0, 1.0, LeatherRamp);
    if (p.front) {
        const int bx = static_cast<int>(std::floor(cx + p.sx * 1.5));
        f.Dot(bx, static_cast<int>(41.0 + b), GoldRamp.Shade(5));
        f.Dot(bx, static_cast<int>(42.0 + b), GoldRamp.Shade(3));
        // A lit ridge down the breastplate.
        f.Line({cx + p.sx * 1.5, 33.0 + b}, {cx + p.sx * 1.5, 39.0 + b}, SteelRamp.Shade(6));
    } else {
        f.Polygon({{cx - 6.5, 30.0 + b},
                   {cx + 6.5, 30.0 + b},
                   {cx + 8.0 + sway, 51.0 + b},
                   {cx - 8.0 + sway, 51.0 + b}},
                  CapeRamp, 0.2);
    }

    if (swordInNearHand) sword(nearArm);
    DrawArm(f, nearArm, 1.9, SteelRamp, LeatherRamp, 1.6);
    f.Ellipse(nearArm.root.x, nearArm.root.y + 0.3, 3.1, 2.5, SteelRamp, 0.2);

    f.Ellipse(head.x, head.y, 5.2, 5.5, SkinRamp);
    if (p.front) {
        // A short grey beard along the jaw.
        f.Ellipse(head.x + p.sx * 1.0, head.y + 2.6, 4.6, 3.4, GreyHairRamp, 0.2,
                  [head](int, int y) { return y + 0.5 > head.y + 2.4; });
        f.Dot(static_cast<int>(std::floor(head.x + p.sx * 1.3)),
              static_cast<int>(std::floor(head.y + 3.0)), SkinRamp.Shade(1));
    }
    f.Ellipse(head.x - p.sx * 0.5, head.y - 1.2, 5.7, 5.0, GreyHairRamp, 0.3,
              Fringe(p, head, -2.2));
    // Red headband, its knot tails fluttering behind.
    f.Capsule({head.x - 5.0, head.y - 2.4}, {head.x + 5.0, head.y - 2.4}, 0.8, 0.8, CapeRamp, 0.8,
              [&f, head](int x, int y) { return std::abs(x + 0.5 - head.x) < 5.4 && y < head.y; });
    const double back = head.x - p.sx * 5.5;
    f.Capsule({back, head.y - 2.0}, {back - p.sx * 2.5, head.y + 1.0 + p.stride * 0.5}, 0.8, 0.6,
              CapeRamp, 0.3);
    DrawEyes(f, p, head, 0.0);
}

void PaintArisha(Figure& f, const Pose& p) {
    const double b = p.bob;
    const double cx = p.cx;
    const Point head{cx + p.sx * 0.5, 28.3 + b};
    const double sway = -p.fwd.x * p.stride * 0.9;
    const std::vector<Point> longHair{{head.x - 5.3, head.y - 1.0},
                                      {head.x + 5.3, head.y - 1.0},
                                      {cx + 5.2 - p.sx * 1.5 + sway, 45.0 + b},
                                      {cx - 5.2 - p.sx * 1.5 + sway, 45.0 + b}};
    if (p.front) f.Polygon(longHair, AuburnHairRamp, -0.8);

    const Limb farArm = Arm(p, 35.5, 4.4, 7.5, 1.8, false);
    const Limb nearArm = Arm(p, 35.5, 4.4, 7.5, 1.8, true);
    DrawArm(f, farArm, 1.3, SkinRamp, SkinRamp, 1.3);
    f.Ellipse(farArm.root.x, farArm.root.y + 0.5, 2.3, 2.0, DressRamp, -0.4);

    DrawLeg(f, p, Leg(p, 47.0, 1.8, 2.6, false), 1.4, LinenRamp, RibbonRamp);
    DrawLeg(f, p, Leg(p, 47.0, 1.8, 2.6, true), 1.4, LinenRamp, RibbonRamp);
    const std::vector<Point> dress{{cx - 3.8, 34.5 + b},        {cx + 3.8, 34.5 + b},
                                   {cx + 3.4, 40.5 + b},        {cx + 7.6 + sway, 49.5 + b},
                                   {cx - 7.6 + sway, 49.5 + b}, {cx - 3.4, 40.5 + b}};
    f.Polygon(dress, DressRamp, 0.2);
    if (p.front) {
        const double mid = cx + p.sx * 1.3;
        f.Polygon({{mid - 2.4, 41.0 + b},
                   {mid + 2.4, 41.0 + b},
                   {mid + 3.8 + sway, 48.0 + b},
                   {mid - 3.8 + sway, 48.0 + b}},
                  LinenRamp, 0.4);
        f.Dot(static_cast<int>(std::floor(mid - 1.0)), static_cast<int>(35.0 + b),
              LinenRamp.Shade(5));
        f.Dot(static_cast<int>(std::floor(mid + 1.0)), static_cast<int>(35.0 + b),
              LinenRamp.Shade(4));
    }
    f.Capsule({cx - 3.6, 40.5 + b}, {cx + 3.6, 40.5 + b}, 0.8, 0.8, RibbonRamp, 0.4);
    if (!p.front) f.Polygon(longHair, AuburnHairRamp, 0.2);

    DrawArm(f, nearArm, 1.3, SkinRamp, SkinRamp, 1.3);
    f.Ellipse(nearArm.root.x, nearArm.root.y + 0.5, 2.4, 2.1, DressRamp, 0.2);

    f.Ellipse(head.x, head.y, 5.3, 5.3, SkinRamp);
    f.Ellipse(head.x - p.sx * 0.4, head.y - 1.3, 5.9, 5.0, AuburnHairRamp, 0.3,
              Fringe(p, head, -1.6));
    if (p.front) {
        // Locks falling past the cheeks.
        f.Capsule({head.x - 5.0, head.y - 1.0}, {head.x - 5.3 - p.sx * 0.5, head.y + 6.0}, 1.3, 1.0,
                  AuburnHairRamp, 0.1);
        f.Capsule({head.x + 5.0, head.y - 1.0}, {head.x + 5.3 - p.sx * 0.5, head.y + 6.0}, 1.3, 1.0,
                  AuburnHairRamp, 0.1);
    }
    // A bow on the back of the head.
    const Point bow{head.x - p.sx * 3.2, head.y - 5.0};
    f.Join(true);
    f.Ellipse(bow.x - 1.8, bow.y, 1.8, 1.4, RibbonRamp, 0.5);
    f.Ellipse(bow.x + 1.8, bow.y, 1.8, 1.4, RibbonRamp, 0.5);
    f.Join(false);
    DrawEyes(f, p, head, 0.4);
}

void PaintEsna(Figure& f, const Pose& p) {
    const double b = p.bob;
    const double cx = p.cx;
    const Point head{cx + p.sx * 0.6, 25.4 + b};
    const double sway = -p.fwd.x * p.stride * 1.2;

    const Limb farArm = Arm(p, 32.5, 5.4, 9.0, 1.6, false);
    const Limb nearArm = Arm(p, 32.5, 5.4, 9.0, 1.6, true);
    const bool staffInNearHand = p.sx > 0;
    const auto staff = [&](const Limb& arm) {
        const Point hand = arm.end;
        const Point top{hand.x - p.fwd.x * 0.6, hand.y - 20.0};
        f.Capsule({hand.x + p.fwd.x * 0.8, hand.y + 12.5}, top, 0.9, 1.0, StaffRamp, 0.4);
        f.Capsule({top.x - 1.8, top.y - 1.5}, {top.x + 1.8, top.y - 1.5}, 0.7, 0.7, GoldRamp, 0.5);
        f.Ellipse(top.x, top.y - 3.3, 2.0, 2.2, GemRamp, 1.0);
        f.Dot(static_cast<int>(std::floor(top.x - 0.8)), static_cast<int>(std::floor(top.y - 4.6)),
              GemRamp.Shade(5));
    };
    if (!staffInNearHand) staff(farArm);
    DrawArm(f, farArm, 2.3, RobeRamp, SkinRamp, 1.3);

    // Feet peep out under the hem.
    for (bool nearLeg : {false, true}) {
        const Limb leg = Leg(p, 45.0, 2.2, 2.6, nearLeg);
        f.Ellipse(leg.end.x + p.fwd.x * 1.2, leg.end.y + 0.4, 2.3, 1.5, LeatherRamp, -0.3);
    }
    const std::vector<Point> robe{{cx - 5.4, 32.0 + b},    {cx + 5.4, 32.0 + b},
                                  {cx + 6.0, 42.0 + b},    {cx + 8.4 + sway, 55.0},
                                  {cx - 8.4 + sway, 55.0}, {cx - 6.0, 42.0 + b}};
    f.Join(true);
    f.Polygon(robe, RobeRamp, 0.3);
    f.Polygon(robe, GoldRamp, 0.3, [](int, int y) { return y >= 54; });
    f.Join(false);
    f.Capsule({cx - 5.6, 41.0 + b}, {cx + 5.6, 41.0 + b}, 0.9, 0.9, GoldRamp, 0.2);
    if (p.front)
        f.Line({cx + p.sx * 1.6, 42.5 + b}, {cx + p.sx * 1.6 + sway * 0.6, 53.0},
               GoldRamp.Shade(3));

    if (staffInNearHand) staff(nearArm);
    DrawArm(f, nearArm, 2.3, RobeRamp, SkinRamp, 1.3);

    // Silver hair down to the shoulders, then the face and the hat.
    if (!p.front) f.Ellipse(head.x, head.y + 2.5, 5.8, 6.5, SilverHairRamp, 0.2);
    f.Ellipse(head.x, head.y, 5.1, 5.4, SkinRamp);
    f.Ellipse(head.x - p.sx * 0.5, head.y - 1.0, 5.7, 5.2, SilverHairRamp, 0.4,
              Fringe(p, head, -2.0));
    if (p.front) {
        const double backSide = head.x - p.sx * 4.8;
        f.Capsule({backSide, head.y - 1.0}, {backSide - p.sx * 0.8, head.y + 6.5}, 1.6, 1.4,
                  SilverHairRamp, 0.2);
    }
    DrawEyes(f, p, head, 0.5);
    const double brimY = head.y - 3.6;
    f.Ellipse(head.x, brimY, 9.0, 2.5, RobeRamp, 0.4);
    const double lean = -p.sx * 3.5;
    f.Join(true);
    f.Polygon({{head.x - 4.8, brimY},
               {head.x + 4.8, brimY},
               {head.x + 2.6 + lean * 0.4, brimY - 6.5},
               {head.x + lean, brimY - 12.5},
               {head.x - 2.2 + lean * 0.5, brimY - 6.0}},
              RobeRamp, 0.5);
    f.Polygon({{head.x - 4.8, brimY},
               {head.x + 4.8, brimY},
               {head.x + 4.4, brimY - 2.0},
               {head.x - 4.4, brimY - 2.0}},
              GoldRamp, 0.3);
    f.Join(false);
}

}  // namespace

IndexedImage PaintCharacter(int frameIndex) {
    const int id = frameIndex / 12 + 1;
    const int step = (frameIndex % 12) / 4;
    const int facing = frameIndex % 4;
    const Pose pose = MakePose(step, facing);
    Figure f(CharacterWidth, CharacterHeight);
    f.Shadow(pose.cx, GroundY + 1.0, 9.0, 3.2);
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
