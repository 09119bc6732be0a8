/*
 * Reads plain files and package members through one stream interface, and writes plain files. The
 * constructor resolves the name and picks the source: a member is read whole into member_ and
 * file_ stays null, while a plain file stays open in file_. The other methods tell the two apart
 * by that null. Sizes and offsets are 32-bit, so larger input is refused on opening. ReadWholeFile
 * goes without a stream object but resolves names and opens files by the same helpers.
 */
#include "FileStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "Exception.h"
#include "Package.h"

namespace reride {

namespace {

// Plain files larger than this are not read whole into memory.
constexpr int64_t kMaxWholeFile = 1024LL * 1024 * 1024;

std::string& BasePath()
{
    static std::string base;
    return base;
}

[[noreturn]] void Fail(const std::string& name, const std::string& reason)
{
    throw Exception("FileStream", (name + ": " + reason).c_str(), "FileStream");
}

FILE* OpenPlain(const std::string& path, int mode)
{
    if (mode == kFileRead) {
        // Opening a directory for reading can succeed on Linux and fail only at the first read, so
        // it is refused here with a clear reason. A failed stat is left for fopen to report.
        struct stat info {};
        if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            Fail(path, "is a directory, not a file");
    }
    FILE* file = std::fopen(path.c_str(), mode == kFileWrite ? "wb" : "rb");
    if (!file)
        Fail(path, errno == ENOENT ? "file not found" : std::strerror(errno));
    return file;
}

} // namespace

void FileStream::SetBasePath(const char* path)
{
    BasePath() = path ? path : "";
}

const std::string& FileStream::GetBasePath()
{
    return BasePath();
}

std::string FileStream::ResolveName(const char* name)
{
    const std::string& base = BasePath();
    // Package names, absolute paths and, with no base set, all names stay as they are. With the
    // base "/data", "a.png" becomes "/data/a.png"; null becomes an empty name.
    if (!name || Package::IsPackageName(name) || name[0] == '/' || base.empty())
        return name ? name : "";
    return base.back() == '/' ? base + name : base + "/" + name;
}

FileStream::FileStream(const char* name, int mode)
    : name_(ResolveName(name))
    , mode_(mode)
{
    // The mode is checked before anything is opened, since opening for writing empties an existing
    // file.
    if (mode != kFileRead && mode != kFileWrite)
        Fail(name_, "unknown access mode " + std::to_string(mode));
    if (Package::IsPackageName(name_.c_str())) {
        if (mode == kFileWrite)
            Fail(name_, "the resource package cannot be written");
        member_ = Package::Read(name_.c_str());
        if (member_.size() > UINT32_MAX)
            Fail(name_, "too large");
        size_ = static_cast<uint32_t>(member_.size());
        return;
    }
    file_ = OpenPlain(name_, mode);
    if (mode == kFileRead) {
        // The size is found by seeking to the end, so a source that cannot seek, such as a pipe,
        // is refused below.
        std::fseek(file_, 0, SEEK_END);
        const long size = std::ftell(file_);
        std::fseek(file_, 0, SEEK_SET);
        if (size < 0 || static_cast<unsigned long>(size) > UINT32_MAX) {
            // Closed by hand because the destructor does not run when the constructor throws.
            std::fclose(file_);
            file_ = nullptr;
            Fail(name_, "too large or not seekable");
        }
        size_ = static_cast<uint32_t>(size);
    }
}

FileStream::~FileStream()
{
    if (file_)
        std::fclose(file_);
}

uint32_t FileStream::Read(void* buffer, uint32_t count)
{
    if (mode_ != kFileRead || count == 0)
        return 0;
    if (!file_) {
        // The subtraction cannot wrap: Seek and Read both keep memberOffset_ within 0 to size_. At
        // the end it gives 0, and Read returns 0.
        const uint32_t n = std::min(count, size_ - memberOffset_);
        std::memcpy(buffer, member_.data() + memberOffset_, n);
        memberOffset_ += n;
        return n;
    }
    return static_cast<uint32_t>(std::fread(buffer, 1, count, file_));
}

uint32_t FileStream::Write(const void* buffer, uint32_t count)
{
    if (mode_ != kFileWrite || !file_ || count == 0)
        return 0;
    const uint32_t written = static_cast<uint32_t>(std::fwrite(buffer, 1, count, file_));
    // The size is the furthest point written. Going back and overwriting 10 bytes of a 100-byte
    // file leaves it at 100.
    size_ = std::max(size_, GetOffset());
    return written;
}

bool FileStream::Seek(int64_t offset, int mode)
{
    int64_t base = 0;
    if (mode == kSeekCurrent)
        base = GetOffset();
    else if (mode == kSeekEnd)
        base = GetSize();
    else if (mode != kSeekSet)
        return false;
    const int64_t target = base + offset;
    // The position moves to the nearest valid place even when the result is false. With size 100
    // and offset 95, a step of +10 aims at 105, lands on 100 and returns false. A file being
    // written therefore cannot be extended by seeking past its end.
    const int64_t clamped = std::clamp<int64_t>(target, 0, GetSize());
    if (file_)
        std::fseek(file_, static_cast<long>(clamped), SEEK_SET);
    else
        memberOffset_ = static_cast<uint32_t>(clamped);
    return clamped == target;
}

uint32_t FileStream::GetOffset() const
{
    if (!file_)
        return memberOffset_;
    // The C library keeps the position of a plain file; memberOffset_ serves package members only.
    const long offset = std::ftell(file_);
    return offset < 0 ? 0 : static_cast<uint32_t>(offset);
}

uint32_t FileStream::GetSize() const
{
    return size_;
}

std::vector<uint8_t> ReadWholeFile(const char* name)
{
    const std::string path = FileStream::ResolveName(name);
    if (Package::IsPackageName(path.c_str()))
        return Package::Read(path.c_str());
    FILE* file = OpenPlain(path, kFileRead);
    std::vector<uint8_t> bytes;
    // Read at the size the file has now, then on in case it grew meanwhile.
    struct stat info {};
    // A size of 0 is not taken as proof of an empty file: those under /proc report 0 yet have
    // contents, which the loop below collects.
    if (fstat(fileno(file), &info) == 0 && info.st_size > 0) {
        if (info.st_size > kMaxWholeFile) {
            std::fclose(file);
            Fail(path, "too large");
        }
        bytes.resize(static_cast<size_t>(info.st_size));
        // Cut to what was really read, in case the file shrank after fstat.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    }
    uint8_t chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // The limit is checked again for each chunk, because a file that grows or reports no size
        // gets past the first check.
        if (static_cast<int64_t>(bytes.size() + n) > kMaxWholeFile) {
            std::fclose(file);
            Fail(path, "too large");
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // fread returns a short count for both end and error, so ferror has to tell them apart, and
    // before fclose ends the stream.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        Fail(path, "read error");
    return bytes;
}

} // namespace reride
