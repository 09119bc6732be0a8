// Pictures that own their pixels: loading, saving, scaling, reformatting and
// colour reduction.
#include "Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "BitmapCodec.h"
#include "Exception.h"
#include "FileStream.h"
#include "MemoryStream.h"
#include "PixelAccess.h"

namespace reride {

namespace {

// Operations that change the picture share one order: the result is built aside in a fresh buffer
// or a local Bitmap, its vector is swapped into storage_, Attach points the base surface at the
// new pixels, size, pitch and format, and MarkChanged comes last. A failure while the result is
// being built therefore leaves the old picture in place. Attach has to follow each swap, because
// the old buffer dies with the local object that received it. Filtered scaling turns pixels into
// floats and runs Resample once per axis with weights from MakeTaps. Colour reduction counts the
// distinct colours, lets MedianCut shorten the list if it is too long, and maps the pixels through
// a table.
const char kUnit[] = "Bitmap";

// Rounds the row's byte count up to a multiple of four: 5 pixels of 3 bytes are 15, and (15 + 3) &
// ~3 gives 16. The product is a plain int, so the width has to pass CheckDimensions first.
int PitchFor(int width, const PixelFormat& format)
{
    // Rows start on 4-byte boundaries, as the device expects.
    return (width * format.BytesPerPixel() + 3) & ~3;
}

// Zero sides pass, since an empty picture is legal; negative ones do not. The product is taken in
// 64 bits so that it cannot wrap before it is compared. The caller passes its own name in `where`,
// so the exception names the operation that was asked for.
void CheckDimensions(int width, int height, const char* where)
{
    if (width < 0 || height < 0 || width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<int64_t>(width) * height > kMaxImagePixels) {
        char message[96];
        std::snprintf(message, sizeof message, "picture size %dx%d is out of range", width, height);
        throw Exception(where, message, kUnit);
    }
}

// ---- filtered scaling --------------------------------------------------

// For one axis: which source samples each destination sample is made of.
struct Taps {
    std::vector<int> first;     // per destination index
    std::vector<int> count;     // per destination index
    std::vector<float> weights; // `count` weights each, summing to 1
    std::vector<size_t> offset; // where each destination's weights start
};

// Both lengths must be above zero; ResizeImage turns empty pictures and zero sizes away before it
// gets here. Shrinking 5 samples to 2 gives a scale of 2.5: destination 0 covers 0 to 2.5 and
// takes samples 0, 1, 2 with weights 0.4, 0.4, 0.2, and destination 1 takes samples 2, 3, 4 with
// 0.2, 0.4, 0.4.
Taps MakeTaps(int from, int to)
{
    Taps t;
    t.first.resize(static_cast<size_t>(to));
    t.count.resize(static_cast<size_t>(to));
    t.offset.resize(static_cast<size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        // Must be noted before this sample's weights are pushed, because the number of weights
        // varies from one sample to the next.
        t.offset[static_cast<size_t>(i)] = t.weights.size();
        if (to < from) {
            // Shrinking: the average over the source span the sample covers,
            // partial source pixels at the ends weighted by their overlap.
            const double start = i * scale;
            const double end = (i + 1) * scale;
            const int k0 = static_cast<int>(std::floor(start));
            // The limit matters when rounding puts the last `end` a hair above `from`: ceil would
            // then name a sample past the edge.
            const int k1 = std::min(from, static_cast<int>(std::ceil(end)));
            t.first[static_cast<size_t>(i)] = k0;
            double total = 0;
            for (int k = k0; k < k1; ++k)
                total += std::min<double>(end, k + 1) - std::max<double>(start, k);
            // Normalised by the summed overlap rather than the nominal span,
            // so that rounding cannot make a flat area darker.
            for (int k = k0; k < k1; ++k) {
                const double overlap = std::min<double>(end, k + 1) - std::max<double>(start, k);
                t.weights.push_back(static_cast<float>(overlap / total));
            }
            t.count[static_cast<size_t>(i)] = k1 - k0;
        } else {
            // Growing (or the same size): bilinear between the two nearest
            // source centres, edges held.
            double pos = (i + 0.5) * scale - 0.5;
            // Growing 2 samples to 4 gives positions -0.25, 0.25, 0.75 and 1.25. The first is held
            // at 0, the second mixes 0.75 of sample 0 with 0.25 of sample 1, and the last lies
            // beyond the final centre and uses sample 1 alone.
            if (pos < 0)
                pos = 0;
            int k0 = static_cast<int>(std::floor(pos));
            if (k0 > from - 1)
                k0 = from - 1;
            const double f = pos - k0;
            t.first[static_cast<size_t>(i)] = k0;
            // The second tap exists only if there is a next sample, so Resample never reads past
            // the line. At equal sizes pos is exactly i and f is 0, so each sample gets one tap of
            // weight 1 and the pass is a plain copy.
            if (k0 + 1 < from && f > 0) {
                t.weights.push_back(static_cast<float>(1 - f));
                t.weights.push_back(static_cast<float>(f));
                t.count[static_cast<size_t>(i)] = 2;
            } else {
                t.weights.push_back(1.0f);
                t.count[static_cast<size_t>(i)] = 1;
            }
        }
    }
    return t;
}

// Resamples `lines` lines of four interleaved channels along one axis; the
// strides (in floats) say whether a line is a row or a column.
void Resample(const std::vector<float>& in, std::vector<float>& out, const Taps& taps, int lines, int inLineStride,
              int inStep, int outLineStride, int outStep)
{
    // The output length comes from the taps, and `out` must already be large enough. It must also
    // be a different buffer from `in`, because later samples still read source values that writing
    // in place would have replaced.
    const int n = static_cast<int>(taps.first.size());
    for (int line = 0; line < lines; ++line) {
        const float* src = in.data() + static_cast<size_t>(line) * inLineStride;
        float* dst = out.data() + static_cast<size_t>(line) * outLineStride;
        for (int i = 0; i < n; ++i) {
            float acc[4] = {0, 0, 0, 0};
            const float* w = taps.weights.data() + taps.offset[static_cast<size_t>(i)];
            // `first` counts samples and inStep turns that into floats: 4 along a row, a whole row
            // of floats down a column. For a picture 10 pixels wide, each tap of a column pass
            // moves 40 floats.
            const float* s = src + static_cast<size_t>(taps.first[static_cast<size_t>(i)]) * inStep;
            for (int k = 0; k < taps.count[static_cast<size_t>(i)]; ++k, s += inStep)
                for (int ch = 0; ch < 4; ++ch)
                    acc[ch] += w[k] * s[ch];
            float* d = dst + static_cast<size_t>(i) * outStep;
            for (int ch = 0; ch < 4; ++ch)
                d[ch] = acc[ch];
        }
    }
}

// Rounds to nearest with halves up, so 127.5 becomes 128. The limits are tested before the cast,
// because weights that sum only nearly to 1 can push a value slightly past 255.
uint32_t ToByte(float v)
{
    const float r = std::floor(v + 0.5f);
    return r <= 0 ? 0u : r >= 255 ? 255u : static_cast<uint32_t>(r);
}

// ---- colour reduction ---------------------------------------------------

struct ColorCount {
    uint32_t argb;
    uint32_t count;
};

// Channel 0 is the lowest byte, blue, and channel 3 is alpha: for 0xFF204060, channel 1 gives
// 0x40, which is 64.
int Channel(uint32_t argb, int ch)
{
    return static_cast<int>((argb >> (ch * 8)) & 0xFF);
}

// A box of the median cut: a run of the colour list.
struct Box {
    // The run is half-open, from begin up to but not including end. Boxes never overlap and
    // together cover the whole list, so sorting inside one leaves the others intact. The remaining
    // fields mean nothing until Measure has filled them.
    size_t begin;
    size_t end;
    int widestChannel = 0;
    int widestRange = 0;
    uint64_t population = 0;
};

void Measure(Box& box, const std::vector<ColorCount>& colors)
{
    int lo[4] = {255, 255, 255, 255};
    int hi[4] = {0, 0, 0, 0};
    box.population = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
        for (int ch = 0; ch < 4; ++ch) {
            lo[ch] = std::min(lo[ch], Channel(colors[i].argb, ch));
            hi[ch] = std::max(hi[ch], Channel(colors[i].argb, ch));
        }
        box.population += colors[i].count;
    }
    // Starting at -1 lets channel 0 win even with a range of 0, so widestChannel is always set
    // afresh. On a tie the lower channel stays. A final range of 0 means that all colours in the
    // box are equal.
    box.widestRange = -1;
    for (int ch = 0; ch < 4; ++ch)
        if (hi[ch] - lo[ch] > box.widestRange) {
            box.widestRange = hi[ch] - lo[ch];
            box.widestChannel = ch;
        }
}

// Median cut over the distinct colours weighted by how often they occur,
// then each box's weighted mean as its palette entry.
std::vector<uint32_t> MedianCut(std::vector<ColorCount>& colors, int wanted)
{
    // The list must not be empty and its counts must be above zero, as the means below divide by
    // the population. It is sorted in place, so the caller gets it back in another order.
    std::vector<Box> boxes;
    boxes.push_back(Box{0, colors.size()});
    Measure(boxes.back(), colors);
    while (static_cast<int>(boxes.size()) < wanted) {
        // Split the box that spreads furthest; weight by population so that
        // large areas of similar colour still get their shades.
        size_t pick = boxes.size();
        // `pick` equal to the number of boxes means that none has been found yet. The square root
        // tempers the population: a range of 40 over 100 pixels scores 400, while a range of 10
        // over 10000 pixels scores 1000 and is split first.
        double bestScore = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].end - boxes[i].begin < 2 || boxes[i].widestRange == 0)
                continue;
            const double score = boxes[i].widestRange * std::sqrt(static_cast<double>(boxes[i].population));
            if (pick == boxes.size() || score > bestScore) {
                pick = i;
                bestScore = score;
            }
        }
        if (pick == boxes.size())
            break; // every box is a single colour
        // Worked on as a copy, since its slot is overwritten with the lower half and push_back may
        // move the whole vector.
        Box box = boxes[pick];
        const int ch = box.widestChannel;
        std::sort(colors.begin() + static_cast<ptrdiff_t>(box.begin), colors.begin() + static_cast<ptrdiff_t>(box.end),
                  [ch](const ColorCount& a, const ColorCount& b) { return Channel(a.argb, ch) < Channel(b.argb, ch); });
        // The weighted median, kept strictly inside so both halves are non-empty.
        uint64_t half = box.population / 2;
        // With counts 1, 1, 1, 9 the half is 6. The walk has seen only 3 when it reaches the last
        // entry and stops there, leaving three colours below and the heavy one alone above.
        size_t split = box.begin + 1;
        uint64_t seen = colors[box.begin].count;
        while (split < box.end - 1 && seen < half) {
            seen += colors[split].count;
            ++split;
        }
        Box low{box.begin, split};
        Box high{split, box.end};
        Measure(low, colors);
        Measure(high, colors);
        boxes[pick] = low;
        boxes.push_back(high);
    }

    std::vector<uint32_t> palette;
    for (const Box& box : boxes) {
        uint64_t sum[4] = {0, 0, 0, 0};
        for (size_t i = box.begin; i < box.end; ++i)
            for (int ch = 0; ch < 4; ++ch)
                sum[ch] += static_cast<uint64_t>(Channel(colors[i].argb, ch)) * colors[i].count;
        uint32_t argb = 0;
        // Adding half the population rounds to nearest: three pixels of 10 and one of 13 sum to
        // 43, and (43 + 2) / 4 gives 11. A mean cannot exceed 255, so no channel spills into the
        // next.
        for (int ch = 0; ch < 4; ++ch)
            argb |= static_cast<uint32_t>((sum[ch] + box.population / 2) / box.population) << (ch * 8);
        palette.push_back(argb);
    }
    return palette;
}

} // namespace

