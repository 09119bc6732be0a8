/*
 * Reads, writes and logs one material element: an element header, the SC_Element base, then four
 * 32-bit colours and a float, in the same order both ways.
 */
#include "SC_Material.h"

#include "reride/Debug.h"

namespace plenor {

namespace {
constexpr uint32_t kTag = MakeTag("mat ");
}

bool SC_Material::Load(reride::Stream& stream)
{
    if (!ReadElementHeader(stream, kTag, "SC_Material::Load") || !SC_Element::Load(stream))
        return false;
    // Reads go into a copy that is assigned back even when one fails, so after a short read the
    // fields not reached keep their earlier values, while the false result still tells the caller
    // the element is damaged.
    Material read = material;
    const bool complete = ReadU32(stream, read.ambient) && ReadU32(stream, read.diffuse) &&
                          ReadU32(stream, read.specular) && ReadU32(stream, read.emission) &&
                          ReadF32(stream, read.shininess);
    material = read;
    return complete;
}

bool SC_Material::Save(reride::Stream& stream) const
{
    return WriteElementHeader(stream, kTag) && SC_Element::Save(stream) && WriteU32(stream, material.ambient) &&
           WriteU32(stream, material.diffuse) && WriteU32(stream, material.specular) &&
           WriteU32(stream, material.emission) && WriteF32(stream, material.shininess);
}

void SC_Material::Print() const
{
    reride::dprintf("SC_Material(%d):%s {%0#10x}\n\t\tambient(%0#10x)\n\t\tdiffuse(%0#10x)\n\t\tspecular(%0#10x)\n"
                    "\t\temission(%0#10x)\n\t\tshininess(%f)\n",
                    id, TrimmedName(), AddressText(this), material.ambient, material.diffuse, material.specular,
                    material.emission, static_cast<double>(material.shininess));
}

} // namespace plenor
