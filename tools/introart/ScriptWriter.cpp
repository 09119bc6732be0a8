/*
 * Builds a demo script in memory and turns it into XML text. A ScriptWriter hands out objects, an
 * object hands out tracks, and a key added to a track is formatted into its element at once, so a
 * track holds finished strings paired with their times. ToXml then walks from document to object
 * to track, each level appending to one shared string. Keys may be added in any order, since
 * sorting by time waits until a track is written.
 */
#include "ScriptWriter.h"

#include <algorithm>
#include <cstdio>

#include "XmlWriter.h"

namespace introart {

// Six decimals, then the zeros at the end and a bare point are cut: 0.250000 becomes 0.25, and
// 100.000000 stops at the point, so its own zeros stay. A tiny negative such as -0.0000001 ends up
// as -0 and is given as 0.
std::string Number(float value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
    std::string s = text;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

namespace {

using xmlout::Attr;

std::string Position(uint32_t at)
{
    return Attr("P", std::to_string(at));
}

std::string Tension(float tension)
{
    return tension != 0.0f ? Attr("T", Number(tension)) : "";
}

} // namespace

TrackWriter& TrackWriter::Int(uint32_t at, int value)
{
    keys_.emplace_back(at, "<KEY" + Position(at) + Attr("val", std::to_string(value)) + " />");
    return *this;
}

TrackWriter& TrackWriter::Vec3(uint32_t at, float x, float y, float z, float tension)
{
    keys_.emplace_back(at, "<KEY" + Position(at) + Tension(tension) + Attr("X", Number(x)) + Attr("Y", Number(y)) +
                    Attr("Z", Number(z)) + " />");
    return *this;
}

TrackWriter& TrackWriter::Vec4(uint32_t at, float x, float y, float z, float w, float tension)
{
    keys_.emplace_back(at, "<KEY" + Position(at) + Tension(tension) + Attr("X", Number(x)) + Attr("Y", Number(y)) +
                    Attr("Z", Number(z)) + Attr("W", Number(w)) + " />");
    return *this;
}

TrackWriter& TrackWriter::Turn(uint32_t at, float angle, float x, float y, float z)
{
    keys_.emplace_back(at, "<KEY" + Position(at) + Attr("A", Number(angle)) + Attr("X", Number(x)) + Attr("Y", Number(y)) +
                    Attr("Z", Number(z)) + " />");
    return *this;
}

// The raw text is kept beside the finished key, so GetTexts gives it in call order, repeats
// included.
TrackWriter& TrackWriter::Text(uint32_t at, const std::string& text)
{
    keys_.emplace_back(at, "<KEY" + Position(at) + Attr("name", text) + " />");
    texts_.push_back(text);
    return *this;
}

void TrackWriter::Write(std::string& out) const
{
    out += "        <TRACK" + Attr("name", name_) + Attr("ID", id_) + ">\n";
    // Sorts a copy, as Write is const. Comparing the time alone matters: whole pairs would put
    // keys of equal time in order of their text.
    std::vector<std::pair<uint32_t, std::string>> keys = keys_;
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& key : keys)
        out += "            " + key.second + "\n";
    out += "        </TRACK>\n";
}

ObjectWriter::ObjectWriter(std::string type, std::string name, int priority, std::string comment)
    : type_(std::move(type)), name_(std::move(name)), comment_(std::move(comment)), priority_(priority)
{
}

// The id counts only when the track is made; a later call with the same name ignores it. Tracks
// sit behind unique_ptr, so a reference handed out earlier survives the vector's growth.
TrackWriter& ObjectWriter::Track(const std::string& name, const std::string& id)
{
    for (auto& track : tracks_)
        if (track.first == name)
            return *track.second;
    tracks_.emplace_back(name, std::make_unique<TrackWriter>(name, id));
    return *tracks_.back().second;
}

void ObjectWriter::Config(const std::string& attribute, const std::string& value)
{
    config_.emplace_back(attribute, value);
}

std::vector<std::string> ObjectWriter::GetTexts() const
{
    std::vector<std::string> texts;
    for (const auto& track : tracks_)
        texts.insert(texts.end(), track.second->GetTexts().begin(), track.second->GetTexts().end());
    return texts;
}

void ObjectWriter::Write(std::string& out) const
{
    if (!comment_.empty())
        out += "\n    <!-- " + comment_ + " -->\n";
    else
        out += "\n";
    out += "    <SCENEOBJECT" + Attr("type", type_) + Attr("name", name_) +
           Attr("priority", std::to_string(priority_)) + ">\n";
    if (!config_.empty()) {
        out += "        <CONFIG";
        for (const auto& attribute : config_)
            out += Attr(attribute.first.c_str(), attribute.second);
        out += " />\n";
    }
    for (const auto& track : tracks_)
        track.second->Write(out);
    out += "    </SCENEOBJECT>\n";
}

// Unlike Track, this makes a new object on every call, even for a name already used.
ObjectWriter& ScriptWriter::Object(const std::string& type, const std::string& name, int priority,
                                   const std::string& comment)
{
    objects_.push_back(std::make_unique<ObjectWriter>(type, name, priority, comment));
    return *objects_.back();
}

std::string ScriptWriter::ToXml() const
{
    std::string out = "<?xml version=\"1.0\" ?>\n";
    if (!comment_.empty())
        out += "<!--\n" + comment_ + "\n-->\n";
    out += "<DEMO>\n    <CONFIG" + Attr("endframe", std::to_string(endFrame_)) + ">\n";
    if (!imports_.empty()) {
        out += "        <IMPORT>\n";
        for (const std::string& library : imports_)
            out += "            <DLL" + Attr("name", library) + " />\n";
        out += "        </IMPORT>\n";
    }
    out += "    </CONFIG>\n";
    // Objects come out in the order they were made; priority is only an attribute and does not
    // sort them.
    for (const auto& object : objects_)
        object->Write(out);
    out += "</DEMO>\n";
    return out;
}

} // namespace introart