Bitmap::Bitmap(const char* file)
{
    LoadImage(file);
}

Bitmap::Bitmap(int width, int height, const PixelFormat& format)
{
    SetImage(width, height, format);
}

void Bitmap::LoadImage(const char* name)
{
    const std::vector<uint8_t> data = ReadWholeFile(name);
    // The decoder is chosen by the file's bytes, not by its extension, unlike in SaveImage.
    const BitmapCodec* codec = FindBitmapDecoder(data.data(), data.size());
    if (codec == nullptr)
        throw Exception("Bitmap::LoadImage", (std::string(name ? name : "") + ": Unknown picture format").c_str(),
                        kUnit);
    // Decoded aside, so that a failure leaves this picture as it was.
    Bitmap loaded;
    codec->Decode(data.data(), data.size(), loaded, name);
    // Only the vectors change places: `loaded` still reports the new picture's size, pitch and
    // format for Attach, and frees the old pixels when it goes out of scope.
    storage_.swap(loaded.storage_);
    Attach(storage_.empty() ? nullptr : storage_.data(), loaded.GetWidth(), loaded.GetHeight(), loaded.GetPitch(),
           loaded.GetFormat());
    MarkChanged();
}

void Bitmap::SaveImage(const char* name) const
{
    const char* where = "Bitmap::SaveImage";
    const std::string file = name ? name : "";
    const size_t slash = file.find_last_of('/');
    const size_t dot = file.find_last_of('.');
    // A dot before the last slash belongs to a directory: "out.d/picture" has its dot at 3 and its
    // slash at 5, so it counts as having no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        throw Exception(where, (file + ": no file extension to choose a picture format by").c_str(), kUnit);
    const std::string extension = file.substr(dot + 1);
    const BitmapCodec* codec = FindBitmapCodec(extension.c_str());
    if (codec == nullptr || !codec->CanEncode())
        throw Exception(where, (file + ": cannot write pictures of type ." + extension).c_str(), kUnit);
    if (IsEmpty())
        throw Exception(where, (file + ": the picture is empty").c_str(), kUnit);

    // Encoding into memory first means that an encoder that throws does so before the output file
    // is opened.
    MemoryStream encoded;
    codec->Encode(*this, encoded, name);
    FileStream out(name, kFileWrite);
    if (out.Write(encoded.GetData(), encoded.GetSize()) != encoded.GetSize())
        throw Exception(where, (file + ": could not write the whole file").c_str(), kUnit);
}

