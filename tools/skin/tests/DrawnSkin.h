// The whole skin drawn once, into a directory of its own, for every test of
// the program that looks at the pictures: drawing all of them at every zoom
// takes far longer than any one test.
#pragma once

#include <string>
#include <vector>

namespace skin {

class DrawnSkin {
public:
    // Draws on first use; the directory goes when the program ends.
    static const DrawnSkin& Get();

    const std::string& Directory() const { return directory_; }
    // As DrawSkin returned them.
    const std::vector<std::string>& Names() const { return names_; }

    DrawnSkin(const DrawnSkin&) = delete;
    DrawnSkin& operator=(const DrawnSkin&) = delete;

private:
    DrawnSkin();
    ~DrawnSkin();

    std::string directory_;
    std::vector<std::string> names_;
};

} // namespace skin
