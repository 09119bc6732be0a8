// Pieces of XML text for the tools that write XML (the skin description,
// the demo scripts): every value that goes into an attribute or an element's
// text passes through Escaped, so a title with "&" or a charset with "<"
// reads back as written.
#pragma once

#include <string>

namespace xmlout {

// &, <, >, " and line ends as entities; everything else as it is.
std::string Escaped(const std::string& text);

// ` name="value"`, the value escaped.
std::string Attr(const char* name, const std::string& value);
std::string Attr(const char* name, long long value);

} // namespace xmlout