void Bitmap::SetImage(int width, int height, const PixelFormat& format, const void* pixels, int srcPitch)
{
    const char* where = "Bitmap::SetImage";
    CheckDimensions(width, height, where);
    if (!format.IsValid())
        throw Exception(where, "the pixel format is not supported", kUnit);
    // One zero side makes both zero, so 5x0 is stored as 0x0 and leads to an empty buffer and a
    // null pixel pointer.
    if (width == 0 || height == 0)
        width = height = 0;

    const int pitch = PitchFor(width, format);
    std::vector<uint8_t> fresh(static_cast<size_t>(pitch) * height);
    // Without source pixels the buffer keeps the zeros it was created with.
    if (pixels != nullptr && !fresh.empty()) {
        const int rowBytes = width * format.BytesPerPixel();
        // A pitch of 0 stands for rows packed without padding. A negative pitch also works:
        // `pixels` then points at the row that becomes the top one, and later rows are read from
        // lower addresses.
        if (srcPitch == 0)
            srcPitch = rowBytes;
        const uint8_t* src = static_cast<const uint8_t*>(pixels);
        for (int y = 0; y < height; ++y)
            std::memcpy(fresh.data() + static_cast<size_t>(y) * pitch, src + static_cast<ptrdiff_t>(y) * srcPitch,
                        static_cast<size_t>(rowBytes));
    }
    // Swapped only after the copy, so `pixels` may point into this picture's present storage;
    // those bytes live until `fresh` is destroyed.
    storage_.swap(fresh);
    Attach(storage_.empty() ? nullptr : storage_.data(), width, height, pitch, format);
    MarkChanged();
}

