/*
 * Turns the XML of a skin description into a SkinDescription. ReadSkinDescription loads the
 * document, checks the root and walks the sections in a fixed order, while a local Reader fetches
 * elements, numbers and texts and notes what is absent. A missing piece does not stop the walk:
 * the null element is passed on and gives zeros and empty strings, so one run can list problems
 * from the whole file. Picture names lose their package prefix on the way in, and Font and Text
 * look entries up afterwards.
 */
#include "skin/SkinDescription.h"

#include <cstdlib>

#include "SkinXml.h"
#include "reride/Xml.h"

namespace skin {

namespace {

// sizeof counts the closing null as well, so the length of the prefix is sizeof kPackage - 1, here
// 8.
constexpr char kPackage[] = "res.pak/";

// Looks things up in the document and adds complaints to the caller's list. That list may already
// hold entries, so ok_ records whether this reading added one; testing the list for emptiness
// would not tell.
class Reader {
public:
    explicit Reader(std::vector<std::string>& problems) : problems_(problems) {}

    // A null parent counts as a missing child and is reported too, so an absent section shows up
    // more than once: without the knob section, both it and its info element are listed.
    const TiXmlElement* Child(const TiXmlElement* parent, const char* name, const std::string& where)
    {
        const TiXmlElement* e = parent ? parent->FirstChildElement(name) : nullptr;
        if (!e)
            Problem(where + ": no <" + name + ">");
        return e;
    }

    // A null element gives 0 without a complaint, since Child has already reported it; otherwise
    // one missing info element would add a line for each of its attributes.
    int Int(const TiXmlElement* e, const char* name, const std::string& where)
    {
        int value = 0;
        if (e && !skinxml::ReadInt(e, name, value))
            Problem(where + ": no " + name + "=");
        return value;
    }

    // Unlike Int, this also reports a null element, so a button without its glow element yields
    // two lines, one from Child and one from here. TinyXML's GetText is null as well when the
    // first node inside the element is not text.
    std::string Text(const TiXmlElement* e, const std::string& where)
    {
        const char* text = e ? e->GetText() : nullptr;
        if (!text) {
            Problem(where + ": empty element");
            return {};
        }
        return text;
    }

