// Lifetime of OpenGL objects against their device. Textures, images and
// buffers may be released in any order, before or after the device. Each
// owning object links itself into its device's registry; the device, when it
// goes, detaches every survivor: their OpenGL objects are deleted while the
// context still exists and the survivors keep only their CPU-side data, so a
// later Release touches no OpenGL at all.
#pragma once

namespace vodu {

class GlContext;
class GlState;
class ResourceRegistry;

class GlResource {
public:
    explicit GlResource(ResourceRegistry* owner);
    virtual ~GlResource();
    GlResource(const GlResource&) = delete;
    GlResource& operator=(const GlResource&) = delete;

    // Null once the device has gone.
    ResourceRegistry* Owner() const { return owner_; }
    // Deletes the OpenGL objects now and forgets the device.
    void Detach();

protected:
    // Called with the context current; must leave no OpenGL names behind.
    // A derived destructor calls Detach itself: by the time the base
    // destructor runs, the derived part that owns the names is gone.
    virtual void DeleteGlObjects() = 0;

private:
    friend class ResourceRegistry;
    ResourceRegistry* owner_;
    GlResource* prev_ = nullptr;
    GlResource* next_ = nullptr;
};

class ResourceRegistry {
public:
    ResourceRegistry(GlContext& context, GlState& state) : context_(context), state_(state) {}
    ~ResourceRegistry() { DetachAll(); }
    ResourceRegistry(const ResourceRegistry&) = delete;
    ResourceRegistry& operator=(const ResourceRegistry&) = delete;

    void DetachAll();
    GlState& State() { return state_; }
    void MakeCurrent();

private:
    friend class GlResource;
    void Link(GlResource* resource);
    void Unlink(GlResource* resource);

    GlContext& context_;
    GlState& state_;
    GlResource* head_ = nullptr;
};

} // namespace vodu
