// Lists or checks a resource package: every member must read back intact,
// every picture decode and every XML file be well-formed XML 1.0 that the
// player's reader also accepts. For the musicians and artists who add their
// work to res.pak, and for the build.
//
//   qmpak list  [package]
//   qmpak check [package]      (default: the package the player would read)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "CommandLine.h"
#include "StrictXml.h"
#include "reride/Bitmap.h"
#include "reride/BitmapCodec.h"
#include "reride/Exception.h"
#include "reride/Package.h"
#include "reride/Xml.h"

namespace {

// Gives the lower-case text after the last dot, so "Wood.PNG" yields "png"; a name without a dot
// yields an empty string, which CheckMember does not take for XML.
std::string Extension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char holds for non-ASCII bytes on many platforms.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Checks one member; returns a description of what is in it, or throws.
std::string CheckMember(const std::string& member, const std::vector<uint8_t>& bytes)
{
    const std::string ext = Extension(member);
    if (reride::FindBitmapCodec(ext.c_str())) {
        reride::Bitmap picture;
        // Loaded by name through the package prefix, not from `bytes`, so the package location
        // must be set before this runs; main does that ahead of opening the archive.
        picture.LoadImage((std::string(reride::Package::kPrefix) + member).c_str());
        return std::to_string(picture.GetWidth()) + " x " + std::to_string(picture.GetHeight()) + ", " +
               std::to_string(picture.GetFormat().bits) + " bits";
    }
    if (ext == "xml") {
        std::string problem;
        // The strict check works on the bytes already read and comes first, so its line number and
        // reason are what gets reported. Only a text that passes goes on to the player's reader,
        // where a failure has to arrive as an exception to count.
        if (!qmpak::IsWellFormedXml(bytes.data(), bytes.size(), problem))
            throw reride::Exception("qmpak", ("not well-formed XML, " + problem).c_str(), "QmPak");
        reride::TiXmlDocument doc;
        reride::LoadXmlDocument(doc, (std::string(reride::Package::kPrefix) + member).c_str());
        const reride::TiXmlElement* root = doc.RootElement();
        return std::string("XML <") + (root ? root->Value() : "") + ">";
    }
    // Other kinds of member have no content check: having been read back is enough, and the size
    // is reported.
    return std::to_string(bytes.size()) + " bytes";
}

constexpr const char* kUsage =
    "usage: qmpak list  [PACKAGE]\n"
    "       qmpak check [PACKAGE]\n"
    "\n"
    "Lists the members of a Quillomere resource package, or checks every one:\n"
    "it must read back intact, a picture must decode and an XML file must be\n"
    "well-formed XML 1.0. PACKAGE is a zip archive or a directory; without it,\n"
    "the package the player reads. check exits with 1 when a member fails.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the release and exit\n";

} // namespace

int main(int argc, char** argv)
{
    const int answered = qmcli::HandleHelpAndVersion(argc, argv, "qmpak", kUsage);
    // A negative answer means neither option was handled and the run goes on; anything else is the
    // exit status.
    if (answered >= 0)
        return answered;
    if (argc < 2 || argc > 3)
        return qmcli::UsageError("qmpak", "expected list or check and at most one package", kUsage);
    if (std::strcmp(argv[1], "list") != 0 && std::strcmp(argv[1], "check") != 0)
        return qmcli::UsageError("qmpak", (std::string("unknown command '") + argv[1] + "'").c_str(), kUsage);
    if (argc > 2 && argv[2][0] == '-')
        return qmcli::UsageError("qmpak", (std::string("unknown option '") + argv[2] + "'").c_str(), kUsage);
    const bool check = std::strcmp(argv[1], "check") == 0;
    // Set before GetLocation below, so that the archive opened here and the loads by prefix in
    // CheckMember use the same package.
    if (argc > 2)
        reride::Package::SetLocation(argv[2]);
    const std::string location = reride::Package::GetLocation();
    std::string error;
    auto archive = reride::PackageArchive::Open(location, error);
    if (!archive) {
        std::fprintf(stderr, "qmpak: cannot open %s: %s\n", location.c_str(), error.c_str());
        return 1;
    }
    std::vector<std::string> members = archive->ListMembers();
    // Sorted so that the output does not depend on the order in which the archive gives its
    // members.
    std::sort(members.begin(), members.end());
    int failures = 0;
    for (const std::string& member : members) {
        if (!check) {
            std::printf("%s\n", member.c_str());
            continue;
        }
        std::vector<uint8_t> bytes;
        // The try block sits inside the loop, so a bad member is counted and the ones after it are
        // still checked.
        try {
            if (!archive->ReadMember(member, bytes, error))
                throw reride::Exception("qmpak", (member + ": " + error).c_str(), "QmPak");
            // CheckMember runs while the arguments are evaluated, before anything is printed; if
            // it throws, no "ok" line appears and the member gets only its FAIL line.
            std::printf("ok    %-40s %s\n", member.c_str(), CheckMember(member, bytes).c_str());
        } catch (const reride::Exception& failure) {
            std::printf("FAIL  %-40s %s\n", member.c_str(), failure.GetMessage());
            ++failures;
        }
    }
    if (check)
        std::printf("%s: %zu members, %d failed\n", location.c_str(), members.size(), failures);
    // Listing never raises the count, so it ends with 0 once the archive has opened.
    return failures == 0 ? 0 : 1;
}
