// The reference-counted base of our VST 3 objects: YVST3RefCounted holds the count and deletes
// the object with the last reference; YVST3Object<Interfaces...> implements FUnknown for a class
// that implements the given interfaces (and, through each interface's Base, their bases).
// Objects start with one reference, owned by their creator, and are always made with new.
#pragma once

#include "hosts/vst3/sdk/YVST3Unknown.h"

#include <atomic>
#include <type_traits>

class YVST3RefCounted
{
public:
    YVST3RefCounted() = default;
    YVST3RefCounted(const YVST3RefCounted&) = delete;
    YVST3RefCounted& operator=(const YVST3RefCounted&) = delete;

    // Adds one reference and answers the new count.
    vst3::uint32 AddReference();
    // Drops one reference and answers the new count; the object deletes itself at 0.
    vst3::uint32 ReleaseReference();
    vst3::uint32 GetReferenceCount() const;

protected:
    virtual ~YVST3RefCounted() = default;

private:
    std::atomic<vst3::uint32> ReferenceCount{1}; // atomic: hosts add and release from any thread
};

// The address of interface I (or of the base of I that interfaceID names) within self, or null.
template <class I, class Object>
void* YVST3InterfacePointer(Object* self, const char* interfaceID)
{
    I* asInterface = static_cast<I*>(self);
    if (vst3::IsSameUid(interfaceID, I::iid))
        return asInterface;
    if constexpr (!std::is_same_v<typename I::Base, vst3::FUnknown>)
        return YVST3InterfacePointer<typename I::Base>(asInterface, interfaceID);
    return nullptr;
}

// The first of Interfaces in self that answers interfaceID, or null. No reference is added:
// the caller adds one before handing the pointer out.
template <class... Interfaces, class Object>
void* YVST3FindInterface(Object* self, const char* interfaceID)
{
    void* found = nullptr;
    ((found = found != nullptr ? found : YVST3InterfacePointer<Interfaces>(self, interfaceID)), ...);
    return found;
}

template <class FirstInterface, class... OtherInterfaces>
class YVST3Object : public YVST3RefCounted, public FirstInterface, public OtherInterfaces...
{
public:
    vst3::tresult queryInterface(const vst3::TUID interfaceID, void** object) override
    {
        if (object == nullptr)
            return vst3::kInvalidArgument;
        void* found = vst3::IsSameUid(interfaceID, vst3::FUnknown::iid)
                          ? static_cast<vst3::FUnknown*>(static_cast<FirstInterface*>(this))
                          : YVST3FindInterface<FirstInterface, OtherInterfaces...>(this, interfaceID);
        *object = found;
        if (found == nullptr)
            return vst3::kNoInterface;
        AddReference();
        return vst3::kResultOk;
    }
    vst3::uint32 addRef() override { return AddReference(); }
    vst3::uint32 release() override { return ReleaseReference(); }
};
