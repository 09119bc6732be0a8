/*
 * Loads a surface description of up to kMaxStages texture stages and turns it into render state.
 * Load bounds the stage count and checks each texture name for its terminator; Initialize loads
 * the named textures and builds a texture shader from the stages; Apply sets the device states
 * from the flag bits and has to be called before the draws it is meant for. Release gives up the
 * textures and the texture shader, while the stages stay as loaded and can be saved or initialized
 * again.
 */
#include "SC_Shader.h"

#include <cstring>
#include <string>

#include "reride/Debug.h"
#include "reride/Exception.h"

namespace plenor {

namespace {

constexpr uint32_t kTag = MakeTag("shad");
constexpr const char* kLoadName = "SC_Shader::Load";

// memchr looks no further than the field itself, where strlen would run on past a name without a
// zero.
bool HasTerminator(const TextureStage& stage)
{
    return std::memchr(stage.textureName, '\0', sizeof stage.textureName) != nullptr;
}

} // namespace

// Refuses null, a leading separator and every part that is exactly "..": "tex/../a" and "tex/.."
// fail, while "a..b/c" and "..." pass. An empty name passes too.
bool IsContainedName(const char* name)
{
    if (!name || name[0] == '/' || name[0] == '\\')
        return false;
    // Look at every part between separators.
    const char* part = name;
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\\' || *p == '\0') {
            if (p - part == 2 && part[0] == '.' && part[1] == '.')
                return false;
            if (*p == '\0')
                return true;
            part = p + 1;
        }
    }
}

SC_Shader::~SC_Shader()
{
    if (textureShader) {
        reride::dprintf("SC_Shader{%s} destructor: TextureShader still exists! No clean-up's been done.",
                        TrimmedName());
        reride::SafeRelease(textureShader);
    }
    for (Texture*& texture : textures)
        reride::SafeRelease(texture);
}

bool SC_Shader::Load(reride::Stream& stream)
{
    if (!ReadElementHeader(stream, kTag, kLoadName) || !SC_Element::Load(stream))
        return false;
    uint32_t count = 0;
    if (!ReadU32(stream, flags) || !ReadU32(stream, blendSource) || !ReadU32(stream, blendDest) ||
        !ReadU32(stream, count))
        return false;
    if (count == 0) {
        Findings().Report("%s {%s}, 0 stages defined", kLoadName, TrimmedName());
        return false;
    }
    if (count > kMaxStages) {
        Findings().Report("%s {%s}, %u stages defined, at most %u are allowed", kLoadName, TrimmedName(), count,
                        kMaxStages);
        MarkInvalid();
        return false;
    }
    stageCount = count;
    for (uint32_t i = 0; i < stageCount; ++i) {
        // The struct's bytes are the file's bytes, so changing the members or layout of
        // TextureStage changes the format.
        if (!ReadBytes(stream, &stages[i], sizeof(TextureStage)))
            return false;
        if (!HasTerminator(stages[i])) {
            // Ends the name inside its field even though the load fails, so later uses as a C
            // string stop there.
            stages[i].textureName[sizeof stages[i].textureName - 1] = '\0';
            Findings().Report("%s {%s}, Texture name of stage %u has no terminating zero", kLoadName, TrimmedName(), i);
            MarkInvalid();
            return false;
        }
    }
    return true;
}

bool SC_Shader::Save(reride::Stream& stream) const
{
    if (!WriteElementHeader(stream, kTag) || !SC_Element::Save(stream) || !WriteU32(stream, flags) ||
        !WriteU32(stream, blendSource) || !WriteU32(stream, blendDest) || !WriteU32(stream, stageCount))
        return false;
    for (uint32_t i = 0; i < stageCount && i < kMaxStages; ++i)
        if (!WriteBytes(stream, &stages[i], sizeof(TextureStage)))
            return false;
    return true;
}

uint32_t SC_Shader::GetSize() const
{
    return kBaseSize + 16 + static_cast<uint32_t>(sizeof(TextureStage)) * stageCount;
}

void SC_Shader::Print() const
{
    std::string lines;
    char line[256];
    for (uint32_t i = 0; i < stageCount && i < kMaxStages; ++i) {
        const TextureStage& s = stages[i];
        std::snprintf(line, sizeof line,
                      "\t\t%0#10x %0#10x %0#10x %0#10x %0#10x %0#10x %0#10x %0#10x %0#10x %0#10x %0#10x %0#10x ",
                      s.colorOp, s.colorArg1, s.colorArg2, s.alphaOp, s.alphaArg1, s.alphaArg2, s.addressU, s.addressV,
                      s.minFilter, s.magFilter, s.mipFilter, s.texCoordMode);
        lines += line;
        // The twelve values take at most 134 characters, 2 tabs and 12 times 11, so they fit in
        // line; the name is appended apart and bounded by its field.
        lines.append(s.textureName, strnlen(s.textureName, sizeof s.textureName));
        lines += '\n';
    }
    reride::dprintf("SC_Shader(%d):%s {%0#10x}\n\t\tflags(%0#10x)\n\t\t#stages(%d)\n\t\t"
                    "Blend_factors(src=%0#10x,dst=%0#10x)\n\t\tStages:\n%s\n",
                    id, TrimmedName(), AddressText(this), flags, stageCount, blendSource, blendDest, lines.c_str());
}

