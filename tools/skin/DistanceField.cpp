#include "skin/DistanceField.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "art/Rasterizer.h"

namespace skin {

namespace {

constexpr int kFine = 4;
constexpr float kFar = 1e12f;

// Squared distance from each sample to the nearest feature sample (finite
// f; the others are kFar), along one line: the lower envelope of parabolas
// rooted at the features (Felzenszwalb and Huttenlocher).
void Transform1D(const float* f, int n, int stride, float* out, std::vector<int>& v, std::vector<double>& z,
                 std::vector<float>& line)
{
    line.resize(n);
    for (int i = 0; i < n; ++i)
        line[i] = f[i * stride];
    const double inf = std::numeric_limits<double>::infinity();
    int k = -1;
    for (int q = 0; q < n; ++q) {
        if (line[q] >= kFar)
            continue;
        double s = -inf;
        while (k >= 0) {
            const int p = v[k];
            s = ((line[q] + double(q) * q) - (line[p] + double(p) * p)) / (2.0 * (q - p));
            if (s > z[k])
                break;
            --k;
        }
        ++k;
        v[k] = q;
        z[k] = k == 0 ? -inf : s;
        z[k + 1] = inf;
    }
    if (k < 0) {
        for (int q = 0; q < n; ++q)
            out[q * stride] = kFar;
        return;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q)
            ++k;
        const double d = q - v[k];
        out[q * stride] = static_cast<float>(d * d + line[v[k]]);
    }
}

// Samples left as they come: every one is written before it is read, and a
// large field would otherwise spend much of its time having memory cleared.
using Samples = std::unique_ptr<float[]>;

// What the distance transforms of one field work in, kept from one to the next.
struct Workspace {
    std::vector<int> last, next, v;
    std::vector<double> z;
    std::vector<float> line;
};

// Distance (in samples) from every sample to the nearest sample where
// `feature` is set, as far as `limit`: nearer ones are exact, further ones
// kFar. A feature further than the limit down a column cannot be the
// nearest to anything within it, so it is left out of the row's envelope -
// and most of a large shape, well inside or well outside, never enters one.
void Distances(const std::vector<char>& feature, int w, int h, float limit, float* out, Workspace& work)
{
    // Down the columns the features are all alike, so the nearest one is
    // found by a sweep each way, row by row through memory; the squared
    // distances come out as the general transform would give them. They go
    // into `out`, which each row's envelope then replaces.
    float* columns = out;
    work.last.assign(w, -1);
    for (int y = 0; y < h; ++y) {
        const char* f = &feature[static_cast<size_t>(y) * w];
        float* d = &columns[static_cast<size_t>(y) * w];
        for (int x = 0; x < w; ++x) {
            if (f[x])
                work.last[x] = y;
            d[x] = work.last[x] < 0 ? kFar : static_cast<float>(y - work.last[x]);
        }
    }
    work.next.assign(w, -1);
    for (int y = h - 1; y >= 0; --y) {
        const char* f = &feature[static_cast<size_t>(y) * w];
        float* d = &columns[static_cast<size_t>(y) * w];
        for (int x = 0; x < w; ++x) {
            if (f[x])
                work.next[x] = y;
            float nearest = d[x];
            if (work.next[x] >= 0)
                nearest = std::min(nearest, static_cast<float>(work.next[x] - y));
            const double n = nearest;
            d[x] = nearest > limit ? kFar : static_cast<float>(n * n);
        }
    }
    // Along the rows, the lower envelope over those.
    work.v.resize(w);
    work.z.resize(w + 1);
    for (int y = 0; y < h; ++y)
        Transform1D(&columns[static_cast<size_t>(y) * w], w, 1, &out[static_cast<size_t>(y) * w], work.v, work.z,
                    work.line);
    const float limit2 = limit * limit;
    for (size_t i = 0; i < feature.size(); ++i)
        out[i] = out[i] > limit2 ? kFar : std::sqrt(out[i]);
}

} // namespace

