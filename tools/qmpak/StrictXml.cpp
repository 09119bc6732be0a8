/*
 * Parses a text in memory with libxml2 and reduces the outcome to yes or no plus one line of
 * explanation. While the parser runs, KeepFirstError collects the first real error into a
 * FirstError on the caller's stack, and the verdict combines that record with the parser's own
 * flag. The parsed document is thrown away.
 */
#include "StrictXml.h"

#include <climits>
#include <memory>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace qmpak {

namespace {

struct ContextFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

struct DocumentFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

std::string Trimmed(const char* text)
{
    std::string out = text ? text : "not well-formed";
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// Keeps the first error: the later ones are usually its consequences.
struct FirstError {
    bool seen = false;
    int line = 0;
    std::string message;
};

void KeepFirstError(void* data, xmlErrorPtr error)
{
    auto* first = static_cast<FirstError*>(data);
    // Warnings rank below XML_ERR_ERROR and do not fail a text.
    if (first->seen || !error || error->level < XML_ERR_ERROR)
        return;
    first->seen = true;
    first->line = error->line;
    first->message = Trimmed(error->message);
}

} // namespace

bool IsWellFormedXml(const void* text, size_t size, std::string& problem)
{
    // libxml2 takes the length as an int, so a larger size would be cut by the cast below.
    if (size > static_cast<size_t>(INT_MAX)) {
        problem = "line 1: too large to check";
        return false;
    }
    std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
    if (!context) {
        problem = "line 1: out of memory";
        return false;
    }
    // No network, no external entities or DTDs; errors come to the handler
    // rather than the terminal.
    FirstError first;
    xmlSetStructuredErrorFunc(&first, KeepFirstError);
    const int options = XML_PARSE_NONET | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, DocumentFree> document(
        xmlCtxtReadMemory(context.get(), static_cast<const char*>(text), static_cast<int>(size), nullptr, nullptr, options));
    // The handler outlives the parse and holds a pointer to the local `first`, so it is removed
    // before this function returns.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    // A namespace error, such as an undeclared prefix, is reported yet leaves wellFormed set, so
    // first.seen is tested too.
    if (document && context->wellFormed && !first.seen)
        return true;
    problem = first.seen ? "line " + std::to_string(first.line) + ": " + first.message : "line 1: not well-formed";
    return false;
}

} // namespace qmpak