bool SC_Shader::Initialize(Device3D* newDevice)
{
    SC_Element::Initialize(newDevice);
    if (!device)
        return false;
    // Lets Initialize run again without leaking the texture shader of the previous run; the
    // textures are released the same way, stage by stage.
    reride::SafeRelease(textureShader);
    textureShader = device->CreateTextureShader();
    if (!textureShader)
        return false;
    textureShader->SetBlendFactors(static_cast<int>(blendSource), static_cast<int>(blendDest));
    for (uint32_t i = 0; i < stageCount && i < kMaxStages; ++i) {
        const TextureStage& s = stages[i];
        const int stage = static_cast<int>(i);
        reride::SafeRelease(textures[i]);
        if (s.textureName[0] != '\0') {
            if (!IsContainedName(s.textureName)) {
                reride::dprintf("%s {%s}, Texture \"%s\" lies outside the package and the data directory",
                                "SC_Shader::Initialize", TrimmedName(), s.textureName);
            } else {
                // A texture that cannot be loaded is logged and the stage goes on without it, so
                // it does not stop the scene from initializing.
                try {
                    textures[i] = device->LoadTexture(s.textureName, 2);
                } catch (const reride::Exception& e) {
                    reride::dprintf("%s {%s}, %s", "SC_Shader::Initialize", TrimmedName(), e.Describe().c_str());
                }
            }
        }
        textureShader->SetTexture(stage, textures[i]);
        textureShader->SetColorOp(stage, static_cast<int>(s.colorOp));
        textureShader->SetAlphaOp(stage, static_cast<int>(s.alphaOp));
        textureShader->SetColorArgs(stage, static_cast<int>(s.colorArg1), static_cast<int>(s.colorArg2));
        textureShader->SetAlphaArgs(stage, static_cast<int>(s.alphaArg1), static_cast<int>(s.alphaArg2));
        textureShader->SetAddressing(stage, static_cast<int>(s.addressU), static_cast<int>(s.addressV));
        textureShader->SetFilters(stage, static_cast<int>(s.minFilter), static_cast<int>(s.magFilter),
                                  static_cast<int>(s.mipFilter));
    }
    return true;
}

void SC_Shader::Apply()
{
    if (!device)
        return;
    Device3D& d = *device;
    // Only the exact values 1 and 4 of the low three bits select wireframe and points; 0 or 5
    // gives solid. Flags of 49, which is 1 + 16 + 32, mean wireframe, depth test on, depth writes
    // off and no culling.
    const uint32_t fill = flags & 7;
    d.SetRenderState(kStateFillMode, fill == 1 ? kFillWireframe : fill == 4 ? kFillPoints : kFillSolid);
    // Both branches set the state, since the device keeps what the previous shader left.
    if (flags & 8) {
        d.Disable(kCapDepthTest);
    } else {
        d.Enable(kCapDepthTest);
        d.SetRenderState(kStateDepthCompare, kCompareLessEqual);
    }
    d.SetRenderState(kStateDepthWrite, (flags & 16) ? kDepthWriteOff : kDepthWriteOn);
    // Bit 32 means culling here, whereas in SC_Object's flags it means blending.
    if (flags & 32) {
        d.Disable(kCapCulling);
    } else {
        d.Enable(kCapCulling);
        d.SetRenderState(kStateCullMode, kCullCounterClockwise);
    }
    d.Enable(kCapLighting);
    d.Enable(kCapSpecular);
    d.Enable(kCapSmoothShading);
    d.SetTextureShader(textureShader);
    for (uint32_t i = 0; i < stageCount && i < kMaxStages; ++i)
        d.SetTexCoordMode(static_cast<int>(i), stages[i].texCoordMode, 0);
}

void SC_Shader::Release()
{
    // Goes through every slot, not just stageCount, so nothing is left from an earlier load with
    // more stages.
    for (Texture*& texture : textures)
        reride::SafeRelease(texture);
    reride::SafeRelease(textureShader);
    SC_Element::Release();
}

} // namespace plenor
