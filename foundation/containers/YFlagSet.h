// A fixed set of N flag bits, all clear at construction.
#pragma once

#include <cstdint>

template <int N>
class YFlagSet
{
public:
    // Reads bit index & 31 of word index >> 5, so index 37 reads bit 5 of word 1; there is no
    // range check, so index must lie in [0, N).
    bool Get(int index) const { return (Words[index >> 5] >> (index & 31)) & 1u; }
    void Set(int index, bool value = true)
    {
        if (value)
            Words[index >> 5] |= 1u << (index & 31);
        else
            Words[index >> 5] &= ~(1u << (index & 31));
    }
    void Clear(int index) { Set(index, false); }
    void ClearAll()
    {
        for (auto& word : Words)
            word = 0;
    }
    bool IsAnySet() const
    {
        for (auto word : Words)
            if (word != 0)
                return true;
        return false;
    }
    bool operator==(const YFlagSet& other) const = default;

private:
    // (N + 31) / 32 rounds up, so N = 33 needs two words; the initializer zeroes all of them.
    std::uint32_t Words[(N + 31) / 32] = {};
};
