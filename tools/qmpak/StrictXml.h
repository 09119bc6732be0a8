// Checks that a text is well-formed XML 1.0 as strict parsers read it. The
// player's own reader forgives more (a double hyphen inside a comment, for
// one); a file that only it accepts would not open in an editor or an XML
// tool, so the package check holds every XML member to the standard.
#pragma once

#include <cstddef>
#include <string>

namespace qmpak {

// True when the text is well-formed; otherwise false and "line N: reason".
// Never reads outside the text, and fetches nothing from the network.
bool IsWellFormedXml(const void* text, size_t size, std::string& problem);

} // namespace qmpak
