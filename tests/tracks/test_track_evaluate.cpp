// Evaluating tracks: the ease curve, the spline tangents, the value at a
// time for every kind, the key lookup, editing keys, and that the segment
// remembered between calls never changes a result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "AnimationTrack.h"
#include "Quaternion.h"

namespace {

using vantor::AnimationKey;
using vantor::AnimationTrack;
using vantor::Quat;
using vantor::TrackKind;
using vantor::Vec4;

constexpr float kPi = 3.14159265358979323846f;

// Fields other than position and value keep their defaults, so a test sets tension, ease or text
// on the result. Scalar tracks use only w, which is why scalar values are written {0, 0, 0, v}.
AnimationKey Key(int32_t position, Vec4 value = {})
{
    AnimationKey key;
    key.position = position;
    key.value = value;
    return key;
}

// Sets the inputs of a rotation only. The orientation is derived by the track once the key is in
// it, from this key's turn and the keys before it.
AnimationKey RotationKey(int32_t position, float angle, vantor::Vec3 axis = {0, 0, 1})
{
    AnimationKey key;
    key.position = position;
    key.angle = angle;
    key.axis = axis;
    return key;
}

// A track of the kind holding exactly the given keys.
AnimationTrack TrackOf(TrackKind kind, const std::vector<AnimationKey>& keys)
{
    AnimationTrack track(kind);
    // Guarantees an empty start whatever the constructor puts in, so that indexes into track.keys
    // count the given keys alone. AddKey sorts by position and replaces a key at the same
    // position.
    track.Clear();
    for (const AnimationKey& key : keys)
        track.AddKey(key);
    return track;
}

// The quaternion holds half the angle: AboutZ(kPi) is {0, 0, 1, 0}.
Quat AboutZ(float angle)
{
    return Quat{0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2)};
}

// Compares component by component, so q and -q count as different although they stand for the same
// rotation. A sign flip in the code under test therefore fails.
void ExpectQuatNear(const Quat& expected, const Quat& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}

// ---- Ease ----

TEST(Ease, MapsTheFractionThroughBothEases)
{
    struct Case {
        float u;
        float a;
        float b;
        float expected;
    };
    // The expected values use k = 1 / (2 - a - b). Up to u = a the result is (k / a) u^2, in the
    // middle k (2u - a), and from u = 1 - b on 1 - (k / b) (1 - u)^2. The last row has k = 2/3 and
    // 1 - u = 0.1, so it loses 4/3 of 0.01 from 1. Where two parts meet they agree: u = 0.5 with b
    // = 0.5 gives 2/3 by either formula.
    const Case cases[] = {
        {0.3f, 0.0f, 0.0f, 0.3f},              // no ease: unchanged
        {0.25f, 0.5f, 0.5f, 0.125f},           // k = 1, accelerating part
        {0.5f, 0.5f, 0.5f, 0.5f},
        {0.75f, 0.5f, 0.5f, 0.875f},           // decelerating part
        {0.25f, 0.5f, 0.0f, 0.25f * 0.25f / 0.75f}, // k = 2/3: (k/a) u^2
        {0.75f, 0.5f, 0.0f, (2.0f / 3.0f) * 1.0f}, // k (2u - a)
        {0.5f, 0.0f, 0.5f, (2.0f / 3.0f) * 1.0f},
        {0.9f, 0.0f, 0.5f, 1.0f - (2.0f / 3.0f) / 0.5f * 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u << " " << c.a << " " << c.b);
        EXPECT_NEAR(c.expected, vantor::Ease(c.u, c.a, c.b), 1e-6f);
    }
}

TEST(Ease, EasesSummingAboveOneAreScaledToOne)
{
    // A step of 1/16 is exact in binary, so the loop really reaches u = 1. The pairs (1, 1) and
    // (0.5, 1.5) both sum to 2 and are halved, while (0.8, 0.6) is divided by 1.4.
    for (float u = 0.0f; u <= 1.0f; u += 0.0625f) {
        SCOPED_TRACE(u);
        EXPECT_FLOAT_EQ(vantor::Ease(u, 0.5f, 0.5f), vantor::Ease(u, 1.0f, 1.0f));
        EXPECT_FLOAT_EQ(vantor::Ease(u, 0.25f, 0.75f), vantor::Ease(u, 0.5f, 1.5f));
        EXPECT_FLOAT_EQ(vantor::Ease(u, 0.8f / 1.4f, 0.6f / 1.4f), vantor::Ease(u, 0.8f, 0.6f));
    }
    // Below one nothing is scaled.
    EXPECT_NE(vantor::Ease(0.3f, 0.4f, 0.4f), vantor::Ease(0.3f, 0.5f, 0.5f));
}

