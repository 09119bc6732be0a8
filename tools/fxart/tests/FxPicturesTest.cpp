// The generator's files as the player will load them: the names the settings
// suggestion lists exist, bubbles keep their alpha, and two runs give the same
// bytes, so the package only changes when the drawing does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FxPictures.h"
#include "reride/Bitmap.h"
#include "reride/Xml.h"

namespace fxart {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact. A file that can't be opened reads as an empty string.
std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FxPictures, WritesLoadableReproducibleFilesTheSettingsName)
{
    const fs::path root = fs::path(testing::TempDir()) / "fxart_pictures";
    // Leftovers of an earlier run could stand in for files this run failed to write.
    fs::remove_all(root);
    fs::create_directories(root / "first");
    fs::create_directories(root / "second");
    const std::vector<std::string> names = WriteFxPictures(root / "first");
    ASSERT_EQ(WriteFxPictures(root / "second"), names);

    for (const std::string& name : names) {
        const std::string bytes = Contents(root / "first" / name);
        // Two unreadable files would compare equal below, so emptiness is checked first.
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes, Contents(root / "second" / name)) << name;
    }

    const std::vector<int>& sizes = BubbleSizes();
    // The bubbles come first in the list, in the order of their sizes. This also keeps names[i]
    // and the search range further down within bounds.
    ASSERT_GE(names.size(), sizes.size() + 1);
    for (size_t i = 0; i < sizes.size(); ++i) {
        const reride::Bitmap bubble((root / "first" / names[i]).c_str());
        EXPECT_EQ(bubble.GetWidth(), sizes[i]) << names[i];
        EXPECT_EQ(bubble.GetHeight(), sizes[i]) << names[i];
        EXPECT_TRUE(bubble.GetFormat().HasAlpha()) << names[i];
        // The shift leaves the top byte, the alpha: zero in the corner, but above zero in the
        // middle of the second row, which is (16, 1) for a side of 32.
        EXPECT_EQ(bubble.GetPixel(0, 0) >> 24, 0u) << names[i];
        EXPECT_GT(bubble.GetPixel(sizes[i] / 2, 1) >> 24, 0u) << names[i] << ": the rim should reach the border";
    }
    const reride::Bitmap background((root / "first" / "backgrnd.jpg").c_str());
    EXPECT_EQ(background.GetWidth(), kBackgroundWidth);
    EXPECT_EQ(background.GetHeight(), kBackgroundHeight);

    reride::TiXmlDocument sections(QM_FX_SECTIONS);
    ASSERT_TRUE(sections.LoadFile()) << QM_FX_SECTIONS;
    const reride::TiXmlElement* bubbles = sections.FirstChildElement("bubbles");
    ASSERT_NE(bubbles, nullptr);
    const reride::TiXmlElement* info = bubbles->FirstChildElement("info");
    ASSERT_NE(info, nullptr);
    int number = 0;
    ASSERT_TRUE(reride::IntAttribute(info, "number", number));
    int entries = 0;
    for (const reride::TiXmlElement* e = bubbles->FirstChildElement("entry"); e; e = e->NextSiblingElement("entry")) {
        ++entries;
        // An entry without text gives null, which becomes an empty string and fails the prefix
        // check.
        const std::string text = e->GetText() ? e->GetText() : "";
        const std::string prefix = "res.pak/";
        // A text shorter than the prefix also compares unequal, so substr is only reached with a
        // valid start.
        ASSERT_EQ(text.compare(0, prefix.size(), prefix), 0) << text;
        const std::string name = text.substr(prefix.size());
        // The search stops after the bubbles, so an entry naming a picture listed later fails too.
        EXPECT_NE(std::find(names.begin(), names.begin() + sizes.size(), name), names.begin() + sizes.size())
            << text << " is not a bubble the generator draws";
    }
    EXPECT_EQ(entries, number);
    EXPECT_EQ(entries, static_cast<int>(sizes.size()));
    // A failed ASSERT returns before this and leaves the files behind; the removal at the start
    // clears them next time.
    fs::remove_all(root);
}

} // namespace
} // namespace fxart
