/*
 * Supplies the plug-in's tests with input and keeps what the tested objects hand to the device.
 * Strips and XML text go in; draws and texture pictures are copied during the device call, so a
 * test can read them after the caller has dropped its buffers. Both device overrides also pass the
 * call to the base recorder, so the call log and the captured data describe the same calls.
 */
#include "PlenorSupport.h"

#include <cstring>

namespace plenortest {

namespace {

void ReleaseBitmap(reride::Bitmap* bitmap)
{
    bitmap->Release();
}

} // namespace

void CapturingDevice::DrawPrimitive(int type, uint32_t format, uint32_t count, const void* vertices)
{
    RecordingDevice::DrawPrimitive(type, format, count, vertices);
    // An entry is kept for other formats too, with no vertices, so an index into draws_ still
    // matches the order of the draw calls.
    Draw draw{type, format, {}};
    if (format == 0x101 && vertices) {
        draw.vertices.resize(count);
        std::memcpy(draw.vertices.data(), vertices, count * sizeof(plenor::QuadVertex));
    }
    draws_.push_back(std::move(draw));
}

Texture* CapturingDevice::CreateTexture(const reride::Bitmap* bitmap, uint32_t flags)
{
    if (bitmap) {
        auto* copy = new reride::Bitmap();
        copy->SetImage(bitmap->GetWidth(), bitmap->GetHeight(), bitmap->GetFormat(), bitmap->GetImage(),
                       bitmap->GetPitch());
        // Bitmaps are reference-counted, so the list gives up its copy through Release, not
        // delete. A null bitmap adds no entry.
        pictures_.emplace_back(copy, &ReleaseBitmap);
    }
    return RecordingDevice::CreateTexture(bitmap, flags);
}

Strip& Strip::Columns(int width, uint8_t alpha)
{
    columns_.insert(columns_.end(), static_cast<size_t>(width), alpha);
    return *this;
}

Strip& Strip::Pixel(int x, int y, uint8_t alpha)
{
    pixels_.push_back({{x, y}, alpha});
    return *this;
}

reride::Bitmap* Strip::Make() const
{
    auto* bitmap = new reride::Bitmap(Width(), height_, reride::PixelFormat::ARGB8888());
    for (int x = 0; x < Width(); ++x)
        for (int y = 0; y < height_; ++y)
            if (columns_[static_cast<size_t>(x)] != 0)
                bitmap->SetPixel(x, y, static_cast<uint32_t>(columns_[static_cast<size_t>(x)]) << 24 | 0xFFFFFFu);
    // Written after the columns so that these alphas win. The cast comes before the shift because
    // a uint8_t would become an int, too small for 255 << 24; alpha 40 gives 0x28FFFFFF.
    for (const auto& p : pixels_)
        bitmap->SetPixel(p.first.first, p.first.second, static_cast<uint32_t>(p.second) << 24 | 0xFFFFFFu);
    return bitmap;
}

std::string Track(const std::string& name, const std::string& id, const std::vector<std::string>& keys)
{
    std::string xml = "<TRACK name=\"" + name + "\" ID=\"" + id + "\">";
    for (const std::string& key : keys)
        xml += "<KEY " + key + "/>";
    return xml + "</TRACK>";
}

std::string SceneObject(const std::string& type, const std::string& children)
{
    return "<SCENEOBJECT type=\"" + type + "\" name=\"t\" priority=\"1\">" + children + "</SCENEOBJECT>";
}

Element::Element(const std::string& xml)
{
    doc_.Parse(xml.c_str());
    // ASSERT can't be used in a constructor, so bad XML marks the test as failed and the test runs
    // on.
    if (doc_.Error())
        ADD_FAILURE() << "bad test XML: " << doc_.ErrorDesc() << "\n" << xml;
}

} // namespace plenortest
