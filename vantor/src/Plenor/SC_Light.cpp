/*
 * Loads a light whose fixed fields go straight into the device record, while its colour, position
 * and direction are worked out from tracks. Update fills those parts of the record for a frame,
 * and Apply then copies the record to a device slot, so Update comes first.
 */
#include "SC_Light.h"

#include "ColorBytes.h"
#include "reride/Debug.h"

namespace plenor {

namespace {
constexpr uint32_t kTag = MakeTag("lght");
constexpr const char* kLoadName = "SC_Light::Load";
} // namespace

bool SC_Light::Load(reride::Stream& stream)
{
    // The order is the file's, with the diffuse track ahead of position and target. Reading stops
    // at the first failure, and fields already read keep their new values.
    return ReadElementHeader(stream, kTag, kLoadName) && SC_Element::Load(stream) && ReadI32(stream, light.type) &&
           ReadF32(stream, light.attenuation[0]) && ReadF32(stream, light.attenuation[1]) &&
           ReadF32(stream, light.attenuation[2]) && ReadF32(stream, light.innerAngle) &&
           ReadF32(stream, light.outerAngle) && ReadU32(stream, light.ambient) && ReadU32(stream, light.specular) &&
           LoadTrack(stream, diffuse, kLoadName) && LoadTrack(stream, position, kLoadName) &&
           LoadTrack(stream, target, kLoadName);
}

bool SC_Light::Save(reride::Stream& stream) const
{
    return WriteElementHeader(stream, kTag) && SC_Element::Save(stream) && WriteI32(stream, light.type) &&
           WriteF32(stream, light.attenuation[0]) && WriteF32(stream, light.attenuation[1]) &&
           WriteF32(stream, light.attenuation[2]) && WriteF32(stream, light.innerAngle) &&
           WriteF32(stream, light.outerAngle) && WriteU32(stream, light.ambient) && WriteU32(stream, light.specular) &&
           WriteTrack(stream, diffuse) && WriteTrack(stream, position) && WriteTrack(stream, target);
}

uint32_t SC_Light::GetSize() const
{
    // The 32 is eight 4-byte fields: type, three attenuation factors, two angles, ambient and
    // specular. It must match what Save writes, since the header carries this size.
    return kBaseSize + 32 + TrackSize(diffuse) + TrackSize(position) + TrackSize(target);
}

void SC_Light::Print() const
{
    reride::dprintf("SC_Light(%d):%s {%0#10x}\n\t\ttype(%d)\n\t\tattenuation(%f,%f,%f)\n\t\tangles(%f-%f)\n\t\t"
                    "ambient(%0#10x)\tspecular(%0#10x)\n\t\ttrack: position (#keys=%d)\n\t\ttrack: target "
                    "(#keys=%d)\n\t\ttrack: diffuse (#keys=%d)\n",
                    id, TrimmedName(), AddressText(this), light.type, static_cast<double>(light.attenuation[0]),
                    static_cast<double>(light.attenuation[1]), static_cast<double>(light.attenuation[2]),
                    static_cast<double>(light.innerAngle), static_cast<double>(light.outerAngle), light.ambient,
                    light.specular, position.GetKeyCount(), target.GetKeyCount(), diffuse.GetKeyCount());
}

void SC_Light::Update(uint32_t frame)
{
    position.Evaluate(frame);
    target.Evaluate(frame);
    diffuse.Evaluate(frame);
    const vantor::Vec4& p = position.current.value;
    const vantor::Vec4& t = target.current.value;
    light.position[0] = p.x;
    light.position[1] = p.y;
    light.position[2] = p.z;
    // The direction runs from the light to its target and is not scaled to unit length: position
    // (10, 10, -10) with target (0, 0, 0) gives (-10, -10, 10).
    light.direction[0] = t.x - p.x;
    light.direction[1] = t.y - p.y;
    light.direction[2] = t.z - p.z;
    const vantor::Vec4& c = diffuse.current.value;
    light.diffuse = PackArgb(c.w, c.x, c.y, c.z);
}

void SC_Light::Apply(int slot)
{
    if (!device)
        return;
    // A slot of -1 on a light with id 2 uses slot 2. Lights sharing a slot replace one another, so
    // the last one applied wins.
    if (slot < 0)
        slot = id;
    device->SetLight(slot, light);
    device->EnableLight(slot, true);
}

} // namespace plenor
