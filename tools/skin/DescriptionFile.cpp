/*
 * Loads a skin description and gathers everything the tools object to, rather than stopping at the
 * first fault. Only a file that cannot be parsed or has no settings element ends the reading
 * early. Otherwise missing sections, the reader's own findings and missing tool parts are added in
 * that order, and picture and font names are then cut down to package members in place.
 */
#include "skin/DescriptionFile.h"

#include "reride/Xml.h"

namespace skin {

namespace {

constexpr char kPackage[] = "res.pak/";

// The sections the skin tools draw and check; the player needs them all.
void RequireSections(const SkinDescription& d, std::vector<std::string>& problems)
{
    const std::pair<const char*, bool> sections[] = {
        {"buttons", d.buttons.present},         {"knob", d.knob.present},
        {"fonts", d.fonts.present},             {"music", d.music.present},
        {"titles", d.music.titles.present},     {"authors", d.music.authors.present},
        {"tracknums", d.music.tracknums.present}, {"infos", d.infos.present},
        {"indicators", d.indicators.present},
    };
    for (const auto& [name, present] : sections)
        if (!present)
            problems.push_back("there is no <" + std::string(name) + "> section");
}

// What the tools ask of entries beyond what the player needs.
void RequireToolParts(const SkinDescription& d, std::vector<std::string>& problems)
{
    for (const ButtonEntry& b : d.buttons.entries)
        if (b.glow.empty() || b.pressed.empty())
            problems.push_back("the key at line " + std::to_string(b.line) + " lacks its <glow> or <pressed> picture");
    for (const FontEntry& f : d.fonts.entries)
        if (f.charset.empty())
            problems.push_back("the font at line " + std::to_string(f.line) + " has no <charset>");
}

void AsPackageMembers(SkinDescription& d)
{
    for (ButtonEntry& b : d.buttons.entries) {
        b.glow = PackageMember(b.glow);
        b.pressed = PackageMember(b.pressed);
    }
    for (skinxml::NamedEntry& image : d.knob.images)
        image.name = PackageMember(image.name);
    for (FontEntry& f : d.fonts.entries)
        f.file = PackageMember(f.file);
    for (IndicatorEntry& lamp : d.indicators.entries)
        lamp.file = PackageMember(lamp.file);
}

} // namespace

std::string PackageMember(const std::string& name)
{
    // sizeof counts the closing zero, hence the - 1. A name shorter than the prefix, even an empty
    // one, compares unequal and is returned whole.
    return name.compare(0, sizeof kPackage - 1, kPackage) == 0 ? name.substr(sizeof kPackage - 1) : name;
}

bool ReadSkinDescription(const std::string& path, SkinDescription& out, std::vector<std::string>& problems)
{
    reride::TiXmlDocument doc;
    if (!doc.LoadFile(path.c_str())) {
        problems.push_back(std::string(doc.ErrorDesc()) + " at line " + std::to_string(doc.ErrorRow()));
        return false;
    }
    if (!skinxml::ReadSkin(doc, out, path)) {
        problems.push_back("there is no <settings> element");
        return false;
    }
    // The caller's list may already hold entries, so success means that none were added here, not
    // that the list is empty.
    const size_t before = problems.size();
    RequireSections(out, problems);
    problems.insert(problems.end(), out.findings.lines.begin(), out.findings.lines.end());
    RequireToolParts(out, problems);
    // Runs even when problems were found, so `out` holds shortened names whichever result is
    // returned from here.
    AsPackageMembers(out);
    return problems.size() == before;
}

} // namespace skin