TEST(Ease, EndsAtZeroAndOneWithoutDividingByZero)
{
    // With b = 0 the decelerating part shrinks to the point u = 1, where (k / b) (1 - u)^2 would
    // be 0 / 0, and a = 0 does the same to the accelerating part at u = 0. The list also has pairs
    // that need scaling first, such as (2, 0), and eases of 1e-30, which are not zero but vanish
    // when added to 1.
    const float eases[][2] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {2.0f, 0.0f},
                              {0.3f, 0.2f}, {1.0f, 1.0f}, {1e-30f, 0.0f}, {0.0f, 1e-30f}};
    for (const auto& e : eases) {
        SCOPED_TRACE(testing::Message() << e[0] << " " << e[1]);
        EXPECT_EQ(0.0f, vantor::Ease(0.0f, e[0], e[1]));
        const float end = vantor::Ease(1.0f, e[0], e[1]);
        EXPECT_TRUE(std::isfinite(end));
        EXPECT_FLOAT_EQ(1.0f, end);
        // Monotone in between.
        float last = 0.0f;
        for (float u = 0.05f; u < 1.0f; u += 0.05f) {
            const float v = vantor::Ease(u, e[0], e[1]);
            EXPECT_GE(v, last) << u;
            last = v;
        }
    }
}

TEST(Ease, KeyReachedExactlyWithOnlyAnEaseFromIsTheKey)
{
    // The earlier key eases out, the later one has no ease in: at the later
    // key's own time the value is that key's, not NaN.
    AnimationKey from = Key(0, {0, 0, 0, 2});
    from.easeFrom = 0.5f;
    // The third key keeps time 100 away from the end of the track, where clamping to the last key
    // would apply.
    AnimationTrack track = TrackOf(vantor::Scalar, {from, Key(100, {0, 0, 0, 6}), Key(200, {0, 0, 0, 1})});
    track.Evaluate(100);
    EXPECT_EQ(6.0f, track.current.value.w);
    track.Evaluate(50);
    EXPECT_TRUE(std::isfinite(track.current.value.w));
}

// ---- Tangents ----

TEST(Tangents, EvenKeysWithoutTcbGiveCatmullRom)
{
    // The values are irregular so that mixing up two components or two neighbours shows. The
    // positions start at 1000 because only the spacing between keys may matter.
    const Vec4 values[] = {{0, 5, -1, 2}, {3, 1, 0, 2}, {1, 4, 2, -6}, {7, 7, 1, 0}, {2, -3, 9, 4}};
    for (TrackKind kind : {vantor::Scalar, vantor::Vector3, vantor::Vector4}) {
        SCOPED_TRACE(kind);
        std::vector<AnimationKey> keys;
        for (int i = 0; i < 5; ++i)
            keys.push_back(Key(1000 + 40 * i, values[i]));
        const AnimationTrack track = TrackOf(kind, keys);
        // All four floats are processed alike, whatever the kind.
        for (int i = 1; i < 4; ++i) {
            const AnimationKey& k = track.keys[static_cast<size_t>(i)];
            const Vec4& prev = values[i - 1];
            const Vec4& next = values[i + 1];
            // The tangent is half the change from the previous key to the next, and the key's own
            // value plays no part. For key 1, x goes from 0 to 1 across the neighbours, giving 0.5
            // although the key itself holds 3. End keys lack a neighbour and are left to
            // EndKeysFollowTheFirstAndLastThreeKeys.
            const float half[4] = {(next.x - prev.x) / 2, (next.y - prev.y) / 2, (next.z - prev.z) / 2,
                                   (next.w - prev.w) / 2};
            const float in[4] = {k.inTangent.x, k.inTangent.y, k.inTangent.z, k.inTangent.w};
            const float out[4] = {k.outTangent.x, k.outTangent.y, k.outTangent.z, k.outTangent.w};
            for (int c = 0; c < 4; ++c) {
                EXPECT_FLOAT_EQ(half[c], in[c]) << i << " " << c;
                EXPECT_FLOAT_EQ(half[c], out[c]) << i << " " << c;
            }
        }
    }
}

