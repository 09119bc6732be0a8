// JPEG through libjpeg-turbo. Like libpng it reports errors by longjmp, so
// each call into it runs in a small function holding only plain data with
// its own setjmp, and the caller owns everything with a destructor.
//
// libjpeg only warns about a file that ends early (it pretends the image
// ends there) and about damaged entropy-coded data; such pictures would load
// as grey or garbled, so those warnings are treated as errors here.
#include <cstdio> // jpeglib.h needs FILE declared first
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "Codecs.h"
#include "PixelAccess.h"
#include "Stream.h"

namespace reride {

const JpegCodec kJpegCodec{};

namespace {

const char kUnit[] = "JpegCodec";
const char kLoad[] = "Bitmap::LoadImage";
const char kSave[] = "Bitmap::SaveImage";

// A legitimate progressive file has a dozen scans; crafted ones with
// thousands take minutes to decode, each scan touching the whole picture.
constexpr int kMaxScans = 100;
// Progressive pictures keep all their coefficients (about 6 bytes per pixel
// with three components); libjpeg refuses rather than exceed this.
constexpr long kMaxDecoderMemory = 512L * 1024 * 1024;
constexpr int kQuality = 90;

struct JpegError {
    jpeg_error_mgr pub; // first, so the library's pointer can be cast back
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

struct JpegProgress {
    jpeg_progress_mgr pub;
};

// A growing malloc'd buffer; the caller frees it whatever happened.
struct JpegDestination {
    jpeg_destination_mgr pub;
    unsigned char* buffer;
    size_t capacity;
    size_t used;
};

struct JpegHeader {
    int width;
    int height;
    bool cmyk;
};

// Where each decoded row goes: straight into the bitmap, or through a CMYK
// row that is converted afterwards.
struct JpegRows {
    uint8_t* pixels;
    int pitch;
    uint8_t* cmykRow; // null unless the file is CMYK or YCCK
    bool invertedCmyk;
    bool badLayout;
};

struct JpegSource {
    const Surface* picture;
    uint32_t* argb;
    uint8_t* bytes;
};

[[noreturn]] void OnErrorExit(j_common_ptr cinfo)
{
    JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void OnEmitMessage(j_common_ptr cinfo, int level)
{
    if (level != -1)
        return; // trace messages
    JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE ||
        code == JWRN_ARITH_BAD_CODE || code == JWRN_MUST_RESYNC) {
        err->truncated = code == JWRN_JPEG_EOF;
        (*cinfo->err->format_message)(cinfo, err->message);
        std::longjmp(err->jump, 1);
    }
    // Other warnings (stray bytes between markers, unknown JFIF versions)
    // leave a usable picture.
}

void OnOutputMessage(j_common_ptr)
{
}

void OnProgress(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
        JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message, "more than %d scans", kMaxScans);
        std::longjmp(err->jump, 1);
    }
}

void InitDestination(j_compress_ptr cinfo)
{
    JpegDestination* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    dest->capacity = 64 * 1024;
    dest->buffer = static_cast<unsigned char*>(std::malloc(dest->capacity));
    if (!dest->buffer)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = dest->capacity;
}

boolean EmptyDestination(j_compress_ptr cinfo)
{
    // Called only when the buffer is full, whatever free_in_buffer says.
    JpegDestination* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    const size_t old = dest->capacity;
    unsigned char* grown = static_cast<unsigned char*>(std::realloc(dest->buffer, old * 2));
    if (!grown)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
    dest->buffer = grown;
    dest->capacity = old * 2;
    dest->pub.next_output_byte = grown + old;
    dest->pub.free_in_buffer = old;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    JpegDestination* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    dest->used = dest->capacity - dest->pub.free_in_buffer;
}

void InstallErrorHandler(JpegError* err)
{
    jpeg_std_error(&err->pub);
    err->pub.error_exit = OnErrorExit;
    err->pub.emit_message = OnEmitMessage;
    err->pub.output_message = OnOutputMessage;
}

bool CreateDecompress(jpeg_decompress_struct* cinfo, JpegError* err)
{
    if (setjmp(err->jump))
        return false;
    jpeg_create_decompress(cinfo);
    return true;
}

bool ReadHeader(jpeg_decompress_struct* cinfo, JpegError* err, JpegProgress* progress, const uint8_t* data,
                unsigned long size, JpegHeader* header)
{
    if (setjmp(err->jump))
        return false;
    cinfo->mem->max_memory_to_use = kMaxDecoderMemory;
    progress->pub.progress_monitor = OnProgress;
    cinfo->progress = &progress->pub;
    jpeg_mem_src(cinfo, data, size);
    jpeg_read_header(cinfo, TRUE);
    header->cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    // libjpeg-turbo writes B, G, R directly, the byte order of RGB888, and
    // expands greyscale; it cannot turn CMYK into RGB, which is done below.
    cinfo->out_color_space = header->cmyk ? JCS_CMYK : JCS_EXT_BGR;
    header->width = static_cast<int>(cinfo->image_width);
    header->height = static_cast<int>(cinfo->image_height);
    return true;
}

void CmykToBgr(const uint8_t* cmyk, uint8_t* bgr, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        // Adobe's writers store the inks inverted (255 = no ink).
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int ch = 0; ch < 3; ++ch) {
            const unsigned ink = inverted ? cmyk[ch] : 255u - cmyk[ch];
            bgr[2 - ch] = static_cast<uint8_t>((ink * k + 127) / 255);
        }
    }
}

