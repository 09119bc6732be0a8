/*
 * Builds the skin in two stages. The constructor fills a map with ready XML text, one string per
 * section, and Write() later joins those strings into settings.xml and draws the files that go
 * with them. Between the two a test may change the map or the glyph size, and Write() uses
 * whatever it finds then. The sections and the files are not checked against each other, so a new
 * file name in the XML needs a matching line in Write().
 */
#include "support/MiniSkin.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "model3ds/Writer3DS.h"
#include "reride/Bitmap.h"

namespace qmtest {

namespace {

// RGB888 has no alpha channel, so the top byte of argb counts only when alpha is true. Translucent
// colours such as 0x40FFFFFF therefore pass true.
void Picture(const std::string& path, int width, int height, uint32_t argb, bool alpha = false)
{
    reride::Bitmap picture(width, height, alpha ? reride::PixelFormat::ARGB8888() : reride::PixelFormat::RGB888());
    picture.Clear(argb);
    picture.SaveImage(path.c_str());
}

// A glyph strip: one solid block per character, a transparent column after each.
void FontStrip(const std::string& path, size_t glyphs, int glyphWidth, int height, uint32_t color)
{
    // Each glyph takes its width plus one empty column, and one more column closes the strip. The
    // 66 text characters at width 3 give 66 * 4 + 1 = 265 pixels, with the last block in columns
    // 260 to 262.
    const int width = static_cast<int>(glyphs) * (glyphWidth + 1) + 1;
    reride::Bitmap strip(width, height, reride::PixelFormat::ARGB8888());
    // Zero is fully transparent, which leaves the gaps between the blocks empty.
    strip.Clear(0);
    for (size_t g = 0; g < glyphs; ++g)
        for (int x = 0; x < glyphWidth; ++x)
            for (int y = 0; y < height; ++y)
                strip.SetPixel(static_cast<int>(g) * (glyphWidth + 1) + x, y, color);
    strip.SaveImage(path.c_str());
}

// The number attribute and the count of entries both come from pages, so they agree. With pages 2
// the first lines read PAGE 0 and PAGE 1 in white (16777215 is 0xFFFFFF), each followed by ABC in
// red.
std::string TextSection(const char* name, int pages, int x, int y, int w, int h)
{
    std::string xml = std::string("<") + name + "><info number=\"" + std::to_string(pages) + "\" bltx=\"" +
                      std::to_string(x) + "\" blty=\"" + std::to_string(y) + "\" w=\"" + std::to_string(w) +
                      "\" h=\"" + std::to_string(h) + "\" fadeout=\"-2\" fadein=\"2\" fontord=\"0\"/>";
    for (int p = 0; p < pages; ++p)
        xml += "<entry><line wrap=\"1\" text=\"PAGE " + std::to_string(p) +
               "\" color=\"16777215\"/><line wrap=\"0\" text=\"ABC\" color=\"16711680\"/></entry>";
    return xml + "</" + name + ">";
}

// A small closed shape: an octahedron, stretched along one axis.
std::vector<uint8_t> Octahedron(float stretch)
{
    using model3ds::FileFace;
    using model3ds::FileVertex;
    Object3DS mesh;
    mesh.name = "shape";
    // Vertices come in opposite pairs along x, y and z, and stretch moves just the x pair. Shapes
    // made with different values keep the same vertex and face order, so they match vertex by
    // vertex.
    mesh.vertices = {FileVertex(stretch, 0, 0), FileVertex(-stretch, 0, 0), FileVertex(0, 1, 0),
                     FileVertex(0, -1, 0),      FileVertex(0, 0, 1),        FileVertex(0, 0, -1)};
    // Four faces meet at +z and four at -z. All eight run counterclockwise seen from outside, so
    // keep that order when editing or some normals will point inwards.
    mesh.faces = {FileFace(0, 2, 4), FileFace(2, 1, 4), FileFace(1, 3, 4), FileFace(3, 0, 4),
                  FileFace(2, 0, 5), FileFace(1, 2, 5), FileFace(3, 1, 5), FileFace(0, 3, 5)};
    Scene3DS* scene = new Scene3DS();
    scene->objects.push_back(mesh);
    std::vector<uint8_t> bytes = model3ds::WriteScene(*scene);
    // The scene is given up through Release() once its bytes have been written out.
    scene->Release();
    return bytes;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Binary mode keeps bytes of value 10 from being expanded on Windows. The temporary stream
    // closes the file at the end of the statement.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

} // namespace

// The same string goes into the fonts section and, by its length, sets the number of blocks in
// font0.png, so the two stay in step.
const char* MiniSkin::TextCharset()
{
    return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,:%";
}

const char* MiniSkin::TimeCharset()
{
    return "0123456789:";
}

MiniSkin::MiniSkin()
{
    std::string buttons = "<buttons><info number=\"9\" colorkey=\"16711935\"/>";
    for (int i = 0; i < 9; ++i) {
        // Buttons start at x = 20, 60, up to 340. The end is x + 29, which spans 30 pixels
        // counting both ends, the size of the glow and pressed pictures, and leaves a gap of 10.
        const int x = 20 + i * 40;
        buttons += "<entry bltx=\"" + std::to_string(x) + "\" blty=\"400\" xs=\"" + std::to_string(x) +
                   "\" ys=\"400\" xe=\"" + std::to_string(x + 29) + "\" ye=\"429\" map=\"" + std::to_string(i) +
                   "\"><glow>res.pak/glow.png</glow><pressed>res.pak/pressed.png</pressed></entry>";
    }
    sections["buttons"] = buttons + "</buttons>";
    // The centre (540, 300) is the corner (500, 260) plus half of the 80 x 80 knob pictures. The
    // colour key 16711935 is 0xFF00FF.
    sections["knob"] = "<knob><info centerx=\"540\" centery=\"300\" radius=\"40\" anglemin=\"15\" anglemax=\"345\" "
                       "numimages=\"3\" bltx=\"500\" blty=\"260\" colorkey=\"16711935\"/>"
                       "<entry>res.pak/knob0.png</entry><entry>res.pak/knob1.png</entry>"
                       "<entry>res.pak/knob2.png</entry></knob>";
    sections["fonts"] = std::string("<fonts><info number=\"2\"/>") +
                        "<entry ord=\"0\" spw=\"2\" spc=\"1\"><file>res.pak/font0.png</file><charset>" + TextCharset() +
                        "</charset></entry><entry ord=\"1\" spw=\"2\" spc=\"1\"><file>res.pak/font1.png</file>"
                        "<charset>" + TimeCharset() + "</charset></entry></fonts>";
    // Two files and two pages in each text block, so there is a page for each track.
    sections["music"] = "<music><info number=\"2\"/><file len=\"3\" skip=\"2.5\">res.pak/one.xm</file>"
                        "<file len=\"5\" skip=\"4\">res.pak/two.xm</file>" +
                        TextSection("titles", 2, 100, 60, 200, 20) + TextSection("authors", 2, 100, 80, 200, 20) +
                        TextSection("tracknums", 2, 100, 100, 200, 20) + "</music>";
    sections["infos"] = TextSection("infos", 3, 100, 200, 300, 60);
    sections["liquid"] = "<liquid/>";
    // Frames 0 and 50 at 25 frames per second put the two shapes two seconds apart.
    sections["morph"] = "<morph><info number=\"2\" fps=\"25\" scale=\"1.5\" posx=\"0\" posy=\"0\" posz=\"0\"/>"
                        "<entry frame=\"0\">res.pak/shape1.3ds</entry><entry frame=\"50\">res.pak/shape2.3ds</entry></morph>";
    sections["bubbles"] = "<bubbles><info number=\"2\" numback=\"5\" numfront=\"3\" maxx=\"640\" maxy=\"500\"/>"
                          "<entry>res.pak/bubble1.png</entry><entry>res.pak/bubble2.png</entry></bubbles>";
    sections["indicators"] = "<indicators><info number=\"4\" colorkey=\"16711935\"/>"
                             "<entry posx=\"10\" posy=\"10\">res.pak/ind0.png</entry>"
                             "<entry posx=\"10\" posy=\"10\">res.pak/ind1.png</entry>"
                             "<entry posx=\"10\" posy=\"10\">res.pak/ind2.png</entry>"
                             "<entry posx=\"10\" posy=\"10\">res.pak/ind3.png</entry></indicators>";
}

std::string MiniSkin::SettingsXml() const
{
    std::string xml = "<?xml version=\"1.0\"?>\n<settings>\n";
    // The map is sorted by name, so bubbles comes first whatever order the sections were added in.
    // The text goes in unchecked, which lets a test write broken XML.
    for (const auto& section : sections)
        xml += section.second + "\n";
    return xml + "</settings>"; // no line end after the last element
}

void MiniSkin::Write(const std::string& dir) const
{
    // Makes missing parent directories too, and accepts one that already exists.
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/settings.xml", std::ios::binary) << SettingsXml();
    Picture(dir + "/main_panel.png", 640, 480, 0xFFFF00FF);
    Picture(dir + "/cursor.png", 8, 8, 0xFFFFFFFF);
    Picture(dir + "/glow.png", 30, 30, 0xFF2020F0);
    Picture(dir + "/pressed.png", 30, 30, 0xFF101080);
    // The lowest byte, blue, differs by one between pictures, so a test can tell which one was
    // used. The indicators below do the same.
    for (int i = 0; i < 3; ++i)
        Picture(dir + "/knob" + std::to_string(i) + ".png", 80, 80, 0xFF404040 + static_cast<uint32_t>(i));
    for (int i = 0; i < 4; ++i)
        Picture(dir + "/ind" + std::to_string(i) + ".png", 12, 12, 0xFF00FF00 + static_cast<uint32_t>(i));
    Picture(dir + "/glass1.png", 16, 16, 0x40FFFFFF, true);
    Picture(dir + "/glass2.png", 16, 16, 0x40FFFFFF, true);
    Picture(dir + "/backgrnd_nofx.jpg", 640, 480, 0xFF102040);
    // The glyph size is read here rather than in the constructor, so a test can change it up to
    // this call.
    FontStrip(dir + "/font0.png", std::strlen(TextCharset()), glyphWidth, glyphHeight, 0xFFFFFFFF);
    FontStrip(dir + "/font1.png", std::strlen(TimeCharset()), glyphWidth, glyphHeight, 0xFFFFC000);
    Picture(dir + "/backgrnd.jpg", 64, 48, 0xFF204060);
    Picture(dir + "/bubble1.png", 8, 8, 0x80FFFFFF, true);
    Picture(dir + "/bubble2.png", 16, 16, 0x80FFFFFF, true);
    WriteBytes(dir + "/shape1.3ds", Octahedron(1.0f));
    WriteBytes(dir + "/shape2.3ds", Octahedron(2.0f));
    // Plain text instead of real modules. It does not begin with "BAD", so FakeBass accepts it by
    // default, and the two words tell the tracks apart in lastLoaded.
    std::ofstream(dir + "/one.xm") << "module one";
    std::ofstream(dir + "/two.xm") << "module two";
}

} // namespace qmtest