TEST(Tangents, TensionContinuityBiasAndSpacing)
{
    // Three scalar keys 0, 10, 40; dm = 10, dp = 30. Worked by hand.
    struct Case {
        const char* what;
        int32_t middle;
        int32_t last;
        float t, c, b;
        float in, out;
    };
    // With bias b, tension t and continuity c, in = fp (1 - t) / 2 * ((1 - c)(1 + b) dm + (1 +
    // c)(1 - b) dp). For out, fn replaces fp and the two continuity factors trade places. The
    // spacing factors are twice each gap over the sum of both gaps, so even keys have 1 and 1.
    // Continuity 0.5 on even keys gives in = 0.5 (5 + 45) = 25 and out = 0.5 (15 + 15) = 15.
    const Case cases[] = {
        {"even, none", 100, 200, 0, 0, 0, 20.0f, 20.0f},
        {"even, tension 1 flattens", 100, 200, 1, 0, 0, 0.0f, 0.0f},
        {"even, tension 0.5 halves", 100, 200, 0.5f, 0, 0, 10.0f, 10.0f},
        {"even, bias 0.5 leans on the incoming side", 100, 200, 0, 0, 0.5f, 15.0f, 15.0f},
        {"even, bias -0.5", 100, 200, 0, 0, -0.5f, 25.0f, 25.0f},
        {"even, continuity 0.5 splits in and out", 100, 200, 0, 0.5f, 0, 25.0f, 15.0f},
        {"uneven, tension 0.5", 100, 300, 0.5f, 0, 0, 40.0f / 6.0f, 40.0f / 3.0f},
        // fp = 2/3 -> 5/6, fn = 4/3 -> 7/6; ksm 5/24, ksp 5/8, kdm 7/8, kdp 7/24.
        {"uneven, continuity 0.5", 100, 300, 0, 0.5f, 0, 10 * 5.0f / 24 + 30 * 5.0f / 8,
         10 * 7.0f / 8 + 30 * 7.0f / 24},
        // Negative continuity adjusts the spacing by its size too; cm 1.5, cp 0.5.
        {"uneven, continuity -0.5", 100, 300, 0, -0.5f, 0, 10 * 0.625f + 30 * 5.0f / 24,
         10 * 7.0f / 24 + 30 * 0.875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the middle key carries the three parameters, since the tangents checked are its
        // own. Its neighbours supply values and positions.
        AnimationKey mid = Key(c.middle, {0, 0, 0, 10});
        mid.tension = c.t;
        mid.continuity = c.c;
        mid.bias = c.b;
        const AnimationTrack track = TrackOf(vantor::Scalar, {Key(0, {0, 0, 0, 0}), mid, Key(c.last, {0, 0, 0, 40})});
        EXPECT_NEAR(c.in, track.keys[1].inTangent.w, 1e-4f);
        EXPECT_NEAR(c.out, track.keys[1].outTangent.w, 1e-4f);
    }
}

TEST(Tangents, EndKeysFollowTheFirstAndLastThreeKeys)
{
    // Points on a straight line: the end tangents equal the segment change.
    {
        const AnimationTrack line =
            TrackOf(vantor::Scalar, {Key(0, {0, 0, 0, 0}), Key(100, {0, 0, 0, 1}), Key(200, {0, 0, 0, 2})});
        // Even spacing makes the factor 0.75 - 100 / 400 = 0.5, so the tangent is 1.5 (1 - 0.5 *
        // 2) + 0.5 * 2 = 1, the change over one segment.
        EXPECT_FLOAT_EQ(1.0f, line.keys[0].outTangent.w);
        EXPECT_FLOAT_EQ(1.0f, line.keys[2].inTangent.w);
    }
    // Uneven spacing, with tension on the ends:
    // first: 0.75 - 100 / 600 = 7/12; out = (1 - 0.5) (1.5 (4 - 0.5 * 10) + 7/12 * 10)
    // last:  0.75 - 200 / 600 = 5/12; in = (1 - 0.25) (1.5 (6 - 0.5 * 10) + 5/12 * 10)
    {
        AnimationKey first = Key(0, {0, 0, 0, 0});
        first.tension = 0.5f;
        AnimationKey last = Key(300, {0, 0, 0, 10});
        last.tension = 0.25f;
        const AnimationTrack track = TrackOf(vantor::Scalar, {first, Key(100, {0, 0, 0, 4}), last});
        EXPECT_NEAR(0.5f * (1.5f * (4 - 5) + 70.0f / 12), track.keys[0].outTangent.w, 1e-5f);
        EXPECT_NEAR(0.75f * (1.5f * (6 - 5) + 50.0f / 12), track.keys[2].inTangent.w, 1e-5f);
    }
    // Two keys: the difference scaled by each key's tension.
    {
        AnimationKey a = Key(0, {0, 0, 0, 1});
        a.tension = 0.5f;
        AnimationKey b = Key(10, {0, 0, 0, 9});
        b.tension = 0.25f;
        const AnimationTrack track = TrackOf(vantor::Scalar, {a, b});
        // The values differ by 8: the first key keeps half of it, the second three quarters. The
        // tangents that face away from the only segment stay 0.
        EXPECT_FLOAT_EQ(4.0f, track.keys[0].outTangent.w);
        EXPECT_FLOAT_EQ(0.0f, track.keys[0].inTangent.w);
        EXPECT_FLOAT_EQ(6.0f, track.keys[1].inTangent.w);
        EXPECT_FLOAT_EQ(0.0f, track.keys[1].outTangent.w);
    }
}

// ---- Evaluate ----

TEST(Evaluate, TwoPlainKeysInterpolateLinearly)
{
    // Two keys without tension have tangents equal to the difference of their values, and a cubic
    // Hermite curve with such tangents is a straight line. At time 150, u is 0.25, so x is 2, y is
    // 6 and w is 1.5.
    AnimationTrack track = TrackOf(vantor::Vector3, {Key(100, {0, 8, -4, 1}), Key(300, {8, 0, 4, 3})});
    for (uint32_t time = 100; time <= 300; time += 25) {
        const float u = static_cast<float>(time - 100) / 200.0f;
        track.Evaluate(time);
        EXPECT_NEAR(8 * u, track.current.value.x, 1e-5f) << time;
        EXPECT_NEAR(8 - 8 * u, track.current.value.y, 1e-5f) << time;
        EXPECT_NEAR(-4 + 8 * u, track.current.value.z, 1e-5f) << time;
        EXPECT_NEAR(1 + 2 * u, track.current.value.w, 1e-5f) << time; // interpolated too
        EXPECT_EQ(static_cast<int32_t>(time), track.current.position);
    }
}

// A segment takes easeFrom of its earlier key and easeTo of its later one. Without tension the
// curve between two keys is straight, so the value shows the eased fraction directly: time 25
// gives u = 0.25, eased to 0.125, and 8 * 0.125 = 1.
TEST(Evaluate, EaseBendsTheTimeWithinTheSegment)
{
    AnimationKey a = Key(0, {0, 0, 0, 0});
    a.easeFrom = 0.5f;
    AnimationKey b = Key(100, {0, 0, 0, 8});
    b.easeTo = 0.5f;
    AnimationTrack track = TrackOf(vantor::Scalar, {a, b});
    for (uint32_t time = 0; time <= 100; time += 10) {
        track.Evaluate(time);
        const float u = vantor::Ease(static_cast<float>(time) / 100.0f, 0.5f, 0.5f);
        EXPECT_NEAR(8 * u, track.current.value.w, 1e-5f) << time;
    }
    track.Evaluate(25);
    EXPECT_NEAR(1.0f, track.current.value.w, 1e-5f);
}

TEST(Evaluate, ClampsBeforeTheFirstAndAfterTheLastKey)
{
    // Fields that a kind does not evaluate are set too, because up to the first key's position the
    // whole key is taken over: a Scalar track reports its text and a Text track its tension.
    AnimationKey first = Key(100, {1, 2, 3, 4});
    first.tension = 0.5f;
    first.intValue = 7;
    first.text = "first";
    first.angle = 0.25f;
    for (TrackKind kind : {vantor::Scalar, vantor::Vector3, vantor::Vector4, vantor::Integer, vantor::Text}) {
        SCOPED_TRACE(kind);
        AnimationKey last = Key(200, {5, 6, 7, 8});
        last.intValue = 9;
        last.text = "last";
        AnimationTrack track = TrackOf(kind, {first, Key(150, {-1, -1, -1, -1}), last});
        // Before: every input of the first key, its position included.
        for (uint32_t time : {0u, 99u, 100u}) {
            track.Evaluate(time);
            EXPECT_EQ(100, track.current.position);
            EXPECT_EQ(4.0f, track.current.value.w);
            EXPECT_EQ(1.0f, track.current.value.x);
            EXPECT_EQ(0.5f, track.current.tension);
            EXPECT_EQ(7, track.current.intValue);
            EXPECT_STREQ("first", track.current.text.c_str());
        }
        // After: the last key's value at the time asked.
        for (uint32_t time : {200u, 201u, 5000u, UINT32_MAX}) {
            track.Evaluate(time);
            // The position follows the time asked, not the clamped one, so UINT32_MAX comes back
            // as -1. This differs from the times before the first key, which report 100.
            EXPECT_EQ(static_cast<int32_t>(time), track.current.position);
            if (kind == vantor::Integer) {
                EXPECT_EQ(9, track.current.intValue);
            } else if (kind == vantor::Text) {
                EXPECT_STREQ("last", track.current.text.c_str());
            } else {
                EXPECT_FLOAT_EQ(8.0f, track.current.value.w);
            }
            // The other kinds do not write x when they evaluate, so it would still hold the 1 left
            // by the times before the first key.
            if (kind == vantor::Vector3 || kind == vantor::Vector4) {
                EXPECT_FLOAT_EQ(5.0f, track.current.value.x);
            }
        }
    }
}

// A single key has no segment to interpolate in, so times before, at and after it must give the
// same value. The axis of length 2 checks that the key's axis is normalised on the way to its
// orientation.
TEST(Evaluate, OneKeyHoldsEverywhere)
{
    AnimationTrack scalar = TrackOf(vantor::Scalar, {Key(500, {0, 0, 0, 3})});
    AnimationTrack rotation = TrackOf(vantor::Rotation, {RotationKey(500, kPi / 3, {0, 0, 2})});
    for (uint32_t time : {0u, 500u, 501u, 100000u}) {
        scalar.Evaluate(time);
        EXPECT_EQ(3.0f, scalar.current.value.w);
        rotation.Evaluate(time);
        ExpectQuatNear(AboutZ(kPi / 3), rotation.current.value);
    }
}

TEST(Evaluate, ScalarWritesOnlyTheFourthFloat)
{
    AnimationTrack track = TrackOf(vantor::Scalar, {Key(0, {9, 9, 9, 0}), Key(100, {9, 9, 9, 10})});
    // Marks the result with numbers that occur in neither key. Had the track interpolated all four
    // floats, x, y and z would have become 9.
    track.current.value = {-1, -2, -3, -4};
    track.Evaluate(50);
    EXPECT_EQ(-1.0f, track.current.value.x);
    EXPECT_EQ(-2.0f, track.current.value.y);
    EXPECT_EQ(-3.0f, track.current.value.z);
    EXPECT_NEAR(5.0f, track.current.value.w, 1e-5f);
}

TEST(Evaluate, StepsHoldEachKeyFromItsPosition)
{
    std::vector<AnimationKey> keys;
    const char* texts[] = {"zero", "one", "two"};
    for (int i = 0; i < 3; ++i) {
        AnimationKey key = Key(100 * i + 100);
        key.intValue = 10 + i;
        key.text = texts[i];
        key.easeFrom = 0.5f; // steps ignore ease
        keys.push_back(key);
    }
    AnimationTrack integers = TrackOf(vantor::Integer, keys);
    AnimationTrack strings = TrackOf(vantor::Text, keys);
    struct Case {
        uint32_t time;
        int index;
    };
    // The value changes exactly at a key's position: 199 still shows key 0 and 200 shows key 1.
    // The last two times run backwards, so a segment remembered from 9999 must not hold the search
    // at the end.
    const Case cases[] = {{0, 0}, {100, 0}, {101, 0}, {199, 0}, {200, 1}, {201, 1}, {299, 1}, {300, 2}, {9999, 2},
                          {200, 1}, {150, 0}};
    for (const Case& c : cases) {
        integers.Evaluate(c.time);
        strings.Evaluate(c.time);
        EXPECT_EQ(10 + c.index, integers.current.intValue) << c.time;
        EXPECT_STREQ(texts[c.index], strings.current.text.c_str()) << c.time;
    }
}

// Each orientation is the key's own turn multiplied onto the orientation before it, with the newer
// turn on the left because QuatMultiply(b, a) turns by a first. Two quarter turns about z thus add
// up to AboutZ(kPi) at key 1. Changing or removing a key therefore affects the orientations of the
// keys after it.
TEST(Evaluate, RotationKeysAreRelativeToThePreviousKey)
{
    AnimationTrack track = TrackOf(vantor::Rotation, {RotationKey(0, kPi / 2), RotationKey(100, kPi / 2),
                                                      RotationKey(200, -kPi / 2, {1, 0, 0})});
    ExpectQuatNear(AboutZ(kPi / 2), track.keys[0].orientation);
    ExpectQuatNear(AboutZ(kPi), track.keys[1].orientation);
    // The third turns about x after the half turn about z.
    ExpectQuatNear(vantor::QuatMultiply(vantor::QuatFromAxisAngle(-kPi / 2, {1, 0, 0}), AboutZ(kPi)),
                   track.keys[2].orientation);
    // At a key the orientation is reached exactly.
    track.Evaluate(100);
    ExpectQuatNear(AboutZ(kPi), track.current.value);
    track.Evaluate(200);
    ExpectQuatNear(track.keys[2].orientation, track.current.value);
    // Before the first key: the first key's own rotation.
    track.Evaluate(0);
    ExpectQuatNear(AboutZ(kPi / 2), track.current.value);
}

// The first orientation is the identity and the second a quarter turn, so the angle must grow in
// proportion to time: 45 degrees at time 50. No ease or tension is set that could bend the rate.
TEST(Evaluate, TwoRotationKeysTurnAtAnEvenRate)
{
    AnimationTrack track = TrackOf(vantor::Rotation, {RotationKey(0, 0.0f), RotationKey(100, kPi / 2)});
    for (uint32_t time = 0; time <= 100; time += 10)
    {
        track.Evaluate(time);
        ExpectQuatNear(AboutZ(kPi / 2 * static_cast<float>(time) / 100.0f), track.current.value);
    }
}

TEST(Evaluate, SquadStaysOnTheUnitSphereAndIsContinuous)
{
    AnimationKey bent = RotationKey(300, 1.2f, {1, 1, 0});
    bent.tension = 0.3f;
    bent.continuity = -0.4f;
    bent.bias = 0.2f;
    // The gaps of 100, 200, 50 and 450 are uneven and the axes all differ, so every segment needs
    // its own tangents. Only the middle key has tension, continuity and bias. The loop runs on to
    // 900 to cover the step from the last key into the clamped range.
    AnimationTrack track = TrackOf(vantor::Rotation, {RotationKey(0, 0.4f, {0, 1, 0}), RotationKey(100, 0.9f, {1, 0, 0}),
                                                      bent, RotationKey(350, -2.0f, {0, 0, 1}),
                                                      RotationKey(800, 0.7f, {1, 2, 3})});
    Quat last{};
    for (uint32_t time = 0; time <= 900; ++time) {
        track.Evaluate(time);
        const Quat& q = track.current.value;
        EXPECT_NEAR(1.0f, std::sqrt(vantor::QuatDot(q, q)), 1e-4f) << time;
        if (time > 0) {
            // One time unit never turns by more than about a tenth of a radian.
            const float step = std::fabs(vantor::QuatDot(q, last));
            EXPECT_GT(step, 0.995f) << time;
        }
        last = q;
    }
}

// ---- FindKey ----

TEST(FindKey, PicksKeysAroundATime)
{
    AnimationTrack track = TrackOf(vantor::Scalar, {Key(100), Key(200), Key(400)});
    struct Case {
        uint32_t time;
        int mode;
        int32_t expected;
    };
    // KeyBefore takes a key at the very time asked, while KeyAfter looks strictly later: at 200
    // they give 200 and 400. Up to the first key's position the first key is the answer, so
    // KeyAfter at 100 gives 100. KeyNearest settles a tie for the later key, as 150 gives 200 and
    // 300 gives 400. The unlisted mode 7 acts like KeyAfter.
    const Case cases[] = {
        {0, vantor::KeyAfter, 100},      {100, vantor::KeyBefore, 100}, {100, vantor::KeyAfter, 100},
        {150, vantor::KeyBefore, 100},   {150, vantor::KeyAfter, 200},  {150, vantor::KeyNearest, 200},
        {149, vantor::KeyNearest, 100},  {151, vantor::KeyNearest, 200}, {300, vantor::KeyNearest, 400},
        {299, vantor::KeyNearest, 200},  {200, vantor::KeyBefore, 200}, {200, vantor::KeyAfter, 400},
        {200, vantor::KeyNearest, 200},  {250, 7, 400},                  {400, vantor::KeyBefore, 400},
        {UINT32_MAX, vantor::KeyBefore, 400},
    };
    for (const Case& c : cases) {
        const AnimationKey* key = track.FindKey(c.time, c.mode);
        ASSERT_NE(nullptr, key);
        EXPECT_EQ(c.expected, key->position) << c.time << " mode " << c.mode;
    }
    AnimationTrack one = TrackOf(vantor::Scalar, {Key(300)});
    // With one key the mode does not matter: it is returned even as the key after a time well past
    // it. Only an empty track gives null.
    EXPECT_EQ(&one.keys[0], one.FindKey(1000, vantor::KeyAfter));
    one.Clear();
    EXPECT_EQ(nullptr, one.FindKey(0, vantor::KeyNearest));
}

// ---- Editing keys ----

TEST(EditKeys, KeysStaySortedAndUnique)
{
    // The keys go in out of order, one of them negative, and must end up as -50, 100, 200, 300.
    // Position 200 is then at index 2.
    AnimationTrack track = TrackOf(vantor::Scalar, {Key(300, {0, 0, 0, 3}), Key(100, {0, 0, 0, 1}),
                                                    Key(200, {0, 0, 0, 2}), Key(-50, {0, 0, 0, -1})});
    ASSERT_EQ(4, track.GetKeyCount());
    EXPECT_EQ(-50, track.keys[0].position);
    EXPECT_EQ(300, track.keys[3].position);
    EXPECT_EQ(2, track.IndexOf(200));
    EXPECT_EQ(-1, track.IndexOf(250));

    track.AddKey(Key(200, {0, 0, 0, 20})); // replaces
    ASSERT_EQ(4, track.GetKeyCount());
    EXPECT_EQ(20.0f, track.keys[2].value.w);

    // RemoveKey takes an index, with -1 meaning the last key, while RemoveKeyAt takes a position.
    // An index equal to the key count is already out of range and changes nothing, and so does -1
    // on an empty track.
    track.RemoveKey(-1); // the last
    ASSERT_EQ(3, track.GetKeyCount());
    EXPECT_EQ(200, track.keys.back().position);
    track.RemoveKey(0);
    EXPECT_EQ(100, track.keys.front().position);
    track.RemoveKey(2); // out of range: nothing
    track.RemoveKey(99);
    EXPECT_EQ(2, track.GetKeyCount());
    track.RemoveKeyAt(150); // no such key
    track.RemoveKeyAt(100);
    ASSERT_EQ(1, track.GetKeyCount());
    EXPECT_EQ(200, track.keys[0].position);
    track.Clear();
    EXPECT_EQ(0, track.GetKeyCount());
    track.RemoveKey(-1);
    EXPECT_EQ(0, track.GetKeyCount());
}

TEST(EditKeys, ExtremePositionsSortByValue)
{
    AnimationTrack track(vantor::Integer);
    track.Clear();
    // Pushes into the vector directly, since AddKey would already sort. A comparison by
    // subtraction would overflow here: INT32_MIN - INT32_MAX does not fit in 32 bits.
    for (int32_t p : {INT32_MAX, INT32_MIN, 0, -1, 1, INT32_MIN + 1})
        track.keys.push_back(Key(p));
    track.SortKeys();
    const int32_t expected[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], track.keys[static_cast<size_t>(i)].position);
}

