#include "base/ErrorLogo.h"

#include <vector>

#include "art/Effects.h"
#include "art/Stroke.h"
#include "base/Emblem.h"
#include "base/Palette.h"

namespace base {

using art::Canvas;
using art::Hex;
using art::Mask;
using art::Paint;
using art::Path;
using art::Point;

namespace {

constexpr Point kDiscCentre = {50, 50};
constexpr float kDiscRadius = 43;

// The crack's course across the disc, from the upper rim to the lower one.
const std::vector<Point>& CrackLine()
{
    static const std::vector<Point> line = {{62, 2},  {57, 17}, {63, 26}, {52, 38}, {56, 47},
                                            {44, 58}, {49, 68}, {38, 80}, {40, 98}};
    return line;
}

// The disc broken along the crack, its two halves pushed slightly apart.
void DrawBrokenDisc(Canvas& canvas)
{
    const int size = canvas.GetWidth();
    Canvas disc(size, size);
    DrawDisc(disc, kDiscCentre, kDiscRadius);

    // Everything left of the crack line is one half; the rest the other.
    std::vector<Point> left = CrackLine();
    left.push_back({-10, 110});
    left.push_back({-10, -10});
    Path leftPath;
    leftPath.AddPolygon(left);
    const Mask leftMask = canvas.Cover(leftPath);
    Mask rightMask(size, size, 1.0f);
    rightMask.Subtract(leftMask);

    Path crackPath;
    for (const Point& p : CrackLine())
        crackPath.LineTo(p.x, p.y);
    const Mask gap = canvas.Cover(art::Stroke(crackPath, 1.6f));

    Canvas leftHalf = disc, rightHalf = disc;
    leftHalf.Clip(leftMask);
    rightHalf.Clip(rightMask);

    Canvas broken(size, size);
    broken.Draw(leftHalf, -2, 1);
    broken.Draw(rightHalf, 2, -1);
    Mask cut(size, size, 1.0f);
    cut.Subtract(gap.Shifted(-2, 1));
    cut.Subtract(gap.Shifted(2, -1));
    broken.Clip(cut);
    art::DropShadow(canvas, broken.GetAlpha(), Hex(0x000000, 0.55f), 2.5f, 1, 3);
    canvas.Draw(broken, 0, 0);
}

void DrawWarning(Canvas& canvas)
{
    // A rounded triangle: a stroked triangle filled in, so its corners are soft.
    const Point top = {82, 58}, right = {105, 100}, left = {59, 100};
    Path triangle;
    triangle.AddPolygon({top, right, left});
    Path rounded = art::Stroke(triangle, 6.0f);
    rounded.Append(triangle);
    const Mask shape = canvas.Cover(rounded);

    art::DropShadow(canvas, shape, Hex(0x000000, 0.6f), 2.5f, 1, 2);
    Path outline = art::Stroke(triangle, 9.0f);
    outline.Append(triangle);
    canvas.Fill(outline, Hex(kNight));
    canvas.Fill(shape, Paint::Linear({0, 55}, {0, 103}, {{0.0f, Hex(kGoldLight)}, {0.55f, Hex(kGold)},
                                                         {1.0f, Hex(0xa8741f)}}));
    art::InnerShadow(canvas, shape, Hex(0xfff6d8, 0.8f), 1.0f, 0, 1);
    art::InnerShadow(canvas, shape, Hex(kGoldDark, 0.6f), 1.5f, 0, -1);

    // The mark: a tapering bar over a dot.
    Path bar;
    bar.MoveTo(79.6f, 72);
    bar.LineTo(84.4f, 72);
    bar.LineTo(83.3f, 88);
    bar.LineTo(80.7f, 88);
    bar.Close();
    Path barRound = art::Stroke(bar, 1.2f);
    barRound.Append(bar);
    barRound.AddCircle(82, 94, 2.6f);
    canvas.Fill(barRound, Hex(kNight));
}

} // namespace

Canvas DrawErrorLogo()
{
    Canvas canvas(kErrorLogoSize, kErrorLogoSize);
    DrawBrokenDisc(canvas);
    DrawWarning(canvas);
    return canvas;
}

} // namespace base
