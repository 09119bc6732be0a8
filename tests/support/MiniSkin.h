// A small but complete jukebox skin written into a package directory: the
// settings file with every section the panel reads, and tiny pictures made
// on the spot. Tests change single sections to see how the loaders react.
#pragma once

#include <map>
#include <string>

namespace qmtest {

struct MiniSkin {
    // Section name -> its XML. Replace or erase entries before writing.
    std::map<std::string, std::string> sections;
    int glyphWidth = 3;   // every glyph of the fonts is a solid block
    int glyphHeight = 8;

    MiniSkin();
    // Writes settings.xml and every picture into the package directory.
    void Write(const std::string& packageDir) const;
    std::string SettingsXml() const;

    // The text font's character set and the time font's.
    static const char* TextCharset();
    static const char* TimeCharset();
};

} // namespace qmtest
