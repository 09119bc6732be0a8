#include "skin/SkinTexts.h"

#include "skin/SkinPalette.h"

namespace skin {

namespace {

// The braces fill TextLine by position, as text, colour and wrap, so this helper and the next two
// depend on the order of its fields.
TextLine Heading(const char* text)
{
    return {text, kTextTitle, 0};
}

TextLine Body(const char* text, int wrap = 0)
{
    return {text, kTextBody, wrap};
}

// Only the closing "again." of the last page passes a wrap other than 0.
TextLine Accent(const char* text, int wrap = 0)
{
    return {text, kTextAccent, wrap};
}

} // namespace

const std::vector<std::string>& PlaceholderTitles()
{
    static const std::vector<std::string> titles = {
        "Night Ferry to Quillomere", "Lanterns Under Glass", "The Tidewater Clock", "Blue Hour Cartography",
        "Last Light on the Reef",
    };
    return titles;
}

// index counts from 0 and the text from 1: TrackLine(0, 5) gives "Track 1 of 5". The range is not
// checked.
std::string TrackLine(int index, int count)
{
    return "Track " + std::to_string(index + 1) + " of " + std::to_string(count);
}

// The page numbers are part of the strings, so adding or removing a page means editing the "of 5"
// on every page. Each page holds eight lines, heading included.
const std::vector<TextPage>& InfoPages()
{
    static const std::vector<TextPage> pages = {
        {
            Heading("QUILLOMERE"),
            Accent("a music disk"),
            Body("Five songs written for this"),
            Body("disk, played by a tracker while"),
            Body("a shape of light turns, bubbles"),
            Body("rise and water ripples behind"),
            Body("the glass."),
            Accent("Page 1 of 5: press > for more."),
        },
        {
            Heading("THE SONGS"),
            Body("Each song is a module: patterns"),
            Body("of notes played on instruments"),
            Body("the disk builds from its own"),
            Body("recipes. The songs play one"),
            Body("after another; after the last"),
            Body("one the first comes round again."),
            Accent("Page 2 of 5"),
        },
        {
            Heading("THE KEYS"),
            Body("Play starts the song shown and"),
            Body("Stop halts it."),
            Body("Previous and Next change song."),
            Body("The double arrows jump one"),
            Body("pattern back or forward; the"),
            Body("lamps above them show what plays."),
            Accent("Page 3 of 5"),
        },
        {
            Heading("THE PANEL"),
            Body("The i key shows or hides these"),
            Body("pages; the arrows below it turn"),
            Body("them back and forth."),
            Body("Turn the knob for the volume:"),
            Body("drag it round, quiet on the left."),
            Body("Escape leaves the disk."),
            Accent("Page 4 of 5"),
        },
        {
            Heading("CREDITS"),
            Body("Songs, code and pictures made"),
            Body("for this disk by the Quillomere"),
            Body("team, every one from scratch."),
            Body("Lettering: the DejaVu fonts."),
            Body("Thank you for listening!"),
            Accent("Page 5 of 5: press > to start"),
            Accent("again.", 5),
        },
    };
    return pages;
}

} // namespace skin
