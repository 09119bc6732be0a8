#include "AnimationTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "Quaternion.h"

namespace vantor {

namespace {

// Key positions are signed in the file but compared with times unsigned.
uint32_t TimeOf(const AnimationKey& key)
{
    return static_cast<uint32_t>(key.position);
}

// The distance from earlier to later as an unsigned count of time units.
float Span(const AnimationKey& later, const AnimationKey& earlier)
{
    return static_cast<float>(TimeOf(later) - TimeOf(earlier));
}

Vec4 operator+(const Vec4& a, const Vec4& b)
{
    return Vec4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

Vec4 operator-(const Vec4& a, const Vec4& b)
{
    return Vec4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

Vec4 operator*(float k, const Vec4& v)
{
    return Vec4{k * v.x, k * v.y, k * v.z, k * v.w};
}

bool IsNumeric(TrackKind kind)
{
    return kind == Scalar || kind == Vector3 || kind == Vector4;
}

// The inputs of a key without its derived fields, which the track computes.
AnimationKey InputsOf(const AnimationKey& key)
{
    AnimationKey copy(key);
    copy.inTangent = Vec4{};
    copy.outTangent = Vec4{};
    copy.orientation = Vec4{};
    return copy;
}

void CopyInputs(AnimationKey& to, const AnimationKey& from)
{
    to.position = from.position;
    to.tension = from.tension;
    to.continuity = from.continuity;
    to.bias = from.bias;
    to.easeTo = from.easeTo;
    to.easeFrom = from.easeFrom;
    to.intValue = from.intValue;
    to.text = from.text; // reuses the buffer: no allocation once it is large enough
    to.angle = from.angle;
    to.axis = from.axis;
    to.value = from.value;
}

// The Kochanek-Bartels weights of a key's neighbouring differences. fp and
// fn correct for uneven spacing of the keys around it (1 when even).
struct TcbWeights {
    float sm; // incoming difference, into the incoming tangent
    float sp; // outgoing difference, into the incoming tangent
    float dm; // incoming difference, into the outgoing tangent
    float dp; // outgoing difference, into the outgoing tangent
};

TcbWeights WeightsOf(const AnimationKey& key, float fp, float fn)
{
    const float tm = (1.0f - key.tension) * 0.5f;
    const float cm = 1.0f - key.continuity;
    const float cp = 2.0f - cm;
    const float bm = 1.0f - key.bias;
    const float bp = 2.0f - bm;
    const float tmcm = tm * cm;
    const float tmcp = tm * cp;
    return TcbWeights{tmcm * bp * fp, tmcp * bm * fp, tmcp * bp * fn, tmcm * bm * fn};
}

// Spacing factors of an interior key, pulled towards 1 by its continuity.
void SpacingOf(const AnimationKey& prev, const AnimationKey& key, const AnimationKey& next, float& fp, float& fn)
{
    const float dt = Span(next, prev) * 0.5f;
    fp = Span(key, prev) / dt;
    fn = Span(next, key) / dt;
    const float c = std::fabs(key.continuity);
    fp = fp + c - c * fp;
    fn = fn + c - c * fn;
}

} // namespace

float Ease(float u, float a, float b)
{
    const float s = a + b;
    if (s == 0.0f)
        return u;
    if (s > 1.0f) {
        a /= s;
        b /= s;
    }
    const float k = 1.0f / (2.0f - a - b);
    // u < a needs a > 0 for any u >= 0; the test of a keeps a stray negative
    // u from dividing by zero.
    if (u < a && a != 0.0f)
        return k / a * u * u;
    if (u < 1.0f - b)
        return k * (2.0f * u - a);
    // Without an ease-to this branch is reached only at the later key itself
    // (u = 1), where (k / b) * 0 would be NaN.
    if (b == 0.0f)
        return 1.0f;
    return 1.0f - k / b * (1.0f - u) * (1.0f - u);
}

AnimationTrack::AnimationTrack(TrackKind trackKind, const char* trackName) : kind(trackKind), name(trackName)
{
    Load(nullptr);
}

void AnimationTrack::LoadNamed(const reride::TiXmlNode* parent, const char* wanted)
{
    if (!parent || !wanted)
        return;
    for (const reride::TiXmlElement* child = parent->FirstChildElement("TRACK"); child;
         child = child->NextSiblingElement("TRACK")) {
        const char* text = child->Attribute("name");
        if (text && std::strcmp(text, wanted) == 0) {
            Load(child);
            return;
        }
    }
}

void AnimationTrack::Load(const reride::TiXmlNode* node)
{
    Clear();
    if (!node) {
        AddKey(AnimationKey());
        return;
    }
    const reride::TiXmlElement* element = node->ToElement();
    if (!element || std::strcmp(element->Value(), "TRACK") != 0)
        return;
    if (const char* text = element->Attribute("name"))
        name = text;
    const char* id = element->Attribute("ID");
    int found = -1;
    for (int candidate = Scalar; id && candidate <= Text; ++candidate)
        if (std::strcmp(id, TrackKindId(candidate)) == 0)
            found = candidate;
    if (found < 0)
        return;
    kind = static_cast<TrackKind>(found);

    // The same keys as adding them one by one (a later key replaces an
    // earlier one at the same position), but sorted and prepared once, so a
    // long track in any order loads in n log n.
    for (const reride::TiXmlElement* child = element->FirstChildElement("KEY"); child;
         child = child->NextSiblingElement("KEY")) {
        AnimationKey key;
        key.ReadXml(child, kind);
        keys.push_back(InputsOf(key));
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const AnimationKey& a, const AnimationKey& b) { return a.position < b.position; });
    size_t kept = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i + 1 < keys.size() && keys[i + 1].position == keys[i].position)
            continue;
        if (kept != i)
            keys[kept] = std::move(keys[i]);
        ++kept;
    }
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(kept), keys.end());
    PrepareKeys();
}

