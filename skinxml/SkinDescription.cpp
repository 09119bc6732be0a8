/*
 * Turns a skin's XML into a SkinDescription, one struct for each section under <settings>,
 * together with a list of findings on what is missing or badly written. ReadSkin calls one reader
 * per section; these use Begin for the <info> attributes, Entries for the repeated children and
 * CheckCount to compare the promised number with the real one. ElementReader fetches the single
 * values. A mistake does not stop the reading: the value falls back to 0 or an empty text, or
 * keeps its leading digits, and a finding is added to the Findings that all readers share. Only a
 * document without <settings> makes ReadSkin return false.
 */
#include "SkinDescription.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "reride/Debug.h"

namespace skinxml {

using reride::TiXmlElement;

namespace {

// Reads one element's attributes and texts, noting what is missing.
class ElementReader {
public:
    // A reader serves one element. complete_ starts true and can only drop, and `findings` is held
    // by reference, so it must outlive the reader.
    ElementReader(const TiXmlElement* element, Findings& findings) : element_(element), findings_(findings) {}

    int Int(const char* name)
    {
        // A missing attribute yields 0 and makes the element incomplete. One that is present but
        // not whole, such as "12px", keeps the 12 and adds a finding, yet the element still counts
        // as complete.
        int value = 0;
        if (!reride::IntAttribute(element_, name, value))
            Missing(name);
        else if (!WholeInt(element_->Attribute(name)))
            NotWhole(name, "a whole number");
        return value;
    }

    float Float(const char* name)
    {
        float value = 0.0f;
        if (!reride::FloatAttribute(element_, name, value))
            Missing(name);
        else if (!WholeFloat(element_->Attribute(name)))
            NotWhole(name, "a number");
        return value;
    }

    // Read as a signed decimal number and then taken as 32 bits: 16711935 gives 0xFF00FF, and -1
    // gives 0xFFFFFFFF. A value above INT_MAX is noted as not whole.
    uint32_t Key(const char* name) { return static_cast<uint32_t>(Int(name)); }

    // A text attribute the player cannot do without; it may be empty.
    std::string RequiredAttribute(const char* name)
    {
        const char* text = element_->Attribute(name);
        if (!text)
            Missing(name);
        return text ? text : "";
    }

    // The element's own text, which it must have.
    std::string Text()
    {
        const char* text = element_->GetText();
        if (!text) {
            findings_.Add(element_, "the element has no text");
            complete_ = false;
        }
        return text ? text : "";
    }

    // A child element's text; empty when the child or its text is absent.
    std::string ChildText(const char* child) const
    {
        const TiXmlElement* node = element_->FirstChildElement(child);
        const char* text = node ? node->GetText() : nullptr;
        return text ? text : "";
    }

    // The same for a child the player cannot do without.
    std::string RequiredChildText(const char* child)
    {
        // Only a missing child is noted here. A child that is there but has no text gives an empty
        // string without a finding.
        if (!element_->FirstChildElement(child)) {
            findings_.Add(element_, std::string("element <") + child + "> is missing");
            complete_ = false;
        }
        return ChildText(child);
    }

    // False once something required was missing; numbers that do not read whole leave it true.
    bool Complete() const { return complete_; }

private:
    // The player reads numbers as far as their leading digits go (the value
    // kept is that one, as it always was), but a number that does not read
    // whole ("0xFF00FF", "12px", one beyond the range) is the author's
    // mistake and named as one.
    void NotWhole(const char* name, const char* what)
    {
        // Unlike Missing, this leaves complete_ alone. The callers have already found the
        // attribute, so Attribute(name) is not null here.
        findings_.Add(element_, std::string("attribute \"") + name + "\" is not " + what + ": \"" +
                                    element_->Attribute(name) + "\"");
    }

    static bool OnlySpaceAfter(const char* text, const char* end)
    {
        // No digits were read at all. Without this test an empty attribute would pass, since `end`
        // would already stand on the terminator.
        if (end == text)
            return false;
        // Leading space is skipped by strtol and strtof themselves, so with this loop " 12 "
        // counts as whole, while "12 px" stops at the p and does not.
        while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
            ++end;
        return *end == '\0';
    }

    static bool WholeInt(const char* text)
    {
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so a value left from an
        // earlier call would be mistaken for an overflow.
        errno = 0;
        const long value = std::strtol(text, &end, 10);
        // Where long has 64 bits, 3000000000 raises no ERANGE, so the int limits are tested as
        // well.
        return errno != ERANGE && value >= INT_MIN && value <= INT_MAX && OnlySpaceAfter(text, end);
    }

