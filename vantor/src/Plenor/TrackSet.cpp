/*
 * Builds one track per entry of a spec table and loads, saves and evaluates them in index order;
 * position i in the table and in the vector must mean the same track.
 */
#include "TrackSet.h"

namespace plenor {

TrackSet::TrackSet(const TrackSpec* specs, int count) : specs_(specs)
{
    tracks_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        tracks_.emplace_back(specs[i].kind);
}

vantor::AnimationTrack* TrackSet::Get(int index)
{
    return index >= 0 && index < Count() ? &tracks_[static_cast<size_t>(index)] : nullptr;
}

void TrackSet::Load(const reride::TiXmlNode* element)
{
    for (int i = 0; i < Count(); ++i)
        tracks_[static_cast<size_t>(i)].LoadNamed(element, specs_[i].name);
}

void TrackSet::Save(reride::TiXmlNode* element, const char* typeName) const
{
    if (!element)
        return;
    if (reride::TiXmlElement* e = element->ToElement())
        e->SetAttribute("type", typeName);
    for (const vantor::AnimationTrack& track : tracks_)
        track.Save(element);
}

void TrackSet::Evaluate(uint32_t time, int first)
{
    // With first = 2 in a set of nine, tracks 0 and 1 are not touched by this call.
    for (int i = first; i < Count(); ++i)
        tracks_[static_cast<size_t>(i)].Evaluate(time);
}

} // namespace plenor
