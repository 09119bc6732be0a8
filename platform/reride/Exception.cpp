#include "Exception.h"

namespace reride {

Exception::Exception(const char* where, const char* message, const char* file)
    : where_(where ? where : "")
    , message_(message ? message : "")
    , file_(file ? file : "")
{
}

std::string Exception::Describe() const
{
    return "Where: " + where_ + "\nMessage: " + message_ + "\nFile: " + file_ + "\n";
}

} // namespace reride
