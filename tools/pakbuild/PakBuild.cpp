// Builds the resource package: every file under a directory becomes a member
// of a zip archive. Pictures and sample streams, which are compressed
// already, are stored; everything else (text, modules, shapes) is deflated.
// The output is byte-for-byte repeatable.
//
//   pakbuild <output.pak> <directory>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <zip.h>

#include "CommandLine.h"

namespace fs = std::filesystem;

namespace {

// Matches on the lower-cased extension, so "Sky.PNG" gives ".png" and is stored, while a name
// without an extension gives an empty string and is deflated.
bool IsCompressedAlready(const fs::path& path)
{
    std::string ext = path.extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* stored : {".png", ".jpg", ".jpeg", ".jp2", ".j2k", ".ogg", ".mp3"})
        if (ext == stored)
            return true;
    return false;
}

// Returns the exit code, so main can report and leave in one statement. A given archive adds
// libzip's own reason to the message and is then dropped unwritten.
int Fail(const std::string& message, zip_t* archive = nullptr)
{
    std::fprintf(stderr, "pakbuild: %s%s%s\n", message.c_str(), archive ? ": " : "",
                 archive ? zip_strerror(archive) : "");
    // Discarding frees the archive and its error text, so this has to come after the message is
    // printed.
    if (archive)
        zip_discard(archive);
    return 1;
}

} // namespace

constexpr const char* kUsage =
    "usage: pakbuild OUTPUT.pak DIRECTORY\n"
    "\n"
    "Builds a Quillomere resource package: every file under DIRECTORY becomes a\n"
    "member of the zip archive OUTPUT.pak, named by its path below DIRECTORY.\n"
    "Pictures and sample streams are stored, everything else is deflated; the\n"
    "same directory always gives the same bytes. Check the result with\n"
    "qmpak check OUTPUT.pak.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the release and exit\n";

int main(int argc, char** argv)
{
    // A negative result means neither option was given and the run goes on; any other value is the
    // exit code.
    const int answered = qmcli::HandleHelpAndVersion(argc, argv, "pakbuild", kUsage);
    if (answered >= 0)
        return answered;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-')
            return qmcli::UsageError("pakbuild", (std::string("unknown option '") + argv[i] + "'").c_str(), kUsage);
    if (argc != 3)
        return qmcli::UsageError("pakbuild", "expected an output file and a directory", kUsage);
    const fs::path output = argv[1];
    const fs::path root = argv[2];
    std::error_code ec;
    if (!fs::is_directory(root, ec))
        return Fail(root.string() + " is not a directory");

    std::vector<std::string> members;
    // The error_code form of increment ends the loop on a failure instead of throwing, and the
    // check below tells that apart from a finished listing.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file())
            members.push_back(fs::relative(it->path(), root).generic_string());
    if (ec)
        return Fail("cannot list " + root.string() + ": " + ec.message());
    // Directory iteration has no specified order; sorting fixes the order of the members and with
    // it the bytes.
    std::sort(members.begin(), members.end());

    // Built beside the output, so the final rename stays in one directory and a failure before it
    // leaves an earlier package untouched.
    const fs::path temporary = output.string() + ".tmp";
    fs::remove(temporary, ec);
    int code = 0;
    zip_t* archive = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return Fail("cannot create " + temporary.string());
    for (const std::string& member : members) {
        const std::string source = (root / member).string();
        // Start 0 and length -1 take the whole file. Its data is read in zip_close, not here.
        zip_source_t* data = zip_source_file(archive, source.c_str(), 0, -1);
        if (!data)
            return Fail("cannot read " + source, archive);
        const zip_int64_t index = zip_file_add(archive, member.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive owns the source only once the add has succeeded; until then it must be
            // freed here.
            zip_source_free(data);
            return Fail("cannot add " + member, archive);
        }
        const zip_int32_t method = IsCompressedAlready(member) ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        // Each member gets the same fixed time, since the files' own times would change the bytes
        // from one checkout to another.
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 9) != 0 ||
            zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 315532800, 0) != 0)
            return Fail("cannot set up " + member, archive);
    }
    // The compressing and writing happen here. A failed close leaves the archive open, so Fail can
    // still read its error and discard it.
    if (zip_close(archive) != 0)
        return Fail("cannot write " + temporary.string(), archive);
    fs::rename(temporary, output, ec);
    if (ec)
        return Fail("cannot move the package into place: " + ec.message());
    std::printf("pakbuild: %zu members -> %s\n", members.size(), output.c_str());
    return 0;
}
