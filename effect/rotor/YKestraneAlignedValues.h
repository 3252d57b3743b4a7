// A growable array of floats whose storage starts on a 64-byte boundary, so that vectors of 16
// values at multiples of 16 lie in one cache line each: the response sets' spectra, which the
// frame-group rotor streams every block. The part of YArray's interface that the sets use; the
// array owns its block, or keeps alive the shared block (YPageBlock) its room lies in. Not for
// the audio thread (it allocates).
#pragma once

#include <memory>
#include <utility>

class YPageBlock;

class YKestraneAlignedValues
{
public:
    static constexpr int Alignment = 64;

    YKestraneAlignedValues() = default;
    YKestraneAlignedValues(const YKestraneAlignedValues& other);
    YKestraneAlignedValues(YKestraneAlignedValues&& other) noexcept { Swap(other); }
    YKestraneAlignedValues& operator=(const YKestraneAlignedValues& other);
    YKestraneAlignedValues& operator=(YKestraneAlignedValues&& other) noexcept;
    ~YKestraneAlignedValues();

    float* GetItems() { return Items; }
    const float* GetItems() const { return Items; }
    int GetCount() const { return Count; }
    int GetCapacity() const { return Capacity; }
    float& operator[](int index) { return Items[index]; }
    const float& operator[](int index) const { return Items[index]; }

    // Room for capacity values; the values kept. Throws "Out of memory." as YArray does.
    void Reserve(int capacity);
    // Changes the count: new values are 0; never shrinks the storage.
    void SetCount(int count);
    // The same for a caller that writes every new value before reading it: they are left as
    // the storage holds them.
    void SetCountForOverwrite(int count);
    // No values; the storage is freed when asked.
    void Clear(bool freeStorage);
    // Gives up the storage for room of capacity values at items (aligned) inside block, which
    // no other array uses: count values, left as the room holds them. The room stays the
    // array's until it is cleared with its storage or grows (into storage of its own).
    void UseRoom(std::shared_ptr<const YPageBlock> block, float* items, int capacity, int count);
    // Whether the values lie in a shared block's room.
    bool UsesRoom() const { return Block != nullptr; }
    void Swap(YKestraneAlignedValues& other) noexcept
    {
        std::swap(Items, other.Items);
        std::swap(Count, other.Count);
        std::swap(Capacity, other.Capacity);
        std::swap(Block, other.Block);
    }

private:
    void FreeStorage();

    float* Items = nullptr;
    int Count = 0;
    int Capacity = 0;
    std::shared_ptr<const YPageBlock> Block; // set while Items lies in its room
};