void AnimationTrack::Save(reride::TiXmlNode* parent) const
{
    if (!parent)
        return;
    auto element = std::make_unique<reride::TiXmlElement>("TRACK");
    element->SetAttribute("name", name.c_str());
    // A kind read from a damaged scene file has no text; the track is still
    // written so its keys are not lost.
    if (const char* id = TrackKindId(kind))
        element->SetAttribute("ID", id);
    for (const AnimationKey& key : keys)
        key.WriteXml(element.get(), kind);
    parent->LinkEndChild(element.release());
}

AnimationKey* AnimationTrack::FindKey(uint32_t time, int mode)
{
    const size_t n = keys.size();
    if (n == 0)
        return nullptr;
    if (n == 1 || time <= TimeOf(keys.front()))
        return &keys.front();
    if (time >= TimeOf(keys.back()))
        return &keys.back();
    size_t p = 1;
    if (AscendingTimes()) {
        p = static_cast<size_t>(std::upper_bound(keys.begin() + 1, keys.end(), time,
                                                 [](uint32_t t, const AnimationKey& key) { return t < TimeOf(key); }) -
                                keys.begin());
    } else {
        while (p < n - 1 && TimeOf(keys[p]) <= time)
            ++p;
    }
    AnimationKey& after = keys[p];
    AnimationKey& before = keys[p - 1];
    if (mode == KeyBefore)
        return &before;
    if (mode == KeyNearest)
        return time - TimeOf(before) >= TimeOf(after) - time ? &after : &before;
    return &after;
}

void AnimationTrack::Evaluate(uint32_t time)
{
    const size_t n = keys.size();
    if (n == 0)
        return;
    current.position = static_cast<int32_t>(time);
    const AnimationKey& first = keys.front();
    if (n == 1 || time <= TimeOf(first)) {
        CopyInputs(current, first);
        if (kind == Rotation)
            current.value = QuatFromAxisAngle(first.angle, first.axis);
        return;
    }
    time = std::min(time, TimeOf(keys.back()));
    const size_t index = FindSegment(time);
    const AnimationKey& p = keys[index];
    const AnimationKey& q = keys[index - 1];

    if (kind == Integer || kind == Text) {
        const AnimationKey& step = StepKey(index, time);
        if (kind == Integer)
            current.intValue = step.intValue;
        else
            current.text = step.text;
        return;
    }

    const uint32_t span = TimeOf(p) - TimeOf(q);
    // Positions are unique, so span is never 0 unless the keys were written
    // directly; then the later key is taken as reached.
    float u = span != 0 ? static_cast<float>(time - TimeOf(q)) / static_cast<float>(span) : 1.0f;
    u = Ease(u, q.easeFrom, p.easeTo);

    if (kind == Rotation) {
        const Quat q1 = QuatSlerp(q.orientation, p.orientation, u, segmentAngles_[0]);
        const Quat q2 = QuatSlerp(q.outTangent, p.inTangent, u, segmentAngles_[1]);
        current.value = QuatSlerp(q1, q2, 2.0f * u * (1.0f - u));
        return;
    }
    if (!IsNumeric(kind))
        return;
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h1 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h2 = 3.0f * u2 - 2.0f * u3;
    const float h3 = u3 - 2.0f * u2 + u;
    const float h4 = u3 - u2;
    if (kind == Scalar) {
        current.value.w = h1 * q.value.w + h2 * p.value.w + h3 * q.outTangent.w + h4 * p.inTangent.w;
        return;
    }
    current.value = h1 * q.value + h2 * p.value + h3 * q.outTangent + h4 * p.inTangent;
}

