/*
 * Gives each TempDir a directory of its own under the system's temporary directory, writes the
 * files a test asks for into it and deletes the whole tree when the object goes. WriteZip builds
 * an archive through libzip at the path it is given, and ReadFileText reads a file back as raw
 * bytes. The paths Write returns are good only while the TempDir lives.
 */
#include "support/TempDir.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <unistd.h>
#include <zip.h>

namespace fs = std::filesystem;

namespace qmtest {

TempDir::TempDir()
{
    // The process id keeps test processes running side by side apart, and the counter keeps
    // objects within one process apart.
    static std::atomic<int> counter{0};
    const fs::path base = fs::temp_directory_path() /
                          ("qmtest-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(base);
    fs::create_directories(base);
    path_ = base.string();
}

TempDir::~TempDir()
{
    // The error_code overloads keep the destructor from throwing. Adding owner rights first lets a
    // directory that a test made read-only be emptied.
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& relative, const std::string& bytes) const
{
    const fs::path path = fs::path(path_) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

std::string TempDir::Write(const std::string& relative, const std::vector<uint8_t>& bytes) const
{
    return Write(relative, std::string(bytes.begin(), bytes.end()));
}

bool WriteZip(const std::string& path, const std::vector<ZipMember>& members)
{
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    // libzip reads the buffers at zip_close, so they must live until then.
    std::vector<std::string> buffers;
    // Without the reservation, growth would move the strings, and a short string's bytes move with
    // it, leaving libzip a stale pointer.
    buffers.reserve(members.size());
    for (const ZipMember& member : members) {
        buffers.push_back(member.bytes);
        zip_source_t* source = zip_source_buffer(archive, buffers.back().data(), buffers.back().size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, member.name.c_str(), source, 0) : -1;
        if (index < 0 ||
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                     member.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0) {
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace qmtest
