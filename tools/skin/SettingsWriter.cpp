/*
 * Builds the text of a skin description from the layout constants the pictures are drawn to, the
 * font strips and the list of songs. WriteSettings lets one function per section append to a
 * shared stream, then copies over sections of an earlier description that it does not produce
 * itself. ReadMusicSection is called beforehand to supply the songs, filling gaps so that titles
 * and authors are as many as the files when a music section is read. The result is returned as a
 * string; nothing here writes to disk.
 */
#include "skin/SettingsWriter.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "reride/Exception.h"
#include "reride/Xml.h"
#include "skin/Lamps.h"
#include "skin/Layout.h"
#include "skin/Skin.h"
#include "skin/SkinPalette.h"
#include "skin/SkinTexts.h"
#include "XmlWriter.h"

namespace skin {

namespace {

// Put before the name of each picture and font strip. The music files do not get it here, as their
// elements carry a full path already.
constexpr char kPackage[] = "res.pak/";

using xmlout::Attr;

// The number must equal the pages that follow, and the font is a position in the list passed to
// Fonts. The fade values are the same for each text section.
std::string TextInfo(int number, const Rect& r, int font)
{
    return "<info" + Attr("number", number) + Attr("bltx", r.x) + Attr("blty", r.y) + Attr("w", r.w) + Attr("h", r.h) +
           Attr("fadeout", -2) + Attr("fadein", 2) + Attr("fontord", font) + "/>";
}

// One page becomes one entry with a line element for each of its lines. The caller passes the
// indent because song pages are nested one level deeper than information pages.
void Page(std::ostringstream& out, const TextPage& page, const char* indent)
{
    out << indent << "<entry>\n";
    for (const TextLine& line : page)
        out << indent << "  <line" << Attr("wrap", line.wrap) << Attr("text", line.text) << Attr("color", line.color)
            << "/>\n";
    out << indent << "</entry>\n";
}

void Buttons(std::ostringstream& out)
{
    // Indexed by the same i as kButtons and the map attribute, so the three must keep one order. A
    // change of kActionCount needs a matching change here, or the added places would be null.
    static const char* const kWhat[kActionCount] = {
        "previous track", "stop", "one pattern back", "play", "next track", "one pattern forward",
        "information on/off", "next information page", "previous information page",
    };
    out << "  <buttons>\n    <info" << Attr("number", kActionCount) << Attr("colorkey", kColorKey) << "/>\n";
    for (int i = 0; i < kActionCount; ++i) {
        const ButtonPlace& b = kButtons[i];
        const Rect pic = ButtonPictureRect(b);
        // The hot rectangle is written with inclusive edges, hence the 1 taken off: a cap at x =
        // 10 that is 20 wide gives xs = 10 and xe = 29. Its pictures have a rectangle of their
        // own, and only the corner of that is written.
        out << "    <!-- " << kWhat[i] << " -->\n    <entry" << Attr("bltx", pic.x) << Attr("blty", pic.y)
            << Attr("xs", b.cap.x) << Attr("ys", b.cap.y) << Attr("xe", b.cap.Right() - 1)
            << Attr("ye", b.cap.Bottom() - 1) << Attr("map", i) << "><glow>" << kPackage << GlowFile(b)
            << "</glow><pressed>" << kPackage << PressedFile(b) << "</pressed></entry>\n";
    }
    out << "  </buttons>\n";
}

void Knob(std::ostringstream& out)
{
    out << "  <knob>\n    <info" << Attr("centerx", static_cast<int>(kKnobX)) << Attr("centery", static_cast<int>(kKnobY))
        << Attr("radius", kKnobRadius) << Attr("anglemin", kKnobAngleMin) << Attr("anglemax", kKnobAngleMax)
        << Attr("numimages", kKnobImages) << Attr("bltx", kKnobPicture.x) << Attr("blty", kKnobPicture.y)
        << Attr("colorkey", kColorKey) << "/>\n";
    // The pictures are listed in the order of their index, and their count is the numimages
    // written above.
    for (int i = 0; i < kKnobImages; ++i)
        out << "    <entry>" << kPackage << KnobFile(i) << "</entry>\n";
    out << "  </knob>\n";
}

void Fonts(std::ostringstream& out, const std::vector<FontStrip>& fonts)
{
    static const char* const kWhat[] = {"texts", "the playing time", "song titles"};
    out << "  <fonts>\n    <info" << Attr("number", static_cast<int>(fonts.size())) << "/>\n";
    // A font's ord is its place in the list, and the text sections refer to it by fixed numbers: 2
    // for titles, 0 for authors, track numbers and information. Reordering the strips would
    // therefore change which font a text is set in.
    for (size_t i = 0; i < fonts.size(); ++i) {
        const FontStrip& f = fonts[i];
        // The test of i keeps a fourth font from reading past the three names. The charset is
        // escaped because it may hold characters such as & or <.
        out << "    <!-- " << (i < 3 ? kWhat[i] : "") << " -->\n    <entry" << Attr("ord", static_cast<int>(i))
            << Attr("spw", f.spaceWidth) << Attr("spc", f.spacing) << "><file>" << kPackage << f.file
            << "</file><charset>" << xmlout::Escaped(f.charset) << "</charset></entry>\n";
    }
    out << "  </fonts>\n";
}

void Music(std::ostringstream& out, const MusicSongs& music)
{
    // The number of files is written as the page count of titles, authors and track numbers too,
    // so the lists in music must have that same length.
    const int count = static_cast<int>(music.files.size());
    out << "  <music>\n";
    out << (music.filesFromSongs ? "    <!-- from tools/songs/music_section.xml -->\n"
                                 : "    <!-- filled from tools/songs/music_section.xml -->\n");
    out << "    <info" << Attr("number", count) << "/>\n";
    // Each of these is a complete file element already in XML form, so it must not be escaped
    // again.
    for (const std::string& file : music.files)
        out << "    " << file << "\n";

    out << "    <titles>\n";
    if (!music.titlesFromSongs)
        out << "      <!-- placeholder titles until the songs give theirs -->\n";
    out << "      " << TextInfo(count, kTitleText, 2) << "\n";
    for (const std::string& title : music.titles)
        Page(out, {{title, kTextTitle, 0}}, "      ");
    out << "    </titles>\n    <authors>\n      " << TextInfo(count, kAuthorText, 0) << "\n";
    for (const std::string& author : music.authors)
        Page(out, {{author, kTextBody, 0}}, "      ");
    out << "    </authors>\n    <tracknums>\n      " << TextInfo(count, kTrackText, 0) << "\n";
    // Track lines are not stored with the songs but made from the position and the total.
    for (int i = 0; i < count; ++i)
        Page(out, {{TrackLine(i, count), kLcdLit, 0}}, "      ");
    out << "    </tracknums>\n  </music>\n";
}

void Infos(std::ostringstream& out)
{
    const std::vector<TextPage>& pages = InfoPages();
    out << "  <infos>\n    " << TextInfo(static_cast<int>(pages.size()), kInfoText, 0) << "\n";
    for (const TextPage& page : pages)
        Page(out, page, "    ");
    out << "  </infos>\n";
}

void Indicators(std::ostringstream& out)
{
    out << "  <indicators>\n    <!-- stopped, playing, forward jump, backward jump -->\n    <info"
        << Attr("number", kIndicatorCount) << Attr("colorkey", kColorKey) << "/>\n";
    // The entries come from kLamps while the number above is kIndicatorCount, so the two must
    // agree, and the order must be the one named in the comment written above them.
    for (const LampPlace& lamp : kLamps) {
        const Rect r = LampRect(lamp);
        out << "    <entry" << Attr("posx", r.x) << Attr("posy", r.y) << ">" << kPackage << LampFile(lamp) << "</entry>\n";
    }
    out << "  </indicators>\n";
}

// Sections of an earlier description that other parts of the program own.
void Foreign(std::ostringstream& out, const std::string& previous)
{
    if (previous.empty())
        return;
    // The earlier description is given as text, not as a path. If it does not parse, nothing is
    // carried over.
    TiXmlDocument doc;
    doc.Parse(previous.c_str());
    const TiXmlElement* root = doc.RootElement();
    if (doc.Error() || !root)
        return;
    // Must name each section written by the functions above. One that is missing here would be
    // copied from the earlier text as well and so appear twice.
    static const std::set<std::string> kOwn = {"buttons", "knob", "fonts", "music", "infos", "indicators"};
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (kOwn.count(e->Value()))
            continue;
        TiXmlPrinter printer;
        printer.SetIndent("  ");
        e->Accept(&printer);
        std::istringstream lines(printer.Str());
        // The printer starts each element at the left margin, so each of its lines is moved in by
        // two spaces to sit inside the settings element.
        for (std::string line; std::getline(lines, line);)
            out << "  " << line << "\n";
    }
}

} // namespace

