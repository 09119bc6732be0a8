// Writes demo scripts: the DEMO document with its CONFIG, the plug-ins it
// imports and its scene objects with their tracks and keys, as the demo
// player reads them. Times are milliseconds of demo time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace introart {

// One TRACK element. Keys are written in time order, those of equal time in
// the order given (the player keeps the last of them).
class TrackWriter {
public:
    TrackWriter(std::string name, std::string id) : name_(std::move(name)), id_(std::move(id)) {}

    TrackWriter& Int(uint32_t at, int value);
    // Tension 1 makes the curve through a key flat there: no overshoot, so
    // fades and moves ease in and out of their keys.
    TrackWriter& Vec3(uint32_t at, float x, float y, float z, float tension = 1.0f);
    TrackWriter& Vec4(uint32_t at, float x, float y, float z, float w, float tension = 1.0f);
    // A turn by angle (radians) about an axis.
    TrackWriter& Turn(uint32_t at, float angle, float x, float y, float z);
    TrackWriter& Text(uint32_t at, const std::string& text);

    const std::vector<std::string>& GetTexts() const { return texts_; }
    void Write(std::string& out) const;

private:
    std::string name_;
    std::string id_;
    std::vector<std::pair<uint32_t, std::string>> keys_;
    std::vector<std::string> texts_;
};

// One SCENEOBJECT element: type, name, priority, tracks and a CONFIG child.
class ObjectWriter {
public:
    ObjectWriter(std::string type, std::string name, int priority, std::string comment);

    // The track of that name, made on first use.
    TrackWriter& Track(const std::string& name, const std::string& id);
    void Config(const std::string& attribute, const std::string& value);
    // Every text its "text" and "image" keys name.
    std::vector<std::string> GetTexts() const;
    void Write(std::string& out) const;

private:
    std::string type_, name_, comment_;
    int priority_;
    std::vector<std::pair<std::string, std::unique_ptr<TrackWriter>>> tracks_;
    std::vector<std::pair<std::string, std::string>> config_;
};

class ScriptWriter {
public:
    ScriptWriter(uint32_t endFrame, std::string comment) : endFrame_(endFrame), comment_(std::move(comment)) {}

    void Import(const std::string& library) { imports_.push_back(library); }
    ObjectWriter& Object(const std::string& type, const std::string& name, int priority,
                         const std::string& comment = "");
    std::string ToXml() const;

private:
    uint32_t endFrame_;
    std::string comment_;
    std::vector<std::string> imports_;
    std::vector<std::unique_ptr<ObjectWriter>> objects_;
};

// A number as the player reads it back ("%f"), without trailing zeros.
std::string Number(float value);

} // namespace introart
