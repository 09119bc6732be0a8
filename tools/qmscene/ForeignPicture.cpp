#include "ForeignPicture.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "reride/Bitmap.h"
#include "reride/PixelFormat.h"

namespace qmscene {

namespace {

constexpr size_t kTgaHeader = 18;
constexpr size_t kBmpHeaders = 26; // the file header and the start of the smallest info header

uint32_t Le16(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t Le32(const unsigned char* p)
{
    return Le16(p) | Le16(p + 2) << 16;
}

// "tga", ".TGA", "wood.tga" and "textures/Wood.Tga" all say TGA.
bool SaysTga(const std::string& hint)
{
    const size_t dot = hint.find_last_of('.');
    std::string extension = dot == std::string::npos ? hint : hint.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == "tga";
}

// A header TGA can have: no or a plain colour map, one of the six image
// kinds (colour-mapped, true-colour or grey, each plain or run-length
// encoded), and a depth one of them uses.
bool IsTgaHeader(const unsigned char* data, size_t size)
{
    if (size < kTgaHeader)
        return false;
    const unsigned mapType = data[1], kind = data[2] & ~8u, depth = data[16];
    if (mapType > 1 || kind < 1 || kind > 3 || (data[2] & ~11u) != 0)
        return false;
    return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

// The picture's sides as its header gives them; false when it is too short.
bool HeaderSize(const unsigned char* data, size_t size, ForeignFormat format, int64_t& width, int64_t& height)
{
    if (format == ForeignFormat::Tga) {
        if (size < kTgaHeader)
            return false;
        width = Le16(data + 12);
        height = Le16(data + 14);
        return true;
    }
    if (size < kBmpHeaders)
        return false;
    if (Le32(data + 14) == 12) { // the old OS/2 header: 16-bit sides
        width = Le16(data + 18);
        height = Le16(data + 20);
    } else {
        width = static_cast<int32_t>(Le32(data + 18));
        height = static_cast<int32_t>(Le32(data + 22));
        if (height < 0) // rows stored top first
            height = -height;
    }
    return true;
}

// The rows the loader has said it filled. A loader may hand over a picture
// from a file that ends early, the rest of it never written: only a picture
// whose every row was filled is taken.
struct FilledRows {
    std::vector<bool> rows;

    static void OnAreaUpdated(GdkPixbufLoader*, gint, gint y, gint, gint height, gpointer self)
    {
        std::vector<bool>& rows = static_cast<FilledRows*>(self)->rows;
        for (gint row = std::max(y, 0); row < y + height && row < static_cast<gint>(rows.size()); ++row)
            rows[static_cast<size_t>(row)] = true;
    }
    bool All() const { return std::find(rows.begin(), rows.end(), false) == rows.end(); }
};

void CopyPixels(const GdkPixbuf* pixbuf, reride::Bitmap& picture)
{
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    // An opaque picture stays without alpha, as our own decoders give it: its
    // PNG is then written without an alpha channel, a quarter less to pack.
    picture.SetImage(width, height, alpha ? reride::PixelFormat::ARGB8888() : reride::PixelFormat::RGB888());
    // Row by row into the picture's own bytes (B, G, R and A last), turned
    // from the loader's R, G, B order.
    const int bytes = picture.GetFormat().BytesPerPixel();
    for (int y = 0; y < height; ++y) {
        const guchar* from = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
        uint8_t* to = picture.GetImage() + static_cast<size_t>(y) * static_cast<size_t>(picture.GetPitch());
        for (int x = 0; x < width; ++x, from += channels, to += bytes) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            if (alpha)
                to[3] = from[3];
        }
    }
}

} // namespace

ForeignFormat SniffForeignPicture(const unsigned char* data, size_t size, const std::string& hint)
{
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return ForeignFormat::Bmp;
    if (SaysTga(hint) && IsTgaHeader(data, size))
        return ForeignFormat::Tga;
    return ForeignFormat::None;
}

bool DecodeForeignPicture(const unsigned char* data, size_t size, ForeignFormat format, uint32_t maxSide,
                          reride::Bitmap& picture, std::string& problem)
{
    const char* type = format == ForeignFormat::Tga ? "tga" : format == ForeignFormat::Bmp ? "bmp" : nullptr;
    const char* label = format == ForeignFormat::Tga ? "TGA" : "BMP";
    if (!type) {
        problem = "its picture format cannot be read";
        return false;
    }
    int64_t width = 0, height = 0;
    if (!HeaderSize(data, size, format, width, height)) {
        problem = std::string("its ") + label + " header ends after " + std::to_string(size) + " bytes";
        return false;
    }
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide ||
        width * height > reride::kMaxImagePixels) {
        problem = std::string("its ") + label + " size " + std::to_string(width) + " x " + std::to_string(height) +
                  " is outside what a picture may have";
        return false;
    }

    // Declared before the loader, so that it outlives the loader that calls into it.
    FilledRows filled{std::vector<bool>(static_cast<size_t>(height), false)};
    g_autoptr(GError) error = nullptr;
    g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new_with_type(type, &error);
    if (!loader) {
        problem = std::string("no ") + label + " reader is installed (" + (error ? error->message : "gdk-pixbuf") + ")";
        return false;
    }
    g_signal_connect(loader, "area-updated", G_CALLBACK(FilledRows::OnAreaUpdated), &filled);
    // Close is always called, even after a failed write: the loader must not
    // be left open.
    const bool written = gdk_pixbuf_loader_write(loader, data, size, &error);
    const bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
    GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (!pixbuf) {
        problem = std::string("its ") + label + " pixels cannot be read (" +
                  (error ? error->message : "the loader made no picture") + ")";
        return false;
    }
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 ||
        gdk_pixbuf_get_n_channels(pixbuf) < 3 || gdk_pixbuf_get_width(pixbuf) != width ||
        gdk_pixbuf_get_height(pixbuf) != height) {
        problem = std::string("its ") + label + " pixels are not what its header says";
        return false;
    }
    if (!filled.All()) {
        problem = std::string("its ") + label + " pixels end before the picture does";
        return false;
    }
    CopyPixels(pixbuf, picture);
    return true;
}

} // namespace qmscene