void AnimationTrack::AddKey(const AnimationKey& key)
{
    const auto at = std::lower_bound(keys.begin(), keys.end(), key.position,
                                     [](const AnimationKey& k, int32_t position) { return k.position < position; });
    const size_t index = static_cast<size_t>(at - keys.begin());
    if (at != keys.end() && at->position == key.position)
        *at = InputsOf(key);
    else
        keys.insert(at, InputsOf(key));
    PrepareAround(index);
}

void AnimationTrack::RemoveKey(int index)
{
    if (keys.empty())
        return;
    const size_t at = index < 0 ? keys.size() - 1 : static_cast<size_t>(index);
    if (at >= keys.size())
        return;
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(at));
    PrepareAround(at);
}

void AnimationTrack::RemoveKeyAt(int32_t position)
{
    const int index = IndexOf(position);
    if (index >= 0)
        RemoveKey(index);
}

int AnimationTrack::IndexOf(int32_t position) const
{
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].position == position)
            return static_cast<int>(i);
    return -1;
}

void AnimationTrack::Clear()
{
    keys.clear();
    lastSegment_ = 1;
}

void AnimationTrack::SortKeys()
{
    // Positions are compared as values: their difference overflows for keys
    // more than 2^31 apart and would make the order inconsistent.
    const auto earlier = [](const AnimationKey& a, const AnimationKey& b) { return a.position < b.position; };
    if (!std::is_sorted(keys.begin(), keys.end(), earlier))
        std::stable_sort(keys.begin(), keys.end(), earlier);
}

void AnimationTrack::PrepareKeys()
{
    if (kind == Rotation) {
        PrepareOrientations(0);
        PrepareRotationTangents(0);
    } else if (IsNumeric(kind)) {
        PrepareNumericTangents(0, keys.size());
    }
}

// A key's derived fields depend on at most two keys either side (the end
// keys' tangents reach two keys inwards), and a rotation key's orientation
// on every key before it. After a change at index only those are redone, so
// building a track key by key stays linear overall; the results are the same
// as PrepareKeys gives.
void AnimationTrack::PrepareAround(size_t index)
{
    const size_t first = index > 2 ? index - 2 : 0;
    if (kind == Rotation) {
        PrepareOrientations(index);
        PrepareRotationTangents(first);
    } else if (IsNumeric(kind)) {
        PrepareNumericTangents(first, index + 3);
    }
}

void AnimationTrack::PrepareNumericTangents(size_t first, size_t last)
{
    const size_t n = keys.size();
    if (n < 2)
        return;
    last = std::min(last, n);
    for (size_t i = first; i < last; ++i) {
        AnimationKey& key = keys[i];
        const float tension = 1.0f - key.tension;
        if (n == 2) {
            const Vec4 d = keys[1].value - keys[0].value;
            if (i == 0) {
                key.inTangent = Vec4{};
                key.outTangent = tension * d;
            } else {
                key.inTangent = tension * d;
                key.outTangent = Vec4{};
            }
        } else if (i == 0) {
            // The end keys have one neighbour side; their tangents come from
            // the parabola through the first three keys.
            const Vec4 d1 = keys[1].value - keys[0].value;
            const Vec4 d2 = keys[2].value - keys[0].value;
            const float f = 0.75f - Span(keys[1], keys[0]) / (2.0f * Span(keys[2], keys[0]));
            key.outTangent = tension * (1.5f * (d1 - 0.5f * d2) + f * d2);
            key.inTangent = Vec4{};
        } else if (i == n - 1) {
            const Vec4 d1 = keys[i].value - keys[i - 1].value;
            const Vec4 d2 = keys[i].value - keys[i - 2].value;
            const float f = 0.75f - Span(keys[i], keys[i - 1]) / (2.0f * Span(keys[i], keys[i - 2]));
            key.inTangent = tension * (1.5f * (d1 - 0.5f * d2) + f * d2);
            key.outTangent = Vec4{};
        } else {
            float fp;
            float fn;
            SpacingOf(keys[i - 1], key, keys[i + 1], fp, fn);
            const TcbWeights w = WeightsOf(key, fp, fn);
            const Vec4 dm = key.value - keys[i - 1].value;
            const Vec4 dp = keys[i + 1].value - key.value;
            key.inTangent = w.sm * dm + w.sp * dp;
            key.outTangent = w.dm * dm + w.dp * dp;
        }
    }
}

