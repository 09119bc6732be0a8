// The base of every element of a binary scene file: an id, a 32-character
// name, and the device the element makes its objects on. The derived
// elements read and write their own header and fields around the base ones.
#pragma once

#include <cstdint>

#include "Device3D.h"
#include "LoadReport.h"
#include "SceneChunk.h"
#include "reride/Stream.h"

namespace plenor {

// The address of an element or buffer as the debug descriptions show it.
unsigned AddressText(const void* address);
const char* BoolText(bool value);

class SC_Element {
public:
    static constexpr uint32_t kBaseSize = 36;
    static constexpr int kNameSize = 32;

    SC_Element();
    // Gives up a device reference still held (derived elements warn first).
    virtual ~SC_Element();
    SC_Element(const SC_Element&) = delete;
    SC_Element& operator=(const SC_Element&) = delete;

    // The id and the 32 name bytes; true when both reads were complete.
    virtual bool Load(reride::Stream& stream);
    virtual bool Save(reride::Stream& stream) const;
    // Bytes of the body; a derived element adds its own.
    virtual uint32_t GetSize() const;
    // Writes the element's description to the log.
    virtual void Print() const;

    // Stores the device and takes one reference.
    virtual bool Initialize(Device3D* device);
    // Gives up the element's device objects and the device.
    virtual void Release();

    // The name without trailing spaces (never shorter than one character),
    // in a buffer all elements share: valid until the next call.
    const char* TrimmedName() const;
    void SetName(const char* text);

    // True when the last Load met content the format forbids (a track kind
    // above 3, too many shader stages, ...): the scene holding it is rejected.
    bool HasInvalidContent() const { return invalidContent_; }

    // Where Load's findings go (the global log unless set); the report must
    // outlive the loads it is set for.
    void SetLoadReport(LoadReport& report) { report_ = &report; }

    int32_t id = 0;
    char name[kNameSize + 1];
    Device3D* device = nullptr; // one reference while set

protected:
    // Reads the 12-byte element header and checks its tag; a wrong tag logs
    // "<loadName> {<name>}, Invalid chunk ID".
    bool ReadElementHeader(reride::Stream& stream, uint32_t tag, const char* loadName, ChunkHeader* header = nullptr);
    // As ReadElementHeader for the single chunks whose chunk header is their
    // element header: steps back over the header the scene has read first.
    bool RereadChunkHeader(reride::Stream& stream, uint32_t tag, const char* loadName, ChunkHeader* header = nullptr);
    bool WriteElementHeader(reride::Stream& stream, uint32_t tag, uint32_t count = 1) const;
    // Reads one encoded track; a kind the format does not have is logged
    // with loadName and marks the content invalid.
    bool LoadTrack(reride::Stream& stream, vantor::AnimationTrack& track, const char* loadName);
    // Marks the content invalid; the caller has logged why.
    void MarkInvalid();
    void ClearInvalid() { invalidContent_ = false; }
    LoadReport& Findings() const { return *report_; }

private:
    bool invalidContent_ = false;
    LoadReport* report_ = &LogReport();
};

} // namespace plenor
