// A growable array of floats whose storage starts on a 64-byte boundary, so that vectors of 16
// values at multiples of 16 lie in one cache line each: the response sets' spectra, which the
// frame-group rotor streams every block. The part of YArray's interface that the sets use; the
// array owns its block. Not for the audio thread (it allocates).
#pragma once

#include <utility>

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
    void Swap(YKestraneAlignedValues& other) noexcept
    {
        std::swap(Items, other.Items);
        std::swap(Count, other.Count);
        std::swap(Capacity, other.Capacity);
    }

private:
    float* Items = nullptr;
    int Count = 0;
    int Capacity = 0;
};