MusicSongs ReadMusicSection(const std::string& path)
{
    MusicSongs music;
    // Without a songs file the list is made up of kSongCount numbered files, song1.xm onwards. The
    // placeholder titles are taken as they are, so there must be one for each of those songs.
    if (path.empty() || !std::filesystem::exists(path)) {
        for (int i = 0; i < kSongCount; ++i)
            music.files.push_back("<file len=\"0\" skip=\"0\">res.pak/music/song" + std::to_string(i + 1) +
                                  ".xm</file>");
        music.titles = PlaceholderTitles();
        music.authors.assign(kSongCount, kAuthor);
        return music;
    }
    TiXmlDocument doc;
    // A file that exists but is malformed is an error, unlike a missing one, so a broken song list
    // does not quietly turn into placeholders.
    if (!doc.LoadFile(path.c_str()))
        throw reride::Exception("ReadMusicSection", doc.ErrorDesc(), path.c_str());
    const TiXmlElement* root = doc.RootElement();
    for (const TiXmlElement* e = root ? root->FirstChildElement("file") : nullptr; e; e = e->NextSiblingElement("file")) {
        TiXmlPrinter printer;
        // Stream printing leaves out line breaks and indentation, so each file element stays on
        // the single line that Music gives it.
        printer.SetStreamPrinting();
        e->Accept(&printer);
        music.files.push_back(printer.Str());
    }
    music.filesFromSongs = true;

    // Each list as long as the songs, the songs' own entries first.
    auto list = [&](const char* section, const char* item, std::vector<std::string>& out) {
        const TiXmlElement* s = root ? root->FirstChildElement(section) : nullptr;
        // Entries beyond the number of files are ignored, which is why the files have to be read
        // first. An empty element still takes its place as an empty string, keeping later entries
        // beside their own songs.
        for (const TiXmlElement* e = s ? s->FirstChildElement(item) : nullptr; e; e = e->NextSiblingElement(item))
            if (out.size() < music.files.size())
                out.push_back(e->GetText() ? e->GetText() : "");
        // True only when the section gave an entry for each song; a shorter list is filled up
        // below and leaves the placeholder remark in the output.
        return out.size() == music.files.size();
    };
    music.titlesFromSongs = list("titles", "title", music.titles);
    list("authors", "author", music.authors);
    // Goes on from the song's own position and wraps round. With 5 files, 2 given titles and 4
    // placeholders, the last three songs get placeholders 2, 3 and 0, counted from zero.
    for (size_t i = music.titles.size(); i < music.files.size(); ++i)
        music.titles.push_back(PlaceholderTitles()[i % PlaceholderTitles().size()]);
    music.authors.resize(music.files.size(), kAuthor);
    return music;
}

std::string WriteSettings(const std::vector<FontStrip>& fonts, const MusicSongs& music, const std::string& previous)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!-- The jukebox skin: where the player draws its keys, knob, lamps and texts,\n"
           "     and the fonts it sets them in. Positions are pixels of the 640 x 480\n"
           "     screen; colours and colour keys are 0xRRGGBB written in decimal.\n"
           "     Written by qm_art_skin, option write-settings, from the layout the pictures are\n"
           "     drawn to; the build checks the two still agree. -->\n"
           "<settings>\n";
    Buttons(out);
    Knob(out);
    Fonts(out, fonts);
    Music(out, music);
    Infos(out);
    Indicators(out);
    // Comes last, so carried-over sections follow the generated ones whatever their place in the
    // earlier description.
    Foreign(out, previous);
    out << "</settings>\n";
    return out.str();
}

} // namespace skin
