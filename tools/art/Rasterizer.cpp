/*
 * Measures how much of each pixel a path covers by sweeping sample rows down the picture.
 * CollectEdges lists the edges sorted by their top, and Rasterize keeps those that meet the
 * current sample row in an active list. Their crossings, sorted from left to right, bound the
 * spans that AddSpan gathers into two row buffers, which are summed into the mask once per pixel
 * row. The sweep must run downwards, because edges join and leave the active list just once.
 */
#include "art/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

namespace {

constexpr int kSubScanlines = 16;

struct Edge {
    // Half-open, so where one edge ends and the next carries on downwards, a sample row through
    // their shared point meets only one.
    float yTop, yBottom; // the edge covers sample rows with yTop <= y < yBottom
    float x0, y0;        // a point on the edge
    float slope;         // dx / dy
    int winding;         // +1 going down the picture, -1 going up
};

struct Crossing {
    float x;
    int winding;
};

std::vector<Edge> CollectEdges(const Path& path)
{
    std::vector<Edge> edges;
    for (const Path::Contour& contour : path.GetContours()) {
        const std::vector<Point>& p = contour.points;
        for (size_t i = 0; i < p.size(); ++i) {
            const Point a = p[i], b = p[(i + 1) % p.size()];
            // A horizontal edge would divide by zero in the slope and bounds no span. The single
            // sum tests four coordinates at once, as one infinity or NaN makes it non-finite.
            if (a.y == b.y || !std::isfinite(a.x + a.y + b.x + b.y))
                continue;
            const bool down = b.y > a.y;
            const Point top = down ? a : b, bottom = down ? b : a;
            edges.push_back({top.y, bottom.y, top.x, top.y, (bottom.x - top.x) / (bottom.y - top.y), down ? 1 : -1});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.yTop < r.yTop; });
    return edges;
}

// Adds weight times the covered part of each pixel in [from, to) to the row:
// partial end pixels directly, the run between them through a running sum.
void AddSpan(float from, float to, float weight, std::vector<float>& partial, std::vector<float>& runs, int width)
{
    from = std::max(from, 0.0f);
    to = std::min(to, static_cast<float>(width));
    if (to <= from)
        return;
    // Clipping has made both ends non-negative, so the casts round down. last can equal width,
    // which is why the buffers hold width + 1 entries.
    const int first = static_cast<int>(from), last = static_cast<int>(to);
    if (first == last) {
        partial[first] += (to - from) * weight;
        return;
    }
    // From 1.25 to 4.5, pixel 1 gets 0.75 of the weight and pixel 4 gets 0.5; runs rises at 2 and
    // falls at 4, giving pixels 2 and 3 the full weight.
    partial[first] += (first + 1 - from) * weight;
    runs[first + 1] += weight;
    runs[last] -= weight;
    if (last < width)
        partial[last] += (to - last) * weight;
}

} // namespace

Mask Rasterize(const Path& path, int width, int height, FillRule rule)
{
    Mask mask(width, height);
    if (width <= 0 || height <= 0)
        return mask;
    const std::vector<Edge> edges = CollectEdges(path);
    // Points into edges, which must not grow or be reordered during the sweep.
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    std::vector<float> partial(width + 1), runs(width + 1);
    size_t next = 0;
    const float weight = 1.0f / kSubScanlines;

    for (int row = 0; row < height; ++row) {
        std::fill(partial.begin(), partial.end(), 0.0f);
        std::fill(runs.begin(), runs.end(), 0.0f);
        bool any = false;
        for (int s = 0; s < kSubScanlines; ++s) {
            // The middle of each sub-scanline: row 3 is sampled from 3.03125 to 3.96875.
            const float y = row + (s + 0.5f) / kSubScanlines;
            // Adding comes before removing, so an edge lying wholly above this sample is dropped
            // again before it can produce a crossing.
            while (next < edges.size() && edges[next].yTop <= y)
                active.push_back(&edges[next++]);
            active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->yBottom <= y; }),
                         active.end());
            crossings.clear();
            for (const Edge* e : active)
                crossings.push_back({e->x0 + (y - e->y0) * e->slope, e->winding});
            if (crossings.empty())
                continue;
            std::sort(crossings.begin(), crossings.end(),
                      [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
            int winding = 0;
            // Pairs each crossing with its right neighbour, so nothing is filled beyond the last
            // one.
            for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].winding;
                // Two overlapping shapes wound alike give sums of 1, 2, 1: nonzero fills all three
                // spans, even-odd leaves the middle one out.
                const bool inside = rule == FillRule::kNonZero ? winding != 0 : (winding & 1) != 0;
                if (inside) {
                    AddSpan(crossings[i].x, crossings[i + 1].x, weight, partial, runs, width);
                    any = true;
                }
            }
        }
        if (!any)
            continue;
        float* out = mask.Row(row);
        float run = 0;
        for (int x = 0; x < width; ++x) {
            run += runs[x];
            out[x] = std::clamp(partial[x] + run, 0.0f, 1.0f);
        }
    }
    return mask;
}

} // namespace art