// Adding and removing keys one at a time must leave exactly the derived
// fields that preparing the whole track gives.
TEST(EditKeys, DerivedFieldsMatchAFullPrepareAfterEveryEdit)
{
    std::mt19937 random(11);
    // Times ten, this gives only 61 possible positions, so over 400 steps many additions hit an
    // existing key and exercise replacement as well as insertion.
    std::uniform_int_distribution<int32_t> position(0, 60);
    std::uniform_real_distribution<float> number(-2.0f, 2.0f);
    for (TrackKind kind : {vantor::Scalar, vantor::Vector3, vantor::Vector4, vantor::Rotation}) {
        SCOPED_TRACE(kind);
        AnimationTrack track(kind);
        for (int step = 0; step < 400; ++step) {
            if (step % 3 == 2 && track.GetKeyCount() > 0) {
                // The result runs from -1 to the key count minus 1, so both ways of naming the
                // last key occur. With 4 keys the remainder is 0 to 4 and the index -1 to 3.
                track.RemoveKey(static_cast<int>(random() % static_cast<unsigned>(track.GetKeyCount() + 1)) - 1);
            } else {
                AnimationKey key = Key(position(random) * 10, {number(random), number(random), number(random),
                                                               number(random)});
                key.tension = number(random) / 2;
                key.continuity = number(random) / 2;
                key.bias = number(random) / 2;
                key.angle = number(random);
                key.axis = {number(random), number(random), number(random)};
                track.AddKey(key);
            }
            // The copy is prepared from scratch while the track itself keeps what its edits
            // derived. The comparison below is exact, so an edit must use the same arithmetic as
            // PrepareKeys, not merely come close.
            AnimationTrack full = track;
            full.PrepareKeys();
            for (size_t i = 0; i < track.keys.size(); ++i) {
                const AnimationKey& a = track.keys[i];
                const AnimationKey& b = full.keys[i];
                if (i > 0) {
                    ASSERT_LT(track.keys[i - 1].position, a.position);
                }
                const float got[12] = {a.inTangent.x, a.inTangent.y, a.inTangent.z, a.inTangent.w,
                                       a.outTangent.x, a.outTangent.y, a.outTangent.z, a.outTangent.w,
                                       a.orientation.x, a.orientation.y, a.orientation.z, a.orientation.w};
                const float want[12] = {b.inTangent.x, b.inTangent.y, b.inTangent.z, b.inTangent.w,
                                        b.outTangent.x, b.outTangent.y, b.outTangent.z, b.outTangent.w,
                                        b.orientation.x, b.orientation.y, b.orientation.z, b.orientation.w};
                for (int c = 0; c < 12; ++c)
                    ASSERT_EQ(want[c], got[c]) << "step " << step << " key " << i << " field " << c;
            }
        }
    }
}

