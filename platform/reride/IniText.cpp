/*
 * Turns settings text into a list of lines, answers lookups from it and writes it back. Parse
 * sorts each line into one of three kinds: integer setting, key with words, or anything else. Only
 * integer settings fill key and value, which Get and Set work on; the rest go back out from their
 * raw text. Lookups run from the end, so Set changes the same line that Get reads.
 */
#include "IniText.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace reride {

namespace {

std::string Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    // The cast matters: isspace is undefined for negative values, which a plain char above 127 can
    // have.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

bool IsKey(const std::string& key)
{
    if (key.empty())
        return false;
    for (const char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

// The whole text must be one decimal integer that fits an int.
bool ParseInt(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // errno catches overflow of long, the end check catches trailing text such as "12px", and the
    // range check matters where long is wider than int.
    if (errno != 0 || *end != '\0' || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

} // namespace

void IniText::Parse(const std::string& text)
{
    lines_.clear();
    junk_ = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        Line line;
        line.raw = text.substr(start, end - start);
        if (!line.raw.empty() && line.raw.back() == '\r')
            line.raw.pop_back();
        const std::string trimmed = Trim(line.raw);
        const size_t equals = trimmed.find('=');
        const bool comment = trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';';
        if (!comment && equals != std::string::npos) {
            const std::string key = Trim(trimmed.substr(0, equals));
            const std::string text = Trim(trimmed.substr(equals + 1));
            if (IsKey(key)) {
                line.textKey = key;
                line.textValue = text;
            }
            int value = 0;
            if (IsKey(key) && ParseInt(text, value)) {
                line.key = key;
                line.value = value;
            }
        }
        // A key with words, such as "mode=fast", counts here too, although GetText can read it.
        if (line.key.empty() && !comment)
            ++junk_;
        lines_.push_back(std::move(line));
        // Text ending in a line break yields no extra empty line.
        start = end + 1;
    }
}

std::optional<int> IniText::Get(const std::string& key) const
{
    // Lines that are not integer settings have an empty key, so an empty search would match them.
    if (key.empty())
        return std::nullopt;
    // The last line of a key wins, as a person editing the file would expect.
    for (auto line = lines_.rbegin(); line != lines_.rend(); ++line)
        if (line->key == key)
            return line->value;
    return std::nullopt;
}

std::optional<std::string> IniText::GetText(const std::string& key) const
{
    if (key.empty())
        return std::nullopt;
    for (auto line = lines_.rbegin(); line != lines_.rend(); ++line)
        if (line->textKey == key)
            return line->key.empty() ? line->textValue : std::to_string(line->value);
    return std::nullopt;
}

void IniText::Set(const std::string& key, int value)
{
    // Such a key would not be recognised when the written text is parsed again.
    if (!IsKey(key))
        return;
    for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
        if (line->key == key) {
            line->value = value;
            return;
        }
    }
    Line line;
    line.key = key;
    line.value = value;
    lines_.push_back(std::move(line));
}

std::string IniText::Serialize() const
{
    std::string text;
    for (const Line& line : lines_) {
        // Integer settings are rebuilt, so " a = 07 " comes out as "a=7".
        if (line.key.empty())
            text += line.raw;
        else
            text += line.key + "=" + std::to_string(line.value);
        text += '\n';
    }
    return text;
}

} // namespace reride
