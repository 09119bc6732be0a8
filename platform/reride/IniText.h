// The text of a settings file: "key=value" lines with integer values (and a
// few with words, read as text). Other lines (comments, junk) are kept as they
// stand so rewriting loses nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace reride {

class IniText {
public:
    void Parse(const std::string& text);
    std::optional<int> Get(const std::string& key) const;
    // The value of the key's last line as written, whether or not it is a
    // number.
    std::optional<std::string> GetText(const std::string& key) const;
    // Updates the key's line in place, or appends a new line.
    void Set(const std::string& key, int value);
    std::string Serialize() const;
    // Lines that were kept but not understood.
    size_t GetJunkCount() const { return junk_; }

private:
    struct Line {
        std::string raw;  // the text as read (used when the line is not a setting)
        std::string key;  // empty when the line is not a setting
        int value = 0;
        std::string textKey;   // the key of any "key=value" line
        std::string textValue; // its value as written, trimmed
    };
    std::vector<Line> lines_;
    size_t junk_ = 0;
};

} // namespace reride
