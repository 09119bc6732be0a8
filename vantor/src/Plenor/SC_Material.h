// The lighting colours of the mesh objects whose material index names it:
// a "mat " element of the "mats" chunk.
#pragma once

#include "SC_Element.h"

namespace plenor {

class SC_Material : public SC_Element {
public:
    bool Load(reride::Stream& stream) override;
    bool Save(reride::Stream& stream) const override;
    uint32_t GetSize() const override { return kBaseSize + 20; }
    void Print() const override;

    // The five fields in file order, as the device takes them.
    Material material{0xFF333333u, 0xFFCCCCCCu, 0xFFCCCCCCu, 0x00000000u, 10.0f};
};

} // namespace plenor
