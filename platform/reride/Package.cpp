/*
 * Serves named members out of one process-wide package, which may be a zip archive or a directory
 * tree. A request is first checked for its prefix and for a path that stays inside the package,
 * then takes the shared lock, opens the archive if none is open yet, and passes the member path to
 * it. An archive reports a failed read by a false result and a reason, which Read turns into an
 * Exception. Changing the location drops the open archive, so the next request opens the new one.
 */
#include "Package.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sys/stat.h>

#include <zip.h>

#include "Exception.h"
#include "Paths.h"

namespace reride {

namespace {

// A member claiming more than this is refused before anything is allocated.
constexpr uint64_t kMaxMemberSize = 512ULL * 1024 * 1024;

// Member paths are relative, '/'-separated and never climb out of the package.
bool IsSafeMemberPath(const std::string& member)
{
    if (member.empty() || member.front() == '/' || member.find('\\') != std::string::npos ||
        member.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // Compares whole components, so "a/../b" is refused while "a/..b" passes. For the last
    // component find returns npos, min turns that into the length, and start then moves past the
    // end and stops the loop.
    while (start <= member.size()) {
        const size_t end = std::min(member.find('/', start), member.size());
        const std::string part = member.substr(start, end - start);
        if (part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

class ZipArchive : public PackageArchive {
public:
    ZipArchive(zip_t* archive, std::vector<uint8_t> backing)
        : archive_(archive)
        , backing_(std::move(backing))
    {
    }
    // This body runs before the members are destroyed, so libzip lets go of the archive while
    // backing_ still holds the bytes it reads from.
    ~ZipArchive() override { zip_discard(archive_); }

    bool ReadMember(const std::string& member, std::vector<uint8_t>& out, std::string& error) override
    {
        // The methods share one libzip handle, which must not be used from two threads at once.
        std::lock_guard<std::mutex> guard(lock_);
        zip_stat_t info;
        zip_stat_init(&info);
        if (zip_stat(archive_, member.c_str(), 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE)) {
            error = "no such member in the resource package";
            return false;
        }
        if (info.size > kMaxMemberSize) {
            error = "member too large";
            return false;
        }
        zip_file_t* file = zip_fopen(archive_, member.c_str(), 0);
        if (!file) {
            error = zip_strerror(archive_);
            return false;
        }
        out.assign(info.size, 0);
        zip_uint64_t done = 0;
        while (done < info.size) {
            const zip_int64_t n = zip_fread(file, out.data() + done, info.size - done);
            if (n <= 0)
                break;
            done += static_cast<zip_uint64_t>(n);
        }
        // One more read lets libzip verify the checksum at the member's end.
        uint8_t probe = 0;
        // An empty member skips the loop and comes straight here. Only 0 means a proper end: a
        // short member gets -1 without another read, and a positive result means more data than
        // the stated size.
        const zip_int64_t tail = done == info.size ? zip_fread(file, &probe, 1) : -1;
        if (done != info.size || tail != 0) {
            // The text belongs to the open member, so it is copied into error before zip_fclose.
            const char* reason = zip_file_strerror(file);
            error = std::string("member is damaged") + (reason && *reason ? std::string(": ") + reason : "");
            zip_fclose(file);
            out.clear();
            return false;
        }
        zip_fclose(file);
        return true;
    }

    bool HasMember(const std::string& member) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        return zip_name_locate(archive_, member.c_str(), 0) >= 0;
    }

    std::vector<std::string> ListMembers() override
    {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<std::string> names;
        const zip_int64_t count = zip_get_num_entries(archive_, 0);
        for (zip_int64_t i = 0; i < count; ++i)
            if (const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0))
                names.emplace_back(name);
        return names;
    }

private:
    std::mutex lock_;
    zip_t* archive_;
    std::vector<uint8_t> backing_; // the archive's bytes when opened from memory
};

class DirectoryArchive : public PackageArchive {
public:
    explicit DirectoryArchive(std::string root)
        : root_(std::move(root))
    {
    }

    bool ReadMember(const std::string& member, std::vector<uint8_t>& out, std::string& error) override
    {
        // The member is joined as given; Package::Read and Package::Exists refuse climbing paths
        // before calling an archive.
        const std::string path = root_ + "/" + member;
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            error = "no such member in the resource package";
            return false;
        }
        if (static_cast<uint64_t>(info.st_size) > kMaxMemberSize) {
            error = "member too large";
            return false;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = std::strerror(errno);
            return false;
        }
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }

    bool HasMember(const std::string& member) override
    {
        struct stat info {};
        return stat((root_ + "/" + member).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    std::vector<std::string> ListMembers() override;

private:
    std::string root_;
};

} // namespace

std::vector<std::string> DirectoryArchive::ListMembers()
{
    std::vector<std::string> names;
    std::vector<std::string> pending{""};
    // Walks the tree with a stack of directories relative to the root instead of recursion. With
    // root "/r", the first round takes "" and lists "/r"; a subdirectory "img" is pushed, later
    // listed as "/r/img", and its file is recorded as "img/a.png".
    while (!pending.empty()) {
        const std::string dir = pending.back();
        pending.pop_back();
        const std::string full = dir.empty() ? root_ : root_ + "/" + dir;
        std::error_code ec;
        // With an error code, a directory that cannot be opened gives an empty loop instead of an
        // exception, so its files are left out.
        for (const auto& entry : std::filesystem::directory_iterator(full, ec)) {
            const std::string name = dir.empty() ? entry.path().filename().string()
                                                 : dir + "/" + entry.path().filename().string();
            if (entry.is_directory(ec))
                pending.push_back(name);
            else if (entry.is_regular_file(ec))
                names.push_back(name);
        }
    }
    return names;
}

std::unique_ptr<PackageArchive> PackageArchive::Open(const std::string& path, std::string& error)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    if (S_ISDIR(info.st_mode))
        return std::make_unique<DirectoryArchive>(path);
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        // zip_open reports only a number; a temporary zip_error_t supplies its text, which is
        // copied before the fini call releases it.
        zip_error_t reason;
        zip_error_init_with_code(&reason, code);
        error = zip_error_strerror(&reason);
        zip_error_fini(&reason);
        return nullptr;
    }
    return std::make_unique<ZipArchive>(archive, std::vector<uint8_t>());
}

std::unique_ptr<PackageArchive> PackageArchive::OpenZipMemory(const void* data, size_t size, std::string& error)
{
    std::vector<uint8_t> backing(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    zip_error_t reason;
    zip_error_init(&reason);
    // The 0 tells libzip not to free the buffer, which it reads in place. The buffer must
    // therefore outlive the archive; moving the vector below hands over the same storage, so the
    // pointer stays valid.
    zip_source_t* source = zip_source_buffer_create(backing.data(), backing.size(), 0, &reason);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &reason) : nullptr;
    if (!archive) {
        error = zip_error_strerror(&reason);
        // A successful open takes over the source; after a failed one it still has to be freed
        // here.
        if (source)
            zip_source_free(source);
        zip_error_fini(&reason);
        return nullptr;
    }
    zip_error_fini(&reason);
    return std::make_unique<ZipArchive>(archive, std::move(backing));
}

namespace Package {

namespace {

// The lock guards both other fields; LocationOf and Archive expect their caller to hold it.
struct State {
    std::mutex lock;
    std::string location; // empty: beside the program
    std::unique_ptr<PackageArchive> archive;
};

State& Shared()
{
    static State state;
    return state;
}

std::string LocationOf(const State& state)
{
    return state.location.empty() ? GetDefaultPackagePath() : state.location;
}

[[noreturn]] void Fail(const char* name, const std::string& reason)
{
    throw Exception("Package", (std::string(name) + ": " + reason).c_str(), "Package");
}

// The archive, opened on first use; throws when the package cannot be opened.
PackageArchive& Archive(State& state, const char* forName)
{
    // A failed open leaves the archive null, so the next request tries again.
    if (!state.archive) {
        std::string error;
        const std::string where = LocationOf(state);
        state.archive = PackageArchive::Open(where, error);
        if (!state.archive)
            Fail(forName, "cannot open the resource package " + where + " (" + error + ")");
    }
    return *state.archive;
}

std::string MemberOf(const char* name)
{
    // Needs a name that passed IsPackageName, since the prefix is skipped unchecked:
    // "res.pak/img/x.png" gives "img/x.png".
    return std::string(name + std::strlen(kPrefix));
}

} // namespace

bool IsPackageName(const char* name)
{
    return name && std::strncmp(name, kPrefix, std::strlen(kPrefix)) == 0;
}

std::string GetLocation()
{
    State& state = Shared();
    std::lock_guard<std::mutex> guard(state.lock);
    return LocationOf(state);
}

void SetLocation(const std::string& path)
{
    State& state = Shared();
    std::lock_guard<std::mutex> guard(state.lock);
    state.location = path;
    // Nothing is opened here, so a bad path shows only at the next request. An empty path goes
    // back to the default location.
    state.archive.reset();
}

std::vector<uint8_t> Read(const char* name)
{
    if (!IsPackageName(name))
        Fail(name ? name : "", "not a member of the resource package");
    const std::string member = MemberOf(name);
    if (!IsSafeMemberPath(member))
        Fail(name, "not a valid member name");
    State& state = Shared();
    // Held until the bytes are read, so SetLocation cannot destroy the archive in the middle; the
    // guard also releases it when Fail throws.
    std::lock_guard<std::mutex> guard(state.lock);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!Archive(state, name).ReadMember(member, bytes, error))
        Fail(name, error);
    return bytes;
}

bool Exists(const char* name)
{
    if (!IsPackageName(name) || !IsSafeMemberPath(MemberOf(name)))
        return false;
    State& state = Shared();
    std::lock_guard<std::mutex> guard(state.lock);
    // A package that cannot be opened counts as not having the member.
    try {
        return Archive(state, name).HasMember(MemberOf(name));
    } catch (const Exception&) {
        return false;
    }
}

} // namespace Package

} // namespace reride
