// A dynamic library loaded by name. A bare name such as "voDuzOR7" or
// "bass.dll" is looked for only in the program's own directory and the
// installed plug-in directory, as <name>.so or lib<name>.so.
#pragma once

#include <string>
#include <vector>

#include "Interface.h"

namespace reride {

class Plugin : public Interface {
public:
    // global: the library's symbols serve libraries loaded after it.
    // A library that cannot be loaded leaves an object whose IsLoaded is
    // false and whose GetAddress yields null.
    Plugin(const char* name, bool global);
    ~Plugin() override;

    bool IsLoaded() const { return handle_ != nullptr; }
    const std::string& GetPath() const { return path_; }
    const std::string& GetError() const { return error_; }

    // The address of an export, or null. A decorated name such as
    // "_FSOUND_Init@12" also finds "FSOUND_Init".
    void* GetAddress(const char* symbol) const;
    template <class T>
    bool GetAddress(T& out, const char* symbol) const
    {
        out = reinterpret_cast<T>(GetAddress(symbol));
        return out != nullptr;
    }

    // The files a name may refer to, in the order they are tried.
    static std::vector<std::string> CandidatePaths(const char* name);

private:
    void* handle_ = nullptr;
    std::string path_;
    std::string error_;
};

} // namespace reride
