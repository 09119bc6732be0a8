// Helpers for the plug-in's tests: a recording device that also keeps the
// vertices drawn and the pictures made into textures, font strips built
// column by column, and scene-object elements written as XML text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QuadVertex.h"
#include "reride/Bitmap.h"
#include "reride/Xml.h"
#include "support/RecordingDevice.h"

namespace plenortest {

class CapturingDevice : public qmtest::RecordingDevice {
public:
    struct Draw {
        int type;
        uint32_t format;
        std::vector<plenor::QuadVertex> vertices; // format 0x101 only
    };

    void DrawPrimitive(int type, uint32_t format, uint32_t count, const void* vertices) override;
    Texture* CreateTexture(const reride::Bitmap* bitmap, uint32_t flags) override;

    const std::vector<Draw>& Draws() const { return draws_; }
    // Copies of the pictures handed to CreateTexture, in order.
    const std::vector<std::unique_ptr<reride::Bitmap, void (*)(reride::Bitmap*)>>& Textures() const { return pictures_; }

private:
    std::vector<Draw> draws_;
    std::vector<std::unique_ptr<reride::Bitmap, void (*)(reride::Bitmap*)>> pictures_;
};

// A device for one test, released with it.
struct DeviceHolder {
    CapturingDevice* device = new CapturingDevice();
    ~DeviceHolder() { device->Release(); }
    CapturingDevice* operator->() const { return device; }
};

// A font strip `height` pixels high, built column by column from the left;
// each column has one alpha for all its rows unless painted otherwise.
class Strip {
public:
    explicit Strip(int height) : height_(height) {}
    // `width` columns of alpha `alpha` (white).
    Strip& Columns(int width, uint8_t alpha);
    Strip& Gap(int width = 1) { return Columns(width, 0); }
    int Width() const { return static_cast<int>(columns_.size()); }
    // Overrides one pixel's alpha (after all columns are added).
    Strip& Pixel(int x, int y, uint8_t alpha);
    // 32-bit ARGB, white where not transparent; a caller may convert it.
    reride::Bitmap* Make() const;

private:
    int height_;
    std::vector<uint8_t> columns_;
    std::vector<std::pair<std::pair<int, int>, uint8_t>> pixels_;
};

// XML for a TRACK of keys: Track("active", "i", {"P=\"0\" val=\"1\""}).
std::string Track(const std::string& name, const std::string& id, const std::vector<std::string>& keys);
// A SCENEOBJECT element holding the given children.
std::string SceneObject(const std::string& type, const std::string& children);

// A parsed element that lives as long as the holder.
class Element {
public:
    explicit Element(const std::string& xml);
    const reride::TiXmlElement* get() const { return doc_.RootElement(); }
    operator const reride::TiXmlElement*() const { return get(); }

private:
    reride::TiXmlDocument doc_;
};

} // namespace plenortest
