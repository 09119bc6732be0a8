// One keyframe of an animation track: its time, its TCB and ease parameters,
// its value of the track's kind, and the tangents derived from its
// neighbours.
#pragma once

#include <cstdint>

#include "VectorMath.h"
#include "reride/String.h"
#include "reride/Xml.h"

namespace vantor {

// What a track animates; the number is stored in scene files, the text is
// the XML ID attribute.
enum TrackKind : int32_t {
    Scalar = 0,   // "v1": the value sits in value.w
    Vector3 = 1,  // "v3"
    Vector4 = 2,  // "v4"
    Rotation = 3, // "r": relative axis-angle keys, value receives the quaternion
    Integer = 4,  // "i": steps
    Text = 5,     // "n": steps
};

// "v1", "v3", ... for a kind; null for a number that is no kind.
const char* TrackKindId(int32_t kind);

class AnimationKey {
public:
    AnimationKey() = default;
    virtual ~AnimationKey() = default;
    AnimationKey(const AnimationKey&) = default;
    AnimationKey& operator=(const AnimationKey&) = default;

    // Reads a KEY element's attributes for a track of that kind; attributes
    // that are missing or not numbers leave their fields alone.
    virtual void ReadXml(const reride::TiXmlNode* node, TrackKind kind);
    // Appends a KEY element with this key's attributes to parent.
    virtual void WriteXml(reride::TiXmlNode* parent, TrackKind kind) const;

    // Inputs.
    int32_t position = 0;
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    float easeTo = 0.0f;
    float easeFrom = 0.0f;
    int32_t intValue = 0;
    reride::String text;
    float angle = 0.0f;
    Vec3 axis{0.0f, 0.0f, 1.0f};
    Vec4 value;
    // Derived by AnimationTrack::PrepareKeys; never read from or written to XML.
    Vec4 inTangent;
    Vec4 outTangent;
    Vec4 orientation;
};

} // namespace vantor