DistanceField::DistanceField(const art::Path& shape, int width, int height, float fillet, float reach)
    : width_(width), height_(height)
{
    const art::Box bounds = shape.GetBounds();
    if (bounds.IsEmpty())
        return;
    const int pad = static_cast<int>(std::ceil(reach)) + static_cast<int>(std::ceil(2 * fillet));
    x0_ = std::clamp(static_cast<int>(std::floor(bounds.x0)) - pad, 0, width);
    y0_ = std::clamp(static_cast<int>(std::floor(bounds.y0)) - pad, 0, height);
    w_ = std::clamp(static_cast<int>(std::ceil(bounds.x1)) + pad, 0, width) - x0_;
    h_ = std::clamp(static_cast<int>(std::ceil(bounds.y1)) + pad, 0, height) - y0_;
    if (w_ <= 0 || h_ <= 0) {
        w_ = h_ = 0;
        return;
    }
    distance_.resize(static_cast<size_t>(w_) * h_);

    const int w = w_ * kFine, h = h_ * kFine;
    const art::Affine toFine =
        art::Affine::Translate(static_cast<float>(-x0_), static_cast<float>(-y0_)).Then(art::Affine::Scale(kFine, kFine));
    std::vector<char> inside(static_cast<size_t>(w) * h);
    {
        const art::Mask fine = art::Rasterize(shape.Transformed(toFine), w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                inside[static_cast<size_t>(y) * w + x] = fine.Row(y)[x] >= 0.5f;
    }

    Workspace work;
    const Samples toOutside(new float[inside.size()]), toInside(new float[inside.size()]);
    std::vector<char> outside(inside.size());
    if (fillet > 0) {
        // Closing: grow by the radius, then shrink back by it.
        const float r = fillet * kFine;
        Distances(inside, w, h, r + kFine, toInside.get(), work);
        for (size_t i = 0; i < inside.size(); ++i)
            outside[i] = !(inside[i] || toInside[i] <= r); // the gaps of the grown shape
        Distances(outside, w, h, r + kFine, toOutside.get(), work);
        for (size_t i = 0; i < inside.size(); ++i)
            inside[i] = !outside[i] && toOutside[i] > r;
    }

    // Exact a little beyond the reach, so every sample of a pixel within it is.
    const float limit = (reach + 2) * kFine;
    for (size_t i = 0; i < inside.size(); ++i)
        outside[i] = !inside[i];
    Distances(outside, w, h, limit, toOutside.get(), work);
    Distances(inside, w, h, limit, toInside.get(), work);

    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            double sum = 0;
            for (int sy = 0; sy < kFine; ++sy)
                for (int sx = 0; sx < kFine; ++sx) {
                    const size_t i = static_cast<size_t>(y * kFine + sy) * w + x * kFine + sx;
                    const float d = inside[i] ? toOutside[i] - 0.5f : -(toInside[i] - 0.5f);
                    sum += std::clamp(d, -1e6f, 1e6f);
                }
            distance_[static_cast<size_t>(y) * w_ + x] = static_cast<float>(sum / (kFine * kFine) / kFine);
        }
}

float DistanceField::At(int x, int y) const
{
    x -= x0_;
    y -= y0_;
    if (x < 0 || y < 0 || x >= w_ || y >= h_)
        return -1e6f;
    return distance_[static_cast<size_t>(y) * w_ + x];
}

art::Point DistanceField::Inward(int x, int y) const
{
    // One-sided differences at the canvas border, where the far value would mislead.
    const int x0 = std::max(0, x - 1), x1 = std::min(width_ - 1, x + 1);
    const int y0 = std::max(0, y - 1), y1 = std::min(height_ - 1, y + 1);
    const float gx = (At(x1, y) - At(x0, y)) / std::max(1, x1 - x0);
    const float gy = (At(x, y1) - At(x, y0)) / std::max(1, y1 - y0);
    const float len = std::hypot(gx, gy);
    return len > 1e-6f ? art::Point{gx / len, gy / len} : art::Point{0, 0};
}

art::Mask DistanceField::Band(float from, float to) const
{
    art::Mask band(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const float d = At(x, y);
            band.Row(y)[x] = std::clamp(d - from + 0.5f, 0.0f, 1.0f) * std::clamp(to - d + 0.5f, 0.0f, 1.0f);
        }
    return band;
}

} // namespace skin
