// The animation tracks of one scene object: a fixed list of names and kinds
// in index order, each track made with one default key and loaded from the
// TRACK child of the same name.
#pragma once

#include <cstdint>
#include <vector>

#include "AnimationTrack.h"
#include "reride/Xml.h"

namespace plenor {

struct TrackSpec {
    const char* name;
    vantor::TrackKind kind;
};

class TrackSet {
public:
    // specs outlives the set (the objects keep theirs in static tables).
    TrackSet(const TrackSpec* specs, int count);

    int Count() const { return static_cast<int>(tracks_.size()); }
    // Null outside 0 .. Count() - 1.
    vantor::AnimationTrack* Get(int index);
    vantor::AnimationTrack& operator[](int index) { return tracks_[static_cast<size_t>(index)]; }
    const vantor::AnimationTrack& operator[](int index) const { return tracks_[static_cast<size_t>(index)]; }

    // LoadNamed on every track, in index order.
    void Load(const reride::TiXmlNode* element);
    // Sets the element's type attribute (when the node is an element), then
    // saves every track in index order.
    void Save(reride::TiXmlNode* element, const char* typeName) const;
    // Evaluates tracks first .. Count() - 1 in index order.
    void Evaluate(uint32_t time, int first = 0);

private:
    const TrackSpec* specs_;
    std::vector<vantor::AnimationTrack> tracks_;
};

} // namespace plenor
