// Owned text. Reads as a zero-terminated C string through c_str().
#pragma once

#include <cstddef>
#include <string>

namespace reride {

// A null pointer counts as empty text in construction, assignment, appending and comparison,
// because std::string must not be given null.
class String {
public:
    String() = default;
    String(const char* text) : text_(text ? text : "") {}
    // Keeps zero bytes inside the given length: GetLength counts them, while a reader of c_str
    // stops at the first one.
    String(const char* text, size_t length) : text_(text ? std::string(text, length) : std::string()) {}
    String(const std::string& text) : text_(text) {}

    String& operator=(const char* text)
    {
        text_ = text ? text : "";
        return *this;
    }
    String& operator+=(const String& other)
    {
        text_ += other.text_;
        return *this;
    }
    String& operator+=(const char* text)
    {
        if (text)
            text_ += text;
        return *this;
    }
    String& operator+=(char c)
    {
        text_ += c;
        return *this;
    }

    const char* c_str() const { return text_.c_str(); }
    // The pointer stays owned by this object and holds good until the text is changed or
    // destroyed, so it must not be kept beyond that.
    operator const char*() const { return text_.c_str(); }
    size_t GetLength() const { return text_.size(); }
    bool IsEmpty() const { return text_.empty(); }
    const std::string& str() const { return text_; }

    // The left side is taken by value, so appending to it leaves the caller's string as it was.
    friend String operator+(String a, const String& b) { return a += b; }
    friend String operator+(String a, const char* b) { return a += b; }
    friend String operator+(const char* a, const String& b) { return String(a) += b; }
    friend bool operator==(const String& a, const String& b) { return a.text_ == b.text_; }
    friend bool operator!=(const String& a, const String& b) { return a.text_ != b.text_; }
    friend bool operator==(const String& a, const char* b) { return a.text_ == (b ? b : ""); }
    friend bool operator!=(const String& a, const char* b) { return !(a == b); }

private:
    std::string text_;
};

} // namespace reride