// ---- The remembered segment ----

// The key whose value a step track shows at a time: the last key at or
// before the (clamped) time, scanning in key order with unsigned times.
int ExpectedStepIndex(const AnimationTrack& track, uint32_t time)
{
    // Needs at least one key. The unsigned cast turns position -5 into 4294967291, so positions
    // sorted as signed numbers need not rise here. That is why the scan runs through all keys
    // instead of stopping at the first later one: the last match in key order wins.
    const auto at = [&](size_t i) { return static_cast<uint32_t>(track.keys[i].position); };
    const size_t n = track.keys.size();
    if (n == 1 || time <= at(0))
        return 0;
    // Runs only after the test against the first key. With keys -5, -1, 10, 20, 30, time
    // 4294967292 lies past the first key's 4294967291, is cut to 30 here and ends at index 4.
    if (time > at(n - 1))
        time = at(n - 1);
    int found = 0;
    for (size_t i = 0; i < n; ++i)
        if (at(i) <= time)
            found = static_cast<int>(i);
    return found;
}

std::vector<uint32_t> PlaybackTimes(uint32_t end, uint32_t seed)
{
    std::vector<uint32_t> times;
    for (uint32_t t = 0; t < end; t += 17) // forward, frame by frame
        times.push_back(t);
    // Stopping above 40 keeps the unsigned t from wrapping below zero.
    for (uint32_t t = end; t > 40; t -= 40) // backward
        times.push_back(t);
    std::mt19937 random(seed);
    std::uniform_int_distribution<uint32_t> anywhere(0, end + 100);
    for (int i = 0; i < 600; ++i) // random jumps, forward runs from there
    {
        const uint32_t start = anywhere(random);
        times.push_back(start);
        // Adds up to five later times, 9 apart, so that a jump is followed by a short run of
        // playback. When i % 7 is 0 or 1 the jump stands alone.
        for (uint32_t k = 1; k < static_cast<uint32_t>(i % 7); ++k)
            times.push_back(start + k * 9);
    }
    // Ends with the longest jump there is, from past the last key back to before the first.
    times.push_back(UINT32_MAX);
    times.push_back(0);
    return times;
}