void Bitmap::ResizeImage(int width, int height, bool filter)
{
    CheckDimensions(width, height, "Bitmap::ResizeImage");
    const int sw = GetWidth();
    const int sh = GetHeight();
    const PixelFormat format = GetFormat();
    if (IsEmpty() || width == 0 || height == 0) {
        SetImage(width, height, format); // nothing to scale: zero pixels
        return;
    }
    if (width == sw && height == sh) {
        MarkChanged();
        return;
    }

    Bitmap scaled(width, height, format);
    const uint8_t* src = static_cast<const Bitmap&>(*this).GetImage();
    uint8_t* dst = scaled.storage_.data();
    const int bytes = format.BytesPerPixel();

    if (!filter) {
        // Nearest: the source pixel under each destination pixel's centre,
        // copied as it is (exact for every format, palettes included).
        std::vector<int> column(static_cast<size_t>(width));
        // Worked out once and reused for each row. Taking 5 columns down to 2 reads columns 1 * 5
        // / 4 = 1 and 3 * 5 / 4 = 3. As 2x + 1 is below 2 * width, the index stays below sw.
        for (int x = 0; x < width; ++x)
            column[static_cast<size_t>(x)] = static_cast<int>((static_cast<int64_t>(2 * x + 1) * sw) / (2 * width));
        for (int y = 0; y < height; ++y) {
            const int sy = static_cast<int>((static_cast<int64_t>(2 * y + 1) * sh) / (2 * height));
            const uint8_t* srow = src + static_cast<size_t>(sy) * GetPitch();
            uint8_t* drow = dst + static_cast<size_t>(y) * scaled.GetPitch();
            for (int x = 0; x < width; ++x)
                std::memcpy(drow + x * bytes, srow + column[static_cast<size_t>(x)] * bytes,
                            static_cast<size_t>(bytes));
        }
    } else {
        // Separable, in floating point over straight (not premultiplied)
        // channels, alpha treated like the others; the narrower intermediate
        // is chosen so that memory stays near the larger of the two pictures.
        std::vector<float> in(static_cast<size_t>(sw) * sh * 4);
        // Sized for the wider picture because it holds source rows here and destination rows after
        // the resampling.
        std::vector<uint32_t> row(static_cast<size_t>(std::max(sw, width)));
        for (int y = 0; y < sh; ++y) {
            pixel::ToARGBRow(src + static_cast<size_t>(y) * GetPitch(), format, sw, row.data());
            float* f = in.data() + static_cast<size_t>(y) * sw * 4;
            for (int x = 0; x < sw; ++x)
                for (int ch = 0; ch < 4; ++ch)
                    f[x * 4 + ch] = static_cast<float>((row[static_cast<size_t>(x)] >> (ch * 8)) & 0xFF);
        }
        const Taps horizontal = MakeTaps(sw, width);
        const Taps vertical = MakeTaps(sh, height);
        std::vector<float> out(static_cast<size_t>(width) * height * 4);
        // Going from 100x100 to 50x400, a horizontal first pass leaves 50 * 100 pixels and a
        // vertical one 100 * 400, so the horizontal pass goes first.
        if (static_cast<int64_t>(width) * sh <= static_cast<int64_t>(sw) * height) {
            std::vector<float> mid(static_cast<size_t>(width) * sh * 4);
            Resample(in, mid, horizontal, sh, sw * 4, 4, width * 4, 4);
            // Here a line is a column: neighbouring columns lie 4 floats apart, and one step down
            // a column is a whole row of width * 4 floats. The pass above has the two strides the
            // other way round.
            Resample(mid, out, vertical, width, 4, width * 4, 4, width * 4);
        } else {
            std::vector<float> mid(static_cast<size_t>(sw) * height * 4);
            Resample(in, mid, vertical, sw, 4, sw * 4, 4, sw * 4);
            Resample(mid, out, horizontal, height, sw * 4, 4, width * 4, 4);
        }
        for (int y = 0; y < height; ++y) {
            const float* f = out.data() + static_cast<size_t>(y) * width * 4;
            for (int x = 0; x < width; ++x) {
                uint32_t argb = 0;
                for (int ch = 0; ch < 4; ++ch)
                    argb |= ToByte(f[x * 4 + ch]) << (ch * 8);
                row[static_cast<size_t>(x)] = argb;
            }
            pixel::FromARGBRow(row.data(), width, format, dst + static_cast<size_t>(y) * scaled.GetPitch());
        }
    }
    // Neither picture can be empty at this point, so the pixel pointer needs no null case.
    storage_.swap(scaled.storage_);
    Attach(storage_.data(), width, height, scaled.GetPitch(), format);
    MarkChanged();
}

