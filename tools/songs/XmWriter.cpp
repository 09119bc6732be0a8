/*
 * Serializes a module into XM bytes. The whole module is checked first, so a module that breaks a
 * checked limit throws before any byte is produced. The header with its order table comes first,
 * then the patterns, then the instruments, each followed by its own samples. Size fields are
 * written ahead of what they measure, so they must be kept in step with the fields that follow
 * them.
 */
#include "songs/XmWriter.h"

#include <stdexcept>

namespace songs {

namespace {

class Bytes {
public:
    void U8(unsigned v) { out_.push_back(static_cast<uint8_t>(v)); }
    // Multi-byte numbers go out low byte first, as XM expects; U32 builds on this order.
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
    // Fixed-width text field, padded with zero bytes.
    void Text(const std::string& s, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            U8(i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
    }
    void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
    size_t Size() const { return out_.size(); }
    std::vector<uint8_t>& Data() { return out_; }

private:
    std::vector<uint8_t> out_;
};

void Require(bool ok, const char* message)
{
    if (!ok)
        throw std::invalid_argument(message);
}

// Most of these values are later narrowed to one or two bytes, where one out of range would be cut
// off silently. The order, keymap and loop checks also keep indices within what the module holds.
void Check(const XmModule& m)
{
    Require(m.channels >= 1 && m.channels <= 32, "XM modules have 1 to 32 channels");
    Require(!m.order.empty() && m.order.size() <= 256, "XM order lists hold 1 to 256 entries");
    Require(!m.patterns.empty() && m.patterns.size() <= 256, "XM modules hold 1 to 256 patterns");
    Require(m.instruments.size() <= 128, "XM modules hold at most 128 instruments");
    Require(m.speed >= 1 && m.speed <= 31 && m.bpm >= 32 && m.bpm <= 255, "XM speed is 1-31 and BPM 32-255");
    Require(m.restart >= 0 && m.restart < static_cast<int>(m.order.size()), "the restart position lies outside the order list");
    for (uint8_t o : m.order)
        Require(o < m.patterns.size(), "the order list names a missing pattern");
    for (const XmPattern& p : m.patterns) {
        Require(p.rows >= 1 && p.rows <= 256, "XM patterns have 1 to 256 rows");
        Require(p.cells.size() == static_cast<size_t>(p.rows) * m.channels, "a pattern's cells do not match rows x channels");
    }
    for (const XmInstrument& ins : m.instruments) {
        Require(ins.samples.size() <= 16, "an XM instrument holds at most 16 samples");
        for (uint8_t k : ins.keymap)
            Require(ins.samples.empty() || k < ins.samples.size(), "a keymap names a missing sample");
        for (const XmEnvelope* e : {&ins.volume, &ins.panning})
            Require(e->points.size() <= 12, "XM envelopes have at most 12 points");
        // The sum is taken in 64 bits so that two large 32-bit values cannot wrap round and pass.
        for (const XmSample& s : ins.samples)
            Require(static_cast<uint64_t>(s.loopStart) + s.loopLength <= s.data.size(), "a sample loop runs past the sample's end");
    }
}

// FT2's packing: a lead byte with the top bit set says which of the five
// fields follow; a cell with all five is stored raw and saves the lead byte.
void PackCell(Bytes& out, const XmCell& c)
{
    // A cell with only a note and an instrument has mask 3, so it is stored as 0x83 and those two
    // bytes. An empty cell is the single byte 0x80.
    const unsigned mask = (c.note ? 1u : 0u) | (c.instrument ? 2u : 0u) | (c.volume ? 4u : 0u) |
                          (c.effect ? 8u : 0u) | (c.param ? 16u : 0u);
    // A raw cell is told from a packed one by the clear top bit of its first byte, so this relies
    // on the note being below 0x80.
    if (mask == 31) {
        out.U8(c.note);
        out.U8(c.instrument);
        out.U8(c.volume);
        out.U8(c.effect);
        out.U8(c.param);
        return;
    }
    out.U8(0x80 | mask);
    if (mask & 1)
        out.U8(c.note);
    if (mask & 2)
        out.U8(c.instrument);
    if (mask & 4)
        out.U8(c.volume);
    if (mask & 8)
        out.U8(c.effect);
    if (mask & 16)
        out.U8(c.param);
}

void WritePattern(Bytes& out, const XmPattern& p)
{
    // Packed into a buffer of its own because the size has to be written before the data. The
    // largest pattern, 256 rows of 32 channels at 5 bytes a cell, takes 40960 bytes and fits the
    // 16-bit field.
    Bytes packed;
    bool empty = true;
    for (const XmCell& c : p.cells) {
        PackCell(packed, c);
        empty = empty && !(c.note | c.instrument | c.volume | c.effect | c.param);
    }
    // The pattern header's length with this field included: 4 + 1 + 2 + 2 bytes. The zero after it
    // is the packing type.
    out.U32(9);
    out.U8(0);
    out.U16(static_cast<unsigned>(p.rows));
    // An all-empty pattern may be stored without data; players then fill it with empty cells.
    out.U16(empty ? 0 : static_cast<unsigned>(packed.Size()));
    if (!empty)
        for (uint8_t b : packed.Data())
            out.U8(b);
}

void WriteEnvelopePoints(Bytes& out, const XmEnvelope& e)
{
    // The file always has room for 12 points; the real count is written separately, and unused
    // slots are zero.
    for (size_t i = 0; i < 12; ++i) {
        out.U16(i < e.points.size() ? e.points[i].tick : 0);
        out.U16(i < e.points.size() ? e.points[i].value : 0);
    }
}

unsigned EnvelopeFlags(const XmEnvelope& e)
{
    if (e.points.empty())
        return 0;
    // Bit 0 switches the envelope on, bit 1 the sustain point and bit 2 the loop. A negative index
    // means the feature is unused, and its position is then written as 0.
    return 1u | (e.sustain >= 0 ? 2u : 0u) | (e.loopStart >= 0 ? 4u : 0u);
}

void WriteInstrument(Bytes& out, const XmInstrument& ins)
{
    const bool hasSamples = !ins.samples.empty();
    // An instrument without samples ends after the sample count, 4 + 22 + 1 + 2 = 29 bytes. The
    // long form adds 234 bytes, a total that holds only if the keymap has 96 entries. Any field
    // added or removed below must be matched here, since readers use this size to find what
    // follows.
    out.U32(hasSamples ? 263 : 29);
    out.Text(ins.name, 22);
    out.U8(0);
    out.U16(static_cast<unsigned>(ins.samples.size()));
    if (hasSamples) {
        // The length of each sample header written below: 18 bytes of fields and a 22-byte name.
        out.U32(40);
        for (uint8_t k : ins.keymap)
            out.U8(k);
        WriteEnvelopePoints(out, ins.volume);
        WriteEnvelopePoints(out, ins.panning);
        out.U8(static_cast<unsigned>(ins.volume.points.size()));
        out.U8(static_cast<unsigned>(ins.panning.points.size()));
        for (const XmEnvelope* e : {&ins.volume, &ins.panning}) {
            out.U8(static_cast<unsigned>(e->sustain >= 0 ? e->sustain : 0));
            out.U8(static_cast<unsigned>(e->loopStart >= 0 ? e->loopStart : 0));
            out.U8(static_cast<unsigned>(e->loopEnd >= 0 ? e->loopEnd : 0));
        }
        out.U8(EnvelopeFlags(ins.volume));
        out.U8(EnvelopeFlags(ins.panning));
        out.U8(ins.vibratoType);
        out.U8(ins.vibratoSweep);
        out.U8(ins.vibratoDepth);
        out.U8(ins.vibratoRate);
        out.U16(ins.fadeout);
        out.Zeros(22);
    }
    // Lengths and loop points are counted in bytes, two per 16-bit frame.
    for (const XmSample& s : ins.samples) {
        out.U32(static_cast<uint32_t>(s.data.size() * 2));
        out.U32(s.loopLength ? s.loopStart * 2 : 0);
        out.U32(s.loopLength * 2);
        out.U8(s.volume);
        out.U8(static_cast<uint8_t>(s.finetune));
        // Bit 0 marks a forward loop and 0x10 marks 16-bit data.
        out.U8((s.loopLength ? 1u : 0u) | 0x10u);
        out.U8(s.pan);
        out.U8(static_cast<uint8_t>(s.relativeNote));
        out.U8(0);
        out.Text(s.name, 22);
    }
    // All the sample headers come before any sample data, hence the second loop.
    for (const XmSample& s : ins.samples) {
        int16_t previous = 0;
        for (int16_t v : s.data) {
            // Samples are stored as differences, starting from 0 for each sample: 100, 300, 250
            // becomes 100, 200, -50. The subtraction wraps at 16 bits, and the reader's running
            // sum wraps back the same way.
            out.U16(static_cast<uint16_t>(static_cast<uint16_t>(v) - static_cast<uint16_t>(previous)));
            previous = v;
        }
    }
}

} // namespace

std::vector<uint8_t> WriteXm(const XmModule& m)
{
    Check(m);
    Bytes out;
    out.Text("Extended Module: ", 17);
    out.Text(m.name, 20);
    out.U8(0x1A);
    out.Text("Quillomere songc", 20);
    out.U16(0x0104);
    out.U32(276); // the header's size counted from this field: 20 bytes of fields and the 256-entry order table
    out.U16(static_cast<unsigned>(m.order.size()));
    out.U16(static_cast<unsigned>(m.restart));
    out.U16(static_cast<unsigned>(m.channels));
    out.U16(static_cast<unsigned>(m.patterns.size()));
    out.U16(static_cast<unsigned>(m.instruments.size()));
    out.U16(1); // linear frequency table, so finetune and pitch slides are even in every octave
    out.U16(static_cast<unsigned>(m.speed));
    out.U16(static_cast<unsigned>(m.bpm));
    // The order table always takes 256 bytes; the count written above says how many are in use.
    for (size_t i = 0; i < 256; ++i)
        out.U8(i < m.order.size() ? m.order[i] : 0);
    for (const XmPattern& p : m.patterns)
        WritePattern(out, p);
    for (const XmInstrument& ins : m.instruments)
        WriteInstrument(out, ins);
    // Data() returns a reference, so without the move the whole module would be copied.
    return std::move(out.Data());
}

} // namespace songs
