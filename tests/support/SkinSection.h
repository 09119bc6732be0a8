// One section of the skin description read from its XML alone, the way the
// description reads it from settings.xml, for tests of a single section's
// loader: SkinSection("<music>...</music>", skinxml::ReadMusic).
#pragma once

#include <string>

#include "SkinDescription.h"
#include "reride/Xml.h"

namespace qmtest {

template <typename Reader>
auto SkinSection(const std::string& xml, Reader read)
{
    reride::TiXmlDocument doc;
    doc.Parse(xml.c_str());
    skinxml::Findings findings;
    return read(doc.RootElement(), findings);
}

} // namespace qmtest