void Bitmap::ReformatImage(const PixelFormat& format)
{
    if (!format.IsValid())
        throw Exception("Bitmap::ReformatImage", "the pixel format is not supported", kUnit);
    if (format == GetFormat()) {
        // Still counts as a change: a palette outside the comparison may differ.
        Attach(storage_.empty() ? nullptr : storage_.data(), GetWidth(), GetHeight(), GetPitch(), format);
        MarkChanged();
        return;
    }
    // Blit does the conversion, reading this picture and writing into one already made in the
    // target format.
    Bitmap converted(GetWidth(), GetHeight(), format);
    converted.Blit(0, 0, *this);
    storage_.swap(converted.storage_);
    Attach(storage_.empty() ? nullptr : storage_.data(), converted.GetWidth(), converted.GetHeight(),
           converted.GetPitch(), format);
    MarkChanged();
}

void Bitmap::QuantizeImage(int colors)
{
    // At most 256 entries, because each pixel becomes a one-byte index; a request for 0 is treated
    // as 1.
    colors = std::max(1, std::min(256, colors));
    const int width = GetWidth();
    const int height = GetHeight();
    const PixelFormat& format = GetFormat();
    const uint8_t* src = static_cast<const Bitmap&>(*this).GetImage();

    // Packed at `width` entries per row with no padding, so pixel (x, y) is at y * width + x
    // whatever the picture's pitch.
    std::vector<uint32_t> argb(static_cast<size_t>(width) * height);
    for (int y = 0; y < height && !IsEmpty(); ++y)
        pixel::ToARGBRow(src + static_cast<size_t>(y) * GetPitch(), format, width,
                         argb.data() + static_cast<size_t>(y) * width);

    // Sorted as a copy because argb must keep the pixel order for the final mapping. Sorting puts
    // equal colours side by side, so comparing with the last entry is enough: A, A, B becomes A
    // twice and B once.
    std::vector<uint32_t> sorted(argb);
    std::sort(sorted.begin(), sorted.end());
    std::vector<ColorCount> distinct;
    for (uint32_t c : sorted) {
        if (distinct.empty() || distinct.back().argb != c)
            distinct.push_back(ColorCount{c, 0});
        ++distinct.back().count;
    }
    // Assigning an empty vector lets go of the memory, one entry per pixel, before the next
    // buffers are made; clear() would keep it.
    sorted = std::vector<uint32_t>();

    std::vector<uint32_t> palette;
    // An empty picture still gets a palette of one entry, opaque black.
    if (distinct.empty())
        palette.push_back(0xFF000000);
    else if (static_cast<int>(distinct.size()) <= colors)
        for (const ColorCount& c : distinct)
            palette.push_back(c.argb); // few enough: every colour kept exactly
    else
        palette = MedianCut(distinct, colors);
    const PixelFormat indexed = PixelFormat::Indexed8(palette);

    // Each distinct colour is looked up once; pixels then map through a table.
    std::unordered_map<uint32_t, uint8_t> lookup;
    lookup.reserve(distinct.size());
    // MedianCut may have reordered `distinct`, which does no harm, since indices come from the
    // finished palette and not from positions in this list.
    for (const ColorCount& c : distinct)
        lookup.emplace(c.argb, static_cast<uint8_t>(indexed.FromARGB(c.argb)));

    Bitmap reduced(width, height, indexed);
    for (int y = 0; y < reduced.GetHeight(); ++y) {
        uint8_t* row = reduced.storage_.data() + static_cast<size_t>(y) * reduced.GetPitch();
        // Every pixel's colour was counted into `distinct`, so the table has an entry for each one
        // and operator[] never adds any here. The row start uses the reduced picture's pitch,
        // which is 8 bytes for a width of 5.
        for (int x = 0; x < width; ++x)
            row[x] = lookup[argb[static_cast<size_t>(y) * width + x]];
    }
    storage_.swap(reduced.storage_);
    Attach(storage_.empty() ? nullptr : storage_.data(), reduced.GetWidth(), reduced.GetHeight(), reduced.GetPitch(),
           indexed);
    MarkChanged();
}

// The result is a new object with its own pixels, which the caller must delete. A rectangle that
// yields an empty view gives an empty Bitmap, not null.
Bitmap* Bitmap::GetBitmap(const Rect& rect) const
{
    const Surface part = GetSurface(rect);
    if (part.IsEmpty())
        return new Bitmap();
    Bitmap* copy = new Bitmap(part.GetWidth(), part.GetHeight(), GetFormat());
    copy->Blit(0, 0, part);
    return copy;
}

} // namespace reride
