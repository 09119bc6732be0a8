/*
 * Deletes the part in the destructor unless the rename in Commit succeeded.
 */
#include "PartFile.h"

#include <cstdio>
#include <utility>

namespace qmcli {

// path_ is built from final_, not the moved-from parameter, so final_ must stay declared first.
PartFile::PartFile(std::string final) : final_(std::move(final)), path_(final_ + ".part")
{
}

PartFile::~PartFile()
{
    if (!committed_)
        std::remove(path_.c_str());
}

bool PartFile::Commit()
{
    committed_ = std::rename(path_.c_str(), final_.c_str()) == 0;
    return committed_;
}

} // namespace qmcli