TEST(RememberedSegment, AnyOrderOfTimesGivesTheFreshResult)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> gap(1, 90);
    std::uniform_real_distribution<float> number(-3.0f, 3.0f);
    std::vector<AnimationKey> keys;
    int32_t position = 30;
    for (int i = 0; i < 60; ++i) {
        AnimationKey key = Key(position, {number(random), number(random), number(random), number(random)});
        key.intValue = i;
        key.text = "key " + std::to_string(i);
        key.angle = number(random);
        key.axis = {number(random), number(random), 1.0f};
        // Key 4 has easeFrom 0.5 and key 5 easeTo 0.7, so the segment between them sums to 1.2 and
        // goes through the scaling. Other segments have one ease or none.
        key.easeFrom = i % 4 == 0 ? 0.5f : 0.0f;
        key.easeTo = i % 5 == 0 ? 0.7f : 0.0f;
        keys.push_back(key);
        // Every ninth gap is up to 1800 instead of 90, which mixes long segments with runs of very
        // short ones that a single playback step can skip.
        position += gap(random) * (i % 9 == 0 ? 20 : 1);
    }
    const uint32_t end = static_cast<uint32_t>(position);
    // Every key's own position as well, where the search must stop exactly.
    std::vector<uint32_t> times = PlaybackTimes(end, 3);
    for (const AnimationKey& key : keys) {
        times.push_back(static_cast<uint32_t>(key.position));
        times.push_back(static_cast<uint32_t>(key.position) + 1);
    }

    for (TrackKind kind : {vantor::Scalar, vantor::Vector3, vantor::Vector4, vantor::Rotation, vantor::Integer,
                           vantor::Text}) {
        SCOPED_TRACE(kind);
        AnimationTrack played = TrackOf(kind, keys);
        // Copied before the first Evaluate, so copies of it start with nothing remembered.
        const AnimationTrack pristine = played;
        for (uint32_t time : times) {
            // The same keys and the same earlier result, only nothing remembered.
            AnimationTrack fresh = pristine;
            // Evaluate leaves some fields of current alone, as a Scalar track does with x, y and
            // z. Both tracks must start from the same earlier result, or those fields would differ
            // for reasons that have nothing to do with the remembered segment.
            fresh.current = played.current;
            played.Evaluate(time);
            fresh.Evaluate(time);
            const AnimationKey& a = played.current;
            const AnimationKey& b = fresh.current;
            ASSERT_EQ(b.value.x, a.value.x) << time;
            ASSERT_EQ(b.value.y, a.value.y) << time;
            ASSERT_EQ(b.value.z, a.value.z) << time;
            ASSERT_EQ(b.value.w, a.value.w) << time;
            ASSERT_EQ(b.position, a.position) << time;
            if (kind == vantor::Integer) {
                // Each key's intValue is its index, so the plain scan can confirm the result
                // independently. Comparing the two tracks alone would miss a mistake they share.
                ASSERT_EQ(ExpectedStepIndex(pristine, time), a.intValue) << time;
            }
            if (kind == vantor::Text) {
                ASSERT_EQ(b.text, a.text) << time;
            }
        }
    }
}

