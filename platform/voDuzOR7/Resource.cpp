/*
 * Keeps OpenGL objects in an intrusive doubly linked list per device, so that whichever side goes
 * first leaves no dangling pointer.
 */
#include "Resource.h"

#include "GlContext.h"

namespace vodu {

GlResource::GlResource(ResourceRegistry* owner) : owner_(owner)
{
    if (owner_)
        owner_->Link(this);
}

GlResource::~GlResource()
{
    if (owner_)
        owner_->Unlink(this);
}

void GlResource::Detach()
{
    if (!owner_)
        return;
    // Deleting names acts on the current context, so it must be this device's.
    owner_->MakeCurrent();
    DeleteGlObjects();
    owner_->Unlink(this);
    owner_ = nullptr;
}

void ResourceRegistry::DetachAll()
{
    // Detach unlinks the head each time, which is what ends the loop.
    while (head_)
        head_->Detach();
}

void ResourceRegistry::MakeCurrent()
{
    context_.MakeCurrent();
}

void ResourceRegistry::Link(GlResource* resource)
{
    resource->prev_ = nullptr;
    resource->next_ = head_;
    if (head_)
        head_->prev_ = resource;
    head_ = resource;
}

void ResourceRegistry::Unlink(GlResource* resource)
{
    if (resource->prev_)
        resource->prev_->next_ = resource->next_;
    else if (head_ == resource)
        head_ = resource->next_;
    if (resource->next_)
        resource->next_->prev_ = resource->prev_;
    // Cleared links make a repeated Unlink harmless.
    resource->prev_ = resource->next_ = nullptr;
}

} // namespace vodu
