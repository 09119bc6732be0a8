/*
 * Turns a library name into a list of candidate files and keeps the first one that dlopen accepts.
 * The constructor does all the loading and records either the path or an error text, so failure
 * shows in the object's state and not as an exception. Symbol lookups then go through the handle,
 * which the destructor closes, so addresses obtained from it must not be used after the object is
 * gone.
 */
#include "Plugin.h"

#include <cctype>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>

#include "Paths.h"

namespace reride {

namespace {

// The suffix must be given in lower case, since only the text is folded.
bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i])
            return false;
    return true;
}

bool IsFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// "_FSOUND_Init@12" -> "FSOUND_Init": the calling-convention decoration of
// the platform the names were first written for.
std::string Undecorate(const std::string& symbol)
{
    std::string name = symbol;
    const size_t at = name.rfind('@');
    // Only an @ followed by nothing but digits is cut off; "name@" and "name@v2" keep theirs.
    if (at != std::string::npos && at + 1 < name.size() &&
        name.find_first_not_of("0123456789", at + 1) == std::string::npos)
        name.erase(at);
    if (!name.empty() && name[0] == '_')
        name.erase(0, 1);
    return name;
}

} // namespace

std::vector<std::string> Plugin::CandidatePaths(const char* name)
{
    std::vector<std::string> paths;
    if (!name || !*name)
        return paths;
    std::string base = name;
    // A path names its file itself; only bare names are searched for.
    if (base.find('/') != std::string::npos) {
        paths.push_back(base);
        return paths;
    }
    if (EndsWithNoCase(base, ".dll"))
        base.erase(base.size() - 4);
    else if (EndsWithNoCase(base, ".so"))
        base.erase(base.size() - 3);
    // "bass.dll" tries bass.so and then libbass.so in one directory before moving to the next.
    for (const std::string& dir : GetPluginDirectories()) {
        paths.push_back(dir + "/" + base + ".so");
        paths.push_back(dir + "/lib" + base + ".so");
    }
    return paths;
}

Plugin::Plugin(const char* name, bool global)
{
    // RTLD_NOW resolves functions at load time, so a missing dependency fails here and not at a
    // later call.
    const int flags = RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL);
    for (const std::string& path : CandidatePaths(name)) {
        // Absent files are skipped before dlopen, so error_ keeps the reason a file that does
        // exist was refused.
        if (!IsFile(path))
            continue;
        handle_ = dlopen(path.c_str(), flags);
        if (handle_) {
            path_ = path;
            // An earlier candidate may have failed and left its message.
            error_.clear();
            return;
        }
        const char* reason = dlerror();
        error_ = reason ? reason : "cannot be loaded";
    }
    // Still empty only when no candidate was an existing file.
    if (error_.empty())
        error_ = std::string(name ? name : "") + ": no such library";
}

Plugin::~Plugin()
{
    if (handle_)
        dlclose(handle_);
}

void* Plugin::GetAddress(const char* symbol) const
{
    if (!handle_ || !symbol)
        return nullptr;
    dlerror();
    if (void* address = dlsym(handle_, symbol))
        return address;
    // The exact name has been tried first, so an export that really carries the decoration takes
    // precedence.
    const std::string plain = Undecorate(symbol);
    return plain != symbol ? dlsym(handle_, plain.c_str()) : nullptr;
}

} // namespace reride
