/*
 * Serializes a song description into the bytes of an XM module and makes sine songs to feed it.
 * WriteXm appends header, order table, patterns and one instrument to a single vector through
 * Bytes, so the sequence of writes is the file layout. Several size fields are constants that must
 * match the bytes written for them; a field added or dropped changes its constant too.
 */
#include "XmWriter.h"

#include <cmath>
#include <cstring>

namespace qmtest {

namespace {

constexpr double kPi = 3.14159265358979323846;

class Bytes {
public:
    explicit Bytes(std::vector<uint8_t>& out) : out_(out) {}
    void U8(unsigned v) { out_.push_back(static_cast<uint8_t>(v)); }
    // Low byte first, as XM stores numbers: 0x0104 goes out as 04 01.
    void U16(unsigned v)
    {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(uint32_t v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // Fixed-size text field, padded with zeros.
    void Text(const char* text, size_t size)
    {
        const size_t length = std::strlen(text);
        for (size_t i = 0; i < size; ++i)
            U8(i < length ? static_cast<uint8_t>(text[i]) : 0);
    }
    void Zeros(size_t count) { out_.insert(out_.end(), count, 0); }

private:
    std::vector<uint8_t>& out_;
};

void WriteInstrument(Bytes& b, const XmSong& song)
{
    if (song.sample.empty()) {
        // 29 = 4 for this size field + 22 name + 1 type + 2 sample count; without samples the
        // header ends here.
        b.U32(29);
        b.Text("silence", 22);
        b.U8(0);
        b.U16(0);
        return;
    }
    // 263 = the same 29 bytes + 4 for the sample header size + 96 keys + 96 envelope bytes + 38
    // for the fields after them.
    b.U32(263);
    b.Text("tone", 22);
    b.U8(0);
    b.U16(1);  // one sample
    b.U32(40); // sample header size
    b.Zeros(96); // every key plays sample 0
    b.Zeros(48 + 48); // envelope points
    b.Zeros(2 + 6);   // point counts, sustain and loop points
    b.U8(0);          // volume envelope off
    b.U8(0);          // panning envelope off
    b.Zeros(4);       // vibrato
    b.U16(0);         // fadeout
    b.Zeros(22);

    const uint32_t bytes = static_cast<uint32_t>(song.sample.size() * 2);
    b.U32(bytes);
    b.U32(0);
    b.U32(song.loopSample ? bytes : 0);
    b.U8(64);                                      // volume
    b.U8(0);                                       // finetune
    b.U8(0x10 | (song.loopSample ? 1 : 0));        // 16-bit, forward loop
    b.U8(128);                                     // centre panning
    b.U8(0);                                       // relative note
    b.U8(0);
    b.Text("sine", 22);

    // Sample data is stored as differences between neighbours.
    int16_t previous = 0;
    for (int16_t value : song.sample) {
        // The difference can leave the 16-bit range; the cast wraps it and the reader's sum wraps
        // back: 30000 to -30000 is -60000, stored as 5536.
        b.U16(static_cast<uint16_t>(static_cast<int16_t>(value - previous)));
        previous = value;
    }
}

} // namespace

XmCell& XmPattern::At(int row, int channel, int channels)
{
    // Growing can move the cells, so a reference from an earlier call must not be kept across this
    // one. WriteXm reads the cells with the song's channel count, so pass the same one here.
    const size_t needed = static_cast<size_t>(rows * channels);
    if (cells.size() < needed)
        cells.resize(needed);
    return cells[static_cast<size_t>(row * channels + channel)];
}

std::vector<uint8_t> WriteXm(const XmSong& song)
{
    std::vector<uint8_t> out;
    Bytes b(out);
    b.Text("Extended Module: ", 17);
    b.Text("quillomere test", 20);
    b.U8(0x1A);
    b.Text("qm xm writer", 20);
    b.U16(0x0104);
    // 276 = 4 for this field + 8 two-byte values + 256 order bytes.
    b.U32(276);
    b.U16(static_cast<unsigned>(song.orders.size()));
    b.U16(static_cast<unsigned>(song.restart));
    b.U16(static_cast<unsigned>(song.channels));
    b.U16(static_cast<unsigned>(song.patterns.size()));
    b.U16(1);
    b.U16(1); // linear frequencies
    b.U16(static_cast<unsigned>(song.speed));
    b.U16(static_cast<unsigned>(song.tempo));
    for (size_t i = 0; i < 256; ++i)
        b.U8(i < song.orders.size() ? song.orders[i] : 0);

    for (const XmPattern& pattern : song.patterns) {
        // Unpacked cells: five bytes each, every byte present.
        const size_t cells = static_cast<size_t>(pattern.rows * song.channels);
        b.U32(9);
        b.U8(0);
        b.U16(static_cast<unsigned>(pattern.rows));
        b.U16(static_cast<unsigned>(cells * 5));
        for (size_t i = 0; i < cells; ++i) {
            const XmCell cell = i < pattern.cells.size() ? pattern.cells[i] : XmCell{};
            // Notes stay below 0x80: in XM a set top bit here marks a packed cell.
            b.U8(cell.note);
            b.U8(cell.instrument);
            b.U8(cell.volume);
            b.U8(cell.effect);
            b.U8(cell.param);
        }
    }
    WriteInstrument(b, song);
    return out;
}

std::vector<int16_t> SineSample(int period, int16_t peak)
{
    std::vector<int16_t> sample(static_cast<size_t>(period));
    // The value at i = period would equal the first, so it is left out and the loop joins without
    // a repeated sample.
    for (int i = 0; i < period; ++i)
        sample[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::lround(peak * std::sin(2.0 * kPi * i / period)));
    return sample;
}

XmSong ToneSong(int orders, int rows, int speed, int tempo)
{
    XmSong song;
    song.channels = 2;
    song.speed = speed;
    song.tempo = tempo;
    song.sample = SineSample(32, 12000);
    for (int i = 0; i < orders; ++i) {
        song.orders.push_back(static_cast<uint8_t>(i));
        XmPattern pattern;
        pattern.rows = rows;
        XmCell& cell = pattern.At(0, 0, song.channels);
        cell.note = kNoteC4;
        cell.instrument = 1;
        song.patterns.push_back(pattern);
    }
    return song;
}

double FramesPerRow(const XmSong& song, int rate)
{
    // Speed 6 and tempo 125 at 44100 Hz give 5292 frames, which is 120 ms.
    return song.speed * rate * 2.5 / song.tempo;
}

} // namespace qmtest