TEST(RememberedSegment, EditsBetweenCallsAreSeen)
{
    std::vector<AnimationKey> keys;
    for (int i = 0; i < 20; ++i) {
        AnimationKey key = Key(i * 100);
        key.intValue = i;
        keys.push_back(key);
    }
    AnimationTrack track = TrackOf(vantor::Integer, keys);
    track.Evaluate(1850); // remembers the last segment
    EXPECT_EQ(18, track.current.intValue);
    // Leaves the keys 0 to 400. The segment remembered at 1850 now lies beyond the end of the
    // vector, so the next call must not use it as an index.
    for (int i = 0; i < 15; ++i)
        track.RemoveKey(-1);
    track.Evaluate(1850); // clamped to the new last key
    EXPECT_EQ(4, track.current.intValue);
    track.Evaluate(250);
    EXPECT_EQ(2, track.current.intValue);
    AnimationKey key = Key(260);
    key.intValue = 99;
    // Goes in between 200 and 300 and shifts the keys behind it by one. Time 270 must find the new
    // key although the previous call remembered the segment that started at 200.
    track.AddKey(key);
    track.Evaluate(270);
    EXPECT_EQ(99, track.current.intValue);
}

TEST(RememberedSegment, NegativePositionsCompareAsUnsignedTimes)
{
    // Sorted by signed position, but as unsigned times -5 and -1 come after
    // every other key; the results follow the unsigned comparisons.
    std::vector<AnimationKey> keys;
    const int32_t positions[] = {-5, -1, 10, 20, 30};
    for (int i = 0; i < 5; ++i) {
        AnimationKey key = Key(positions[i], {0, 0, 0, static_cast<float>(i)});
        key.intValue = i;
        keys.push_back(key);
    }
    AnimationTrack integers = TrackOf(vantor::Integer, keys);
    AnimationTrack scalars = TrackOf(vantor::Scalar, keys);
    const AnimationTrack pristine = integers;
    // The large times are -6, -5 and -4 as unsigned numbers, just around the first key. Up to
    // 4294967291 the first key is shown, and anything above is clamped to the last key's 30,
    // giving index 4.
    for (uint32_t time : {0u, 15u, 30u, 4294967290u, 4294967291u, 4294967292u, UINT32_MAX, 25u}) {
        integers.Evaluate(time);
        EXPECT_EQ(ExpectedStepIndex(pristine, time), integers.current.intValue) << time;
        scalars.Evaluate(time);
        EXPECT_TRUE(std::isfinite(scalars.current.value.w)) << time;
    }
    // As an unsigned time, 15 lies before the first key's 4294967291, so the first key is returned
    // although 10 and 20 are closer by signed distance.
    EXPECT_EQ(-5, scalars.FindKey(15, vantor::KeyNearest)->position);
}

} // namespace