bool ReadPixels(jpeg_decompress_struct* cinfo, JpegError* err, JpegRows* rows)
{
    if (setjmp(err->jump))
        return false;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != (rows->cmykRow ? 4 : 3)) {
        rows->badLayout = true;
        return false;
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION y = cinfo->output_scanline;
        uint8_t* target = rows->pixels + static_cast<size_t>(y) * rows->pitch;
        JSAMPROW row = rows->cmykRow ? rows->cmykRow : target;
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
            rows->badLayout = true; // only a suspending source returns 0
            return false;
        }
        if (rows->cmykRow)
            CmykToBgr(rows->cmykRow, target, static_cast<int>(cinfo->output_width), rows->invertedCmyk);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

bool CreateCompress(jpeg_compress_struct* cinfo, JpegError* err)
{
    if (setjmp(err->jump))
        return false;
    jpeg_create_compress(cinfo);
    return true;
}

void FillRow(const JpegSource* source, int y)
{
    const Surface& picture = *source->picture;
    const int width = picture.GetWidth();
    pixel::ToARGBRow(picture.GetImage() + static_cast<ptrdiff_t>(y) * picture.GetPitch(), picture.GetFormat(), width,
                     source->argb);
    for (int x = 0; x < width; ++x)
        pixel::Store(source->bytes + x * 3, 3, source->argb[x]);
}

bool WritePixels(jpeg_compress_struct* cinfo, JpegError* err, JpegDestination* dest, const JpegSource* source)
{
    if (setjmp(err->jump))
        return false;
    dest->pub.init_destination = InitDestination;
    dest->pub.empty_output_buffer = EmptyDestination;
    dest->pub.term_destination = TermDestination;
    cinfo->dest = &dest->pub;
    cinfo->image_width = static_cast<JDIMENSION>(source->picture->GetWidth());
    cinfo->image_height = static_cast<JDIMENSION>(source->picture->GetHeight());
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, kQuality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        FillRow(source, static_cast<int>(cinfo->next_scanline));
        JSAMPROW row = source->bytes;
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

class DecompressGuard {
public:
    explicit DecompressGuard(jpeg_decompress_struct* cinfo) : cinfo_(cinfo) {}
    ~DecompressGuard() { jpeg_destroy_decompress(cinfo_); }
    DecompressGuard(const DecompressGuard&) = delete;
    DecompressGuard& operator=(const DecompressGuard&) = delete;

private:
    jpeg_decompress_struct* cinfo_;
};

class CompressGuard {
public:
    CompressGuard(jpeg_compress_struct* cinfo, JpegDestination* dest) : cinfo_(cinfo), dest_(dest) {}
    ~CompressGuard()
    {
        jpeg_destroy_compress(cinfo_);
        std::free(dest_->buffer);
    }
    CompressGuard(const CompressGuard&) = delete;
    CompressGuard& operator=(const CompressGuard&) = delete;

private:
    jpeg_compress_struct* cinfo_;
    JpegDestination* dest_;
};

[[noreturn]] void FailRead(const JpegError& err, const char* name)
{
    if (err.truncated)
        codec::Fail(kLoad, kUnit, name, "JPEG data is truncated");
    const std::string message = std::string("corrupt JPEG data (") + err.message + ")";
    codec::Fail(kLoad, kUnit, name, message.c_str());
}

} // namespace

