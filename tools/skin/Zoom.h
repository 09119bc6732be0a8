// The scale a skin picture is drawn at. Everything is laid out in pixels of
// the 640 x 480 screen; a picture is drawn with `k` pixels to each of those
// across and down: 1 for the pictures the player lays out and hit-tests
// with, 2 and 3 for the finer ones it shows on denser screens. Every length
// a drawing uses passes through its zoom, so a finer picture is the same
// drawing with more detail, never an enlargement of the coarse one.
#pragma once

#include <array>
#include <string>

#include "art/Geometry.h"
#include "skin/Layout.h"

namespace skin {

struct Zoom {
    int k = 1;

    float operator()(float v) const { return v * k; }
    art::Point operator()(art::Point p) const { return {p.x * k, p.y * k}; }
    // Whole pixels: offsets of shadows, places and sizes of pictures.
    int Px(int v) const { return v * k; }
    Rect Px(const Rect& r) const { return {r.x * k, r.y * k, r.w * k, r.h * k}; }
    // Where the centre of pixel i of the picture falls on the screen, for
    // drawings that work pixel by pixel rather than from outlines: in screen
    // pixels, counted as such a drawing counts them at 1 x, by their index
    // (so at 1 x, i itself).
    float Centre(int i) const { return (i + 0.5f) / k - 0.5f; }
};

// The zooms the pictures the player shows are drawn at; 1 first.
constexpr std::array<int, 3> kZooms = {1, 2, 3};

// "main_panel.png" at 2 -> "main_panel@2x.png", the name the player looks
// for beside the picture; the name itself at 1.
std::string ZoomedFile(const std::string& name, int k);

} // namespace skin