    void Problem(const std::string& what)
    {
        problems_.push_back(what);
        ok_ = false;
    }
    bool Ok() const { return ok_; }

private:
    std::vector<std::string>& problems_;
    bool ok_ = true;
};

// Accepts a null section: the missing info is reported, the numbers stay 0 and there are no pages.
// Otherwise each entry becomes a page and each line element in it a line, in file order. number=
// is stored as given and not compared with the pages found.
TextSection ReadText(Reader& r, const TiXmlElement* section, const char* name)
{
    TextSection t;
    t.name = name;
    const TiXmlElement* info = r.Child(section, "info", name);
    t.number = r.Int(info, "number", name);
    t.bltx = r.Int(info, "bltx", name);
    t.blty = r.Int(info, "blty", name);
    t.w = r.Int(info, "w", name);
    t.h = r.Int(info, "h", name);
    t.fadeout = r.Int(info, "fadeout", name);
    t.fadein = r.Int(info, "fadein", name);
    t.fontord = r.Int(info, "fontord", name);
    for (const TiXmlElement* e = section ? section->FirstChildElement("entry") : nullptr; e;
         e = e->NextSiblingElement("entry")) {
        TextPage page;
        for (const TiXmlElement* l = e->FirstChildElement("line"); l; l = l->NextSiblingElement("line")) {
            TextLine line;
            const char* text = l->Attribute("text");
            if (!text)
                r.Problem(std::string(name) + ": a line without text=");
            // A line without text= is kept as an empty one, so the lines after it keep their
            // places on the page.
            line.text = text ? text : "";
            line.wrap = r.Int(l, "wrap", name);
            line.color = static_cast<uint32_t>(r.Int(l, "color", name));
            page.push_back(line);
        }
        t.pages.push_back(page);
    }
    return t;
}

} // namespace

// Searches by ord=, not by position in the vector; the first match wins when two entries share
// one. The pointer leads into fonts, so it lasts only until that vector is changed or destroyed.
// Null means no such font.
const FontEntry* SkinDescription::Font(int ord) const
{
    for (const FontEntry& f : fonts)
        if (f.ord == ord)
            return &f;
    return nullptr;
}

// ReadSkinDescription fills in the names, so titles, authors, tracknums and infos can be found and
// another name gives null. The pointer leads into texts and lasts no longer than its elements stay
// in place.
const TextSection* SkinDescription::Text(const std::string& name) const
{
    for (const TextSection& t : texts)
        if (t.name == name)
            return &t;
    return nullptr;
}

// Only a prefix at the very start is removed. A name shorter than the prefix compares unequal and
// comes back whole.
std::string PackageMember(const std::string& name)
{
    return name.compare(0, sizeof kPackage - 1, kPackage) == 0 ? name.substr(sizeof kPackage - 1) : name;
}

// Entries are appended to `out` and nothing is cleared first, so it should come in empty. When the
// result is false it may be partly filled, with zeros and empty strings where something was
// missing.
bool ReadSkinDescription(const std::string& path, SkinDescription& out, std::vector<std::string>& problems)
{
    TiXmlDocument doc;
    if (!doc.LoadFile(path.c_str())) {
        // No Reader exists yet, so the reason goes straight into the list.
        problems.push_back(path + ": " + doc.ErrorDesc() + " at line " + std::to_string(doc.ErrorRow()));
        return false;
    }
    Reader r(problems);
    const TiXmlElement* root = doc.RootElement();
    // Under another root the sections would be reported missing one by one, so reading ends here
    // with a single reason.
    if (!root || std::string(root->Value()) != "settings") {
        r.Problem(path + ": the root element is not <settings>");
        return false;
    }

    const TiXmlElement* buttons = r.Child(root, "buttons", "settings");
    const TiXmlElement* buttonInfo = r.Child(buttons, "info", "buttons");
    out.buttonCount = r.Int(buttonInfo, "number", "buttons");
    out.buttonKey = static_cast<uint32_t>(r.Int(buttonInfo, "colorkey", "buttons"));
    for (const TiXmlElement* e = buttons ? buttons->FirstChildElement("entry") : nullptr; e;
         e = e->NextSiblingElement("entry")) {
        ButtonEntry b;
        b.bltx = r.Int(e, "bltx", "buttons");
        b.blty = r.Int(e, "blty", "buttons");
        b.xs = r.Int(e, "xs", "buttons");
        b.ys = r.Int(e, "ys", "buttons");
        b.xe = r.Int(e, "xe", "buttons");
        b.ye = r.Int(e, "ye", "buttons");
        b.map = r.Int(e, "map", "buttons");
        b.glow = PackageMember(r.Text(r.Child(e, "glow", "buttons"), "buttons"));
        b.pressed = PackageMember(r.Text(r.Child(e, "pressed", "buttons"), "buttons"));
        out.buttons.push_back(b);
    }

    const TiXmlElement* knob = r.Child(root, "knob", "settings");
    const TiXmlElement* knobInfo = r.Child(knob, "info", "knob");
    KnobSection& k = out.knob;
    k.centerx = r.Int(knobInfo, "centerx", "knob");
    k.centery = r.Int(knobInfo, "centery", "knob");
    k.radius = r.Int(knobInfo, "radius", "knob");
    k.anglemin = r.Int(knobInfo, "anglemin", "knob");
    k.anglemax = r.Int(knobInfo, "anglemax", "knob");
    k.numimages = r.Int(knobInfo, "numimages", "knob");
    k.bltx = r.Int(knobInfo, "bltx", "knob");
    k.blty = r.Int(knobInfo, "blty", "knob");
    k.colorkey = static_cast<uint32_t>(r.Int(knobInfo, "colorkey", "knob"));
    // The picture name is the entry's own text here, not that of a child element as with the
    // buttons.
    for (const TiXmlElement* e = knob ? knob->FirstChildElement("entry") : nullptr; e; e = e->NextSiblingElement("entry"))
        k.images.push_back(PackageMember(r.Text(e, "knob")));

    const TiXmlElement* fonts = r.Child(root, "fonts", "settings");
    out.fontCount = r.Int(r.Child(fonts, "info", "fonts"), "number", "fonts");
    for (const TiXmlElement* e = fonts ? fonts->FirstChildElement("entry") : nullptr; e; e = e->NextSiblingElement("entry")) {
        FontEntry f;
        f.ord = r.Int(e, "ord", "fonts");
        f.spw = r.Int(e, "spw", "fonts");
        f.spc = r.Int(e, "spc", "fonts");
        f.file = PackageMember(r.Text(r.Child(e, "file", "fonts"), "fonts"));
        f.charset = r.Text(r.Child(e, "charset", "fonts"), "fonts");
        out.fonts.push_back(f);
    }

    const TiXmlElement* music = r.Child(root, "music", "settings");
    out.songCount = r.Int(r.Child(music, "info", "music"), "number", "music");
    for (const TiXmlElement* e = music ? music->FirstChildElement("file") : nullptr; e; e = e->NextSiblingElement("file"))
        out.songs.push_back(r.Text(e, "music"));
    // These three sit inside the music element, while infos stands directly under the root.
    for (const char* name : {"titles", "authors", "tracknums"})
        out.texts.push_back(ReadText(r, r.Child(music, name, "music"), name));
    out.texts.push_back(ReadText(r, r.Child(root, "infos", "settings"), "infos"));

    const TiXmlElement* indicators = r.Child(root, "indicators", "settings");
    const TiXmlElement* indicatorInfo = r.Child(indicators, "info", "indicators");
    out.indicatorCount = r.Int(indicatorInfo, "number", "indicators");
    out.indicatorKey = static_cast<uint32_t>(r.Int(indicatorInfo, "colorkey", "indicators"));
    // Braced initialisers are evaluated left to right, so complaints about one lamp come in the
    // order posx, posy, picture.
    for (const TiXmlElement* e = indicators ? indicators->FirstChildElement("entry") : nullptr; e;
         e = e->NextSiblingElement("entry"))
        out.indicators.push_back({r.Int(e, "posx", "indicators"), r.Int(e, "posy", "indicators"),
                                  PackageMember(r.Text(e, "indicators"))});
    // One complaint from any section is enough for false, even though the rest has been read.
    return r.Ok();
}

} // namespace skin