// Each rotation key turns relative to the orientation of the key before it.
void AnimationTrack::PrepareOrientations(size_t first)
{
    Quat orientation{0.0f, 0.0f, 0.0f, 1.0f};
    if (first > 0 && first <= keys.size())
        orientation = keys[first - 1].orientation;
    for (size_t i = first; i < keys.size(); ++i) {
        AnimationKey& key = keys[i];
        orientation = QuatMultiply(QuatFromAxisAngle(key.angle, key.axis), orientation);
        key.orientation = orientation;
    }
}

void AnimationTrack::PrepareRotationTangents(size_t first)
{
    const size_t n = keys.size();
    if (n < 2)
        return;
    for (size_t i = first; i < n; ++i) {
        AnimationKey& key = keys[i];
        const Quat& q = key.orientation;
        const bool hasPrev = i > 0;
        const bool hasNext = i + 1 < n;
        Quat l;
        Quat m;
        // Neighbours are taken on q's side of the sphere so the spline
        // follows the shorter way between the keys.
        if (hasPrev) {
            Quat prev = keys[i - 1].orientation;
            if (QuatDot(prev, q) < 0.0f)
                prev = -1.0f * prev;
            l = QuatLnDiff(prev, q);
        }
        if (hasNext) {
            Quat next = keys[i + 1].orientation;
            if (QuatDot(next, q) < 0.0f)
                next = -1.0f * next;
            m = QuatLnDiff(q, next);
        }
        if (!hasPrev)
            l = m;
        if (!hasNext)
            m = l;
        float fp = 1.0f;
        float fn = 1.0f;
        if (hasPrev && hasNext)
            SpacingOf(keys[i - 1], key, keys[i + 1], fp, fn);
        const TcbWeights w = WeightsOf(key, fp, fn);
        const float ksm = 1.0f - w.sm;
        const float ksp = -w.sp;
        const float kdm = w.dm;
        const float kdp = w.dp - 1.0f;
        key.inTangent = QuatMultiply(q, QuatExp(0.5f * (kdm * l + kdp * m)));
        key.outTangent = QuatMultiply(q, QuatExp(0.5f * (ksm * l + ksp * m)));
    }
}

bool AnimationTrack::AscendingTimes() const
{
    // Sorted by signed position, the keys are ascending as unsigned times
    // unless negative and non-negative positions are mixed.
    return keys.empty() || keys.front().position >= 0 || keys.back().position < 0;
}

// The first key from the second on whose time is >= time, for a time after
// the first key and not after the last. Forward playback resumes at the
// segment of the previous call, so a frame costs the same for any key count;
// other jumps fall back to a binary search with the same result.
size_t AnimationTrack::FindSegment(uint32_t time)
{
    const size_t n = keys.size();
    if (!AscendingTimes()) {
        size_t p = 1;
        while (p < n - 1 && TimeOf(keys[p]) < time)
            ++p;
        return p;
    }
    // First index in [from, to) whose time is >= time, or to.
    const auto search = [this, time](size_t from, size_t to) {
        return static_cast<size_t>(
            std::lower_bound(keys.begin() + static_cast<std::ptrdiff_t>(from),
                             keys.begin() + static_cast<std::ptrdiff_t>(to), time,
                             [](const AnimationKey& key, uint32_t t) { return TimeOf(key) < t; }) -
            keys.begin());
    };
    size_t s = lastSegment_;
    if (s < 1 || s >= n)
        s = 1;
    if (time <= TimeOf(keys[s])) {
        // Backwards: the answer lies before s when the key before s is
        // still not earlier than time.
        if (s > 1 && time <= TimeOf(keys[s - 1]))
            s = search(1, s);
    } else {
        // Forwards: a frame usually ends in the same segment or one of the
        // next few. The last key is never earlier than time, so the walk
        // stops inside the array.
        constexpr size_t kNearby = 4;
        const size_t stop = std::min(n - 1, s + kNearby);
        do
            ++s;
        while (s < stop && TimeOf(keys[s]) < time);
        if (TimeOf(keys[s]) < time)
            s = search(s + 1, n);
    }
    lastSegment_ = s;
    return s;
}

// An integer or text track holds a key's value from its position up to the
// next key: the last key whose time is <= time.
const AnimationKey& AnimationTrack::StepKey(size_t segment, uint32_t time) const
{
    if (AscendingTimes())
        return TimeOf(keys[segment]) == time ? keys[segment] : keys[segment - 1];
    for (size_t i = keys.size(); i-- > 0;)
        if (TimeOf(keys[i]) <= time)
            return keys[i];
    return keys.front();
}

} // namespace vantor
