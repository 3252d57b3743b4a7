// Handle to a shared, reference-counted heap block {count; payload}. Copies share the block;
// the last handle destroys the payload. Counts are atomic: handles may be copied and released
// on different threads (the payload itself is not guarded).
#pragma once

#include "foundation/core/YObject.h"

#include <atomic>
#include <new>
#include <utility>

template <class T>
class YRefCountedObject : public YObject
{
public:
    YRefCountedObject() : Block(new SharedBlock()) {}
    YRefCountedObject(const YRefCountedObject& other) : YObject(other), Block(other.Block)
    {
        Block->Count.fetch_add(1, std::memory_order_relaxed);
    }
    YRefCountedObject& operator=(const YRefCountedObject& other)
    {
        if (Block != other.Block)
        {
            other.Block->Count.fetch_add(1, std::memory_order_relaxed);
            Drop();
            Block = other.Block;
        }
        return *this;
    }
    ~YRefCountedObject() override { Drop(); }

    // Read access to the shared payload.
    const T& GetShared() const { return Block->Payload; }
    // Number of handles sharing the block.
    int GetReferenceCount() const { return Block->Count.load(std::memory_order_acquire); }
    bool IsShared() const { return GetReferenceCount() > 1; }

protected:
    // Write access: a shared block is first replaced by a private copy of the payload.
    T& GetPrivate()
    {
        if (IsShared())
            ReplaceBlock(new SharedBlock(Block->Payload));
        return Block->Payload;
    }
    // Replaces the block by a fresh one holding a default payload.
    T& GetFresh()
    {
        ReplaceBlock(new SharedBlock());
        return Block->Payload;
    }

private:
    struct SharedBlock
    {
        SharedBlock() = default;
        explicit SharedBlock(const T& payload) : Payload(payload) {}
        std::atomic<int> Count{1};
        T Payload;
    };

    void ReplaceBlock(SharedBlock* fresh)
    {
        Drop();
        Block = fresh;
    }
    void Drop()
    {
        if (Block->Count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete Block;
    }

    SharedBlock* Block;
};
