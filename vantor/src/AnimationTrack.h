// An animated parameter: a named, sorted list of keys evaluated at a time.
// Numbers follow a Kochanek-Bartels spline with ease, rotations squad of
// quaternions, integers and texts step from key to key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "AnimationKey.h"
#include "Quaternion.h"

namespace vantor {

enum KeyFindMode {
    KeyBefore = 0,
    KeyAfter = 1,
    KeyNearest = 2,
};

// Maps a segment fraction u through the ease-from a of the earlier key and
// the ease-to b of the later key.
float Ease(float u, float a, float b);

class AnimationTrack {
public:
    // A track of that kind named "noname" with one default key.
    explicit AnimationTrack(TrackKind kind = Scalar, const char* name = "noname");
    virtual ~AnimationTrack() = default;
    AnimationTrack(const AnimationTrack&) = default;
    AnimationTrack& operator=(const AnimationTrack&) = default;

    // Loads the first TRACK child of parent whose name attribute matches;
    // none matching leaves the track as it was.
    virtual void LoadNamed(const reride::TiXmlNode* parent, const char* name);
    // Replaces the keys from a TRACK element; null leaves one default key.
    virtual void Load(const reride::TiXmlNode* element);
    // Appends a TRACK element holding the keys.
    virtual void Save(reride::TiXmlNode* parent) const;
    // A key near time, or null when there are none.
    virtual AnimationKey* FindKey(uint32_t time, int mode);
    // Fills current with the track's value at time.
    virtual void Evaluate(uint32_t time);

    void AddKey(const AnimationKey& key);
    // A negative index removes the last key.
    void RemoveKey(int index);
    void RemoveKeyAt(int32_t position);
    int IndexOf(int32_t position) const;
    void Clear();
    void SortKeys();
    void PrepareKeys();
    // No range check: callers know the count.
    AnimationKey* GetKey(int index) { return &keys[static_cast<size_t>(index)]; }
    int GetKeyCount() const { return static_cast<int>(keys.size()); }

    TrackKind kind;
    reride::String name;
    // Sorted by position, no two alike. Code that writes keys directly (a
    // scene loader filling them in) calls SortKeys and PrepareKeys after.
    std::vector<AnimationKey> keys;
    AnimationKey current;

private:
    void PrepareAround(size_t index);
    void PrepareNumericTangents(size_t first, size_t last);
    void PrepareOrientations(size_t first);
    void PrepareRotationTangents(size_t first);
    bool AscendingTimes() const;
    size_t FindSegment(uint32_t time);
    const AnimationKey& StepKey(size_t segment, uint32_t time) const;

    // Segment found by the last Evaluate, so forward playback does not search
    // from the start every frame.
    size_t lastSegment_ = 1;
    // The slerp angles of the segment played last (orientations, tangents).
    SlerpAngle segmentAngles_[2];
};

} // namespace vantor
