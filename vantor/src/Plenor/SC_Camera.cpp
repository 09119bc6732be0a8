/*
 * Turns four animation tracks into a view matrix, hands it to the device with a perspective
 * projection, and tests object boxes against the resulting view volume. Update has to run before
 * Apply, which sends the view matrix and field of view that Update worked out. Apply also records
 * the volume's edges, and TestBox turns them into six planes in the object's own coordinates
 * through BuildPlanes. Matrices act on row vectors, with the translation in elements 12 to 14.
 * Load, Save and GetSize describe one byte layout and must change together.
 */
#include "SC_Camera.h"

#include <cmath>

#include "ObjectTransform.h"
#include "reride/Debug.h"

namespace plenor {

namespace {

constexpr uint32_t kTag = MakeTag("cam ");
constexpr const char* kLoadName = "SC_Camera::Load";

using vantor::Matrix4;
using vantor::Vec3;

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
// The operand order sets the sign: x cross y gives z, and swapping them gives minus z. The axes in
// Update and the inward normals in BuildPlanes rest on this.
Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero vector stays zero rather than dividing by its length.
Vec3 Normalise(const Vec3& v)
{
    const float length = std::sqrt(Dot(v, v));
    // The negated test also catches a NaN length, which then gives a zero vector.
    if (!(length > 0.0f))
        return Vec3{};
    return Vec3{v.x / length, v.y / length, v.z / length};
}

// Inverse of a 4 x 4 matrix by cofactors, in double; false when singular.
bool Invert(const Matrix4& source, Matrix4& result)
{
    // Working on a double copy loses less precision in the sums of products, and lets source and
    // result be the same matrix.
    double m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = source.m[i];
    // Holds the cofactors already transposed, so only the division by the determinant remains.
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the first row, reusing the cofactors in the first column of inv. NaN and
    // overflow are turned away along with zero, and result stays untouched on failure.
    const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (det == 0.0 || !std::isfinite(det))
        return false;
    for (int i = 0; i < 16; ++i)
        result.m[i] = static_cast<float>(inv[i] / det);
    return true;
}

// Treats the point as a row vector with w = 1, then divides by the resulting w. For a corner taken
// back through a perspective projection that w is normally the reciprocal of its view depth, so
// the divide is what puts it at its real distance.
Vec3 TransformPoint(const Vec3& p, const Matrix4& m)
{
    const float* a = m.m;
    const float x = p.x * a[0] + p.y * a[4] + p.z * a[8] + a[12];
    const float y = p.x * a[1] + p.y * a[5] + p.z * a[9] + a[13];
    const float z = p.x * a[2] + p.y * a[6] + p.z * a[10] + a[14];
    const float w = p.x * a[3] + p.y * a[7] + p.z * a[11] + a[15];
    return Vec3{x / w, y / w, z / w};
}

// Left-handed projection with depth 0 at the near plane and 1 at the far one. In perspective with
// n = 1 and f = 5, m[10] is 1.25 and m[14] is -1.25: depth 1 gives 0, and depth 5 gives 5, which
// becomes 1 after dividing by w = 5. Opposite edges must differ, since their differences are
// divisors.
Matrix4 Projection(float l, float r, float b, float t, float n, float f, bool orthographic)
{
    Matrix4 p;
    for (float& v : p.m)
        v = 0.0f;
    if (orthographic) {
        p.m[0] = 2.0f / (r - l);
        p.m[5] = 2.0f / (t - b);
        p.m[10] = 1.0f / (f - n);
        p.m[12] = (l + r) / (l - r);
        p.m[13] = (t + b) / (b - t);
        p.m[14] = n / (n - f);
        p.m[15] = 1.0f;
    } else {
        p.m[0] = 2.0f * n / (r - l);
        p.m[5] = 2.0f * n / (t - b);
        p.m[8] = -(r + l) / (r - l);
        p.m[9] = -(t + b) / (t - b);
        p.m[10] = f / (f - n);
        p.m[11] = 1.0f;
        p.m[14] = -n * f / (f - n);
    }
    return p;
}

} // namespace

float DegreesToRadians(float degrees)
{
    const float pi = 3.1415927f;
    const float perDegree = 0.0055555557f;
    return pi * perDegree * degrees;
}

SC_Camera::SC_Camera() = default;

// Reads in file order and stops at the first failure, so a false return can leave the camera
// partly overwritten.
bool SC_Camera::Load(reride::Stream& stream)
{
    return ReadElementHeader(stream, kTag, kLoadName) && SC_Element::Load(stream) && ReadF32(stream, nearPlane) &&
           ReadF32(stream, farPlane) && LoadTrack(stream, position, kLoadName) &&
           LoadTrack(stream, target, kLoadName) && LoadTrack(stream, roll, kLoadName) &&
           LoadTrack(stream, fov, kLoadName);
}

bool SC_Camera::Save(reride::Stream& stream) const
{
    return WriteElementHeader(stream, kTag) && SC_Element::Save(stream) && WriteF32(stream, nearPlane) &&
           WriteF32(stream, farPlane) && WriteTrack(stream, position) && WriteTrack(stream, target) &&
           WriteTrack(stream, roll) && WriteTrack(stream, fov);
}

uint32_t SC_Camera::GetSize() const
{
    // The 8 is the near and far distances at 4 bytes each. WriteElementHeader stores this total,
    // so whatever Save writes after the header must be counted here.
    return kBaseSize + 8 + TrackSize(position) + TrackSize(target) + TrackSize(roll) + TrackSize(fov);
}

void SC_Camera::Print() const
{
    reride::dprintf("SC_Camera(%d):%s {%0#10x}\n\t\trange(%f-%f)\n\t\ttrack: position (#keys=%d)\n\t\ttrack: target "
                    "(#keys=%d)\n\t\ttrack: roll (#keys=%d)\n\t\ttrack: fov (#keys=%d)\n",
                    id, TrimmedName(), AddressText(this), static_cast<double>(nearPlane),
                    static_cast<double>(farPlane), position.GetKeyCount(), target.GetKeyCount(), roll.GetKeyCount(),
                    fov.GetKeyCount());
}

void SC_Camera::Update(uint32_t frame)
{
    position.Evaluate(frame);
    target.Evaluate(frame);
    roll.Evaluate(frame);
    fov.Evaluate(frame);

    const Vec3 eye{position.current.value.x, position.current.value.y, position.current.value.z};
    const Vec3 at{target.current.value.x, target.current.value.y, target.current.value.z};
    const Vec3 up{0.0f, 1.0f, 0.0f};
    // Left-handed axes: z runs from eye to target and x is up cross z. Those two are perpendicular
    // unit vectors, so their cross product y needs no normalising.
    const Vec3 zaxis = Normalise(Sub(at, eye));
    const Vec3 xaxis = Normalise(Cross(up, zaxis));
    const Vec3 yaxis = Cross(zaxis, xaxis);
    float* m = view.m;
    // The axes fill columns because points are row vectors, and the last row moves the eye to the
    // origin. An eye at (0, 0, -10) looking at the origin gives m[14] = 10, so the origin lies at
    // depth 10.
    m[0] = xaxis.x, m[1] = yaxis.x, m[2] = zaxis.x, m[3] = 0.0f;
    m[4] = xaxis.y, m[5] = yaxis.y, m[6] = zaxis.y, m[7] = 0.0f;
    m[8] = xaxis.z, m[9] = yaxis.z, m[10] = zaxis.z, m[11] = 0.0f;
    m[12] = -Dot(xaxis, eye), m[13] = -Dot(yaxis, eye), m[14] = -Dot(zaxis, eye), m[15] = 1.0f;

    const float r = DegreesToRadians(roll.current.value.w);
    // Rolls the finished view about its own depth axis by mixing the first two columns,
    // translation row included. A roll of 90 gives cosine 0 and sine -1, so a point at view x 0, y
    // 1 moves to x 1, y 0.
    if (r != 0.0f) {
        const float c = std::cos(-r), s = std::sin(-r);
        for (int row = 0; row < 4; ++row) {
            // Both old values are kept because the first assignment overwrites one that the second
            // still needs.
            const float m0 = m[row * 4], m1 = m[row * 4 + 1];
            m[row * 4] = m0 * c - m1 * s;
            m[row * 4 + 1] = m0 * s + m1 * c;
        }
    }
}

void SC_Camera::Apply()
{
    if (!device)
        return;
    device->SetTransform(kViewTransform, view.m);
    const float fovRad = DegreesToRadians(fov.current.value.w);
    const Viewport viewport = device->GetViewport();
    const float aspect = static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
    device->SetPerspective(fovRad, aspect, nearPlane, farPlane);
    // Edges of the volume on the near plane, from the same values given to SetPerspective, so that
    // boxes are tested against what is drawn. A near distance of 1, a field of view of 90 degrees
    // and an aspect of 1.5 give top 1 and right 1.5.
    top = nearPlane * std::tan(fovRad / 2.0f);
    bottom = -top;
    right = top * aspect;
    left = -right;
    volumeNear = nearPlane;
    volumeFar = farPlane;
    orthographic = false;
    planesDirty = true;
}

bool SC_Camera::BuildPlanes()
{
    const Matrix4 projection = Projection(left, right, bottom, top, volumeNear, volumeFar, orthographic);
    Matrix4 inverse;
    // Inverting the whole object-to-clip product brings the planes out in object coordinates, so
    // box corners need no transform of their own. On failure the old planes stay.
    if (!Invert(vantor::MatrixMultiply(objectView, projection), inverse))
        return false;
    // The index bits name the corner: 1 is right, 2 is top, 4 is far, so 5 is bottom right far.
    static const Vec3 kUnitCorners[8] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0},
                                         {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
    Vec3 p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = TransformPoint(kUnitCorners[i], inverse);
    // Three corners for each plane, in the order left, right, top, bottom, near, far. Their
    // winding points the normal inward: on the unit corners 2, 6, 4 the cross product is (2, 0,
    // 0), away from the left side. Reordering a triple can flip its plane.
    static const int kTriples[6][3] = {{2, 6, 4}, {7, 3, 5}, {2, 3, 6}, {1, 0, 4}, {0, 1, 2}, {6, 7, 5}};
    for (int j = 0; j < 6; ++j) {
        const Vec3& a = p[kTriples[j][0]];
        const Vec3 normal = Normalise(Cross(Sub(p[kTriples[j][1]], a), Sub(p[kTriples[j][2]], a)));
        planes[j][0] = normal.x;
        planes[j][1] = normal.y;
        planes[j][2] = normal.z;
        planes[j][3] = -Dot(normal, a);
    }
    planesDirty = false;
    return true;
}

BoxVisibility SC_Camera::TestBox(const Vec3& boxMin, const Vec3& boxMax, const Matrix4& newObjectView)
{
    // The planes belong to one object's coordinates, so they are rebuilt for each box.
    objectView = newObjectView;
    planesDirty = true;
    // A volume that cannot be built (a product with no inverse) hides nothing.
    if (!BuildPlanes())
        return BoxVisibility::kPartly;
    const Vec3 corners[8] = {
        {boxMin.x, boxMin.y, boxMin.z}, {boxMax.x, boxMin.y, boxMin.z}, {boxMax.x, boxMax.y, boxMin.z},
        {boxMin.x, boxMax.y, boxMin.z}, {boxMin.x, boxMin.y, boxMax.z}, {boxMax.x, boxMin.y, boxMax.z},
        {boxMax.x, boxMax.y, boxMax.z}, {boxMin.x, boxMax.y, boxMax.z},
    };
    // Keeps the planes that every corner so far lies behind, starting with all six bits set.
    unsigned all = 0x3F;
    for (const Vec3& c : corners) {
        unsigned outcode = 0;
        for (int j = 0; j < 6; ++j) {
            const float distance = planes[j][0] * c.x + planes[j][1] * c.y + planes[j][2] * c.z + planes[j][3];
            if (std::signbit(distance))
                outcode |= 1u << j;
        }
        // One corner within all six planes is enough, so kInside does not promise that the whole
        // box is in the volume.
        if (outcode == 0)
            return BoxVisibility::kInside;
        all &= outcode;
    }
    // A bit left in all means one plane has the entire box behind it. Corners behind different
    // planes, such as 1 and 2, leave 0, and the box counts as partly visible because it may still
    // cross the volume.
    return all != 0 ? BoxVisibility::kOutside : BoxVisibility::kPartly;
}

} // namespace plenor