bool JpegCodec::HandlesExtension(const char* extension) const
{
    static const char* const kNames[] = {"jpg", "jpeg", "jpe", nullptr};
    return codec::ExtensionIn(extension, kNames);
}

bool JpegCodec::Recognizes(const uint8_t* data, size_t size) const
{
    // SOI followed by the start of any marker.
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

void JpegCodec::Decode(const uint8_t* data, size_t size, Bitmap& out, const char* name) const
{
    if (size > 0xFFFFFFFFul)
        codec::Fail(kLoad, kUnit, name, "JPEG file is too large");
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo); // so destroying a half-made one is safe
    JpegError err;
    std::memset(&err, 0, sizeof err);
    InstallErrorHandler(&err);
    cinfo.err = &err.pub;
    JpegProgress progress;
    std::memset(&progress, 0, sizeof progress);
    if (!CreateDecompress(&cinfo, &err))
        FailRead(err, name);
    DecompressGuard guard(&cinfo);

    JpegHeader header{};
    if (!ReadHeader(&cinfo, &err, &progress, data, static_cast<unsigned long>(size), &header))
        FailRead(err, name);
    codec::CheckSize(header.width, header.height, kLoad, kUnit, name);

    out.SetImage(header.width, header.height, PixelFormat::RGB888());
    std::vector<uint8_t> cmykRow(header.cmyk ? static_cast<size_t>(header.width) * 4 : 0);
    JpegRows rows{out.GetImage(), out.GetPitch(), header.cmyk ? cmykRow.data() : nullptr,
                  header.cmyk && cinfo.saw_Adobe_marker, false};
    if (!ReadPixels(&cinfo, &err, &rows)) {
        if (rows.badLayout)
            codec::Fail(kLoad, kUnit, name, "unsupported JPEG colour layout");
        FailRead(err, name);
    }
}

void JpegCodec::Encode(const Surface& picture, Stream& out, const char* name) const
{
    if (picture.IsEmpty())
        codec::Fail(kSave, kUnit, name, "the picture is empty");
    if (picture.GetWidth() > JPEG_MAX_DIMENSION || picture.GetHeight() > JPEG_MAX_DIMENSION)
        codec::Fail(kSave, kUnit, name, "the picture is too large for JPEG");

    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    JpegError err;
    std::memset(&err, 0, sizeof err);
    InstallErrorHandler(&err);
    cinfo.err = &err.pub;
    JpegDestination dest;
    std::memset(&dest, 0, sizeof dest);
    if (!CreateCompress(&cinfo, &err))
        codec::Fail(kSave, kUnit, name, err.message);
    CompressGuard guard(&cinfo, &dest);

    std::vector<uint32_t> argb(static_cast<size_t>(picture.GetWidth()));
    std::vector<uint8_t> bytes(static_cast<size_t>(picture.GetWidth()) * 3);
    const JpegSource source{&picture, argb.data(), bytes.data()};
    if (!WritePixels(&cinfo, &err, &dest, &source)) {
        const std::string message = std::string("could not encode the JPEG (") + err.message + ")";
        codec::Fail(kSave, kUnit, name, message.c_str());
    }
    if (dest.used > UINT32_MAX || out.Write(dest.buffer, static_cast<uint32_t>(dest.used)) != dest.used)
        codec::Fail(kSave, kUnit, name, "could not write the JPEG data");
}

} // namespace reride