    static bool WholeFloat(const char* text)
    {
        char* end = nullptr;
        errno = 0;
        const float value = std::strtof(text, &end);
        // strtof also accepts "inf" and "nan", which isfinite turns down; "1e99" is caught by
        // ERANGE.
        return errno != ERANGE && std::isfinite(value) && OnlySpaceAfter(text, end);
    }

    void Missing(const char* name)
    {
        findings_.Add(element_, std::string("attribute \"") + name + "\" is missing");
        complete_ = false;
    }

    const TiXmlElement* element_;
    Findings& findings_;
    bool complete_ = true;
};

// The section's <info>, noted when it is absent.
const TiXmlElement* Info(const TiXmlElement* section, Findings& findings)
{
    const TiXmlElement* info = section->FirstChildElement("info");
    if (!info)
        findings.Add(section, "element <info> is missing");
    return info;
}

// Notes a list shorter than its count (the info's `counter` attribute): the
// player takes that many entries.
void CheckCount(const TiXmlElement* section, const char* counter, int number, size_t found, const char* item,
                Findings& findings)
{
    // Only a shortfall is noted; extra entries pass. A counter of 0, which is also what a missing
    // one reads as, checks nothing, and the test for > 0 keeps a negative number from becoming a
    // huge size_t. With number="5" and three entries the finding says: number="5" but 3 <entry>
    // elements.
    if (number > 0 && found < static_cast<size_t>(number))
        findings.Add(section, std::string(counter) + "=\"" + std::to_string(number) + "\" but " +
                                  std::to_string(found) + " <" + item + "> elements");
}

// Marks the section present and reads its <info> through `readInfo`; false
// when the section is absent.
template <typename Section, typename ReadInfo>
bool Begin(Section& out, const TiXmlElement* section, Findings& findings, ReadInfo readInfo)
{
    // An absent section adds no finding; the reader that called returns its struct as it stands.
    if (!section)
        return false;
    // A section without <info> still counts as present: the lack is noted, out.complete keeps its
    // initial value and the caller goes on to the entries.
    out.present = true;
    out.line = section->Row();
    if (const TiXmlElement* info = Info(section, findings)) {
        ElementReader r(info, findings);
        readInfo(r);
        // Speaks for the <info> attributes only; every entry carries a flag of its own.
        out.complete = r.Complete();
    }
    return true;
}

// Every `item` child of the section, each read through `readEntry`.
template <typename Entry, typename ReadEntry>
std::vector<Entry> Entries(const TiXmlElement* section, const char* item, Findings& findings, ReadEntry readEntry)
{
    std::vector<Entry> entries;
    // Only direct children of that name are taken, in document order; other elements are passed
    // over without a finding.
    for (const TiXmlElement* e = section->FirstChildElement(item); e; e = e->NextSiblingElement(item)) {
        // A fresh reader for each element, so one incomplete entry does not mark the next.
        // Incomplete entries are kept too, which leaves the positions as in the document and lets
        // CheckCount count them.
        ElementReader r(e, findings);
        Entry entry;
        readEntry(r, entry);
        entry.line = e->Row();
        entry.complete = r.Complete();
        entries.push_back(entry);
    }
    return entries;
}

// Entries that name a picture or file by their text.
std::vector<NamedEntry> NamedEntries(const TiXmlElement* section, Findings& findings)
{
    return Entries<NamedEntry>(section, "entry", findings, [](ElementReader& r, NamedEntry& e) { e.name = r.Text(); });
}

} // namespace

void Findings::Add(const TiXmlElement* element, const std::string& what)
{
    // The place is turned into text at once, so the findings stay usable after the document is
    // gone.
    lines.push_back(ElementPlace(element) + ": " + what);
}

std::string ElementPlace(const TiXmlElement* element)
{
    if (!element)
        return "a missing element";
    std::string path;
    for (const reride::TiXmlNode* node = element; node && node->ToElement(); node = node->Parent())
        path = "<" + std::string(node->Value()) + ">" + path;
    return path + " (line " + std::to_string(element->Row()) + ")";
}

ButtonsSection ReadButtons(const TiXmlElement* section, Findings& findings)
{
    ButtonsSection out;
    if (!Begin(out, section, findings, [&](ElementReader& r) {
            out.number = r.Int("number");
            out.colorkey = r.Key("colorkey");
        }))
        return out;
    out.entries = Entries<ButtonEntry>(section, "entry", findings, [](ElementReader& r, ButtonEntry& b) {
        b.bltx = r.Int("bltx");
        b.blty = r.Int("blty");
        b.xs = r.Int("xs");
        b.ys = r.Int("ys");
        b.xe = r.Int("xe");
        b.ye = r.Int("ye");
        b.map = r.Int("map");
        // Both pictures are optional: a button without them gets empty names and no finding.
        b.glow = r.ChildText("glow");
        b.pressed = r.ChildText("pressed");
    });
    CheckCount(section, "number", out.number, out.entries.size(), "entry", findings);
    return out;
}

KnobSection ReadKnob(const TiXmlElement* section, Findings& findings)
{
    KnobSection out;
    if (!Begin(out, section, findings, [&](ElementReader& r) {
            out.centerx = r.Int("centerx");
            out.centery = r.Int("centery");
            out.radius = r.Int("radius");
            out.anglemin = r.Int("anglemin");
            out.anglemax = r.Int("anglemax");
            out.numimages = r.Int("numimages");
            out.bltx = r.Int("bltx");
            out.blty = r.Int("blty");
            out.colorkey = r.Key("colorkey");
        }))
        return out;
    out.images = NamedEntries(section, findings);
    // The counter is numimages here, not number as in the other sections.
    CheckCount(section, "numimages", out.numimages, out.images.size(), "entry", findings);
    return out;
}

FontsSection ReadFonts(const TiXmlElement* section, Findings& findings)
{
    FontsSection out;
    if (!Begin(out, section, findings, [&](ElementReader& r) { out.number = r.Int("number"); }))
        return out;
    out.entries = Entries<FontEntry>(section, "entry", findings, [](ElementReader& r, FontEntry& f) {
        f.ord = r.Int("ord");
        f.spw = r.Int("spw");
        f.spc = r.Int("spc");
        // The file must be named, while a missing charset is passed over silently.
        f.file = r.RequiredChildText("file");
        f.charset = r.ChildText("charset");
    });
    CheckCount(section, "number", out.number, out.entries.size(), "entry", findings);
    return out;
}

TextSection ReadText(const TiXmlElement* section, const std::string& name, Findings& findings)
{
    TextSection out;
    // Set before Begin can return, so that SkinDescription::Text finds the section by name even
    // when the skin lacks it.
    out.name = name;
    if (!Begin(out, section, findings, [&](ElementReader& r) {
            out.number = r.Int("number");
            out.bltx = r.Int("bltx");
            out.blty = r.Int("blty");
            out.w = r.Int("w");
            out.h = r.Int("h");
            out.fadeout = r.Float("fadeout");
            out.fadein = r.Float("fadein");
            out.fontord = r.Int("fontord");
        }))
        return out;
    // Two levels: each <entry> is a page and its <line> children are the page's lines. The count
    // below is that of the pages, so number="2" fits two entries however many lines they hold, and
    // an entry without lines becomes an empty page.
    for (const TiXmlElement* e = section->FirstChildElement("entry"); e; e = e->NextSiblingElement("entry"))
        out.pages.push_back(Entries<TextLine>(e, "line", findings, [](ElementReader& r, TextLine& line) {
            line.text = r.RequiredAttribute("text");
            line.wrap = r.Int("wrap");
            line.color = r.Key("color");
        }));
    CheckCount(section, "number", out.number, out.pages.size(), "entry", findings);
    return out;
}

MusicSection ReadMusic(const TiXmlElement* section, Findings& findings)
{
    MusicSection out;
    // Named up front because a skin without <music> returns before ReadText could do it, and
    // Text("titles") would then find no match.
    out.titles.name = "titles";
    out.authors.name = "authors";
    out.tracknums.name = "tracknums";
    if (!Begin(out, section, findings, [&](ElementReader& r) { out.number = r.Int("number"); }))
        return out;
    out.files = Entries<SongFile>(section, "file", findings, [](ElementReader& r, SongFile& song) {
        song.len = r.Int("len");
        song.skip = r.Float("skip");
        song.name = r.Text();
    });
    CheckCount(section, "number", out.number, out.files.size(), "file", findings);
    // An absent child arrives as null, which ReadText answers with a section that has only its
    // name. The number of pages is checked against the child's own counter, not against the number
    // of songs.
    out.titles = ReadText(section->FirstChildElement("titles"), "titles", findings);
    out.authors = ReadText(section->FirstChildElement("authors"), "authors", findings);
    out.tracknums = ReadText(section->FirstChildElement("tracknums"), "tracknums", findings);
    return out;
}

IndicatorsSection ReadIndicators(const TiXmlElement* section, Findings& findings)
{
    IndicatorsSection out;
    if (!Begin(out, section, findings, [&](ElementReader& r) {
            out.number = r.Int("number");
            out.colorkey = r.Key("colorkey");
        }))
        return out;
    out.entries = Entries<IndicatorEntry>(section, "entry", findings, [](ElementReader& r, IndicatorEntry& lamp) {
        lamp.posx = r.Int("posx");
        lamp.posy = r.Int("posy");
        lamp.file = r.Text();
    });
    CheckCount(section, "number", out.number, out.entries.size(), "entry", findings);
    return out;
}

MorphSection ReadMorph(const TiXmlElement* section, Findings& findings)
{
    MorphSection out;
    if (!Begin(out, section, findings, [&](ElementReader& r) {
            out.number = r.Int("number");
            // Read as fractions, so "1.5" is fine here, while attributes read with Int would keep
            // the 1 and note it.
            out.fps = r.Float("fps");
            out.scale = r.Float("scale");
            out.posx = r.Float("posx");
            out.posy = r.Float("posy");
            out.posz = r.Float("posz");
        }))
        return out;
    out.entries = Entries<MorphEntry>(section, "entry", findings, [](ElementReader& r, MorphEntry& shape) {
        shape.frame = r.Float("frame");
        shape.scene = r.Text();
    });
    CheckCount(section, "number", out.number, out.entries.size(), "entry", findings);
    return out;
}

BubblesSection ReadBubbles(const TiXmlElement* section, Findings& findings)
{
    BubblesSection out;
    if (!Begin(out, section, findings, [&](ElementReader& r) {
            out.number = r.Int("number");
            out.numback = r.Int("numback");
            out.numfront = r.Int("numfront");
            out.maxx = r.Int("maxx");
            out.maxy = r.Int("maxy");
        }))
        return out;
    out.pictures = NamedEntries(section, findings);
    // Only number is compared with the pictures found; numback and numfront are taken as written.
    CheckCount(section, "number", out.number, out.pictures.size(), "entry", findings);
    return out;
}

bool ReadSkin(const reride::TiXmlDocument& document, SkinDescription& out, const std::string& file)
{
    // Clears what an earlier read left in `out`. The file name has to be set after this, or it
    // would be wiped too.
    out = SkinDescription();
    out.findings.file = file;
    const TiXmlElement* root = document.FirstChildElement("settings");
    // The sections are then still at their defaults and no finding has been added, so the return
    // value is the only sign of the failure.
    if (!root)
        return false;
    Findings& findings = out.findings;
    // The order of these calls is also the order of the findings in the log, whatever order the
    // sections have in the document.
    out.buttons = ReadButtons(root->FirstChildElement("buttons"), findings);
    out.knob = ReadKnob(root->FirstChildElement("knob"), findings);
    out.fonts = ReadFonts(root->FirstChildElement("fonts"), findings);
    out.music = ReadMusic(root->FirstChildElement("music"), findings);
    out.infos = ReadText(root->FirstChildElement("infos"), "infos", findings);
    out.indicators = ReadIndicators(root->FirstChildElement("indicators"), findings);
    out.morph = ReadMorph(root->FirstChildElement("morph"), findings);
    out.bubbles = ReadBubbles(root->FirstChildElement("bubbles"), findings);
    return true;
}

const FontEntry* SkinDescription::Font(int ord) const
{
    // When two fonts share an ord, the first in the document wins. The pointer leads into
    // fonts.entries, so it holds only as long as that list is unchanged.
    for (const FontEntry& f : fonts.entries)
        if (f.ord == ord)
            return &f;
    return nullptr;
}

const TextSection* SkinDescription::Text(const std::string& name) const
{
    // After a successful ReadSkin all four names are set, so a pointer that is not null does not
    // mean the skin has the section; `present` tells that.
    for (const TextSection* t : {&music.titles, &music.authors, &music.tracknums, &infos})
        if (t->name == name)
            return t;
    return nullptr;
}

void LogFindings(const Findings& findings)
{
    // The finding is passed as an argument, not as the format, because it may quote attribute text
    // that contains a percent sign.
    for (const std::string& line : findings.lines)
        reride::dprintf("%s: %s", findings.file.c_str(), line.c_str());
}

} // namespace skinxml
