// Base of every reference-counted object the core library and the device hand
// out: born with one reference, destroyed when the last holder releases it.
#pragma once

namespace reride {

class Interface {
public:
    Interface() = default;
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;

    // Adds a reference; returns the new count.
    int AddRef() { return ++refCount_; }
    // Drops a reference and deletes the object at zero; returns the new count.
    int Release();
    int GetRefCount() const { return refCount_; }

protected:
    virtual ~Interface() = default;

private:
    int refCount_ = 1;
};

// Releases a holder's reference and forgets the pointer.
template <class T>
void SafeRelease(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

} // namespace reride
