// The framework's growable array family: {capacity; items; count}, capacity = count below 3,
// else the next power of two. Elements are moved with byte copies (they must be relocatable:
// values, pointers, strings); the array owns its block and never shares it.
//   YArray<T> / YStaticList<T> / YStaticListWithRelease<T>: values, destroyed with the array.
//   YPointerList<T>: pointers that the list does not own.
//   YList<T, YItemType::Owned>: pointers that the list deletes when they are cleared.
// No lock: arrays shared between threads are guarded by their owners.
#pragma once

#include "foundation/containers/YArraySort.h"
#include "foundation/core/YAllocate.h"
#include "foundation/core/YException.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Default order of the family's instances: numbers numerically (doubles with a tolerance of
// 1e-20), texts with YString::CompareNoCase.
template <class T>
struct YCompare
{
    int operator()(const T& a, const T& b) const { return a < b ? -1 : (b < a ? 1 : 0); }
};

template <>
struct YCompare<double>
{
    int operator()(double a, double b) const { return a < b - 1e-20 ? -1 : (a > b + 1e-20 ? 1 : 0); }
};

template <>
struct YCompare<YString>
{
    int operator()(const YString& a, const YString& b) const { return YString::CompareNoCase(a, b); }
};

// The capacity that belongs to a count.
inline int YArrayCapacityFor(int count)
{
    if (count < 3)
        return count < 0 ? 0 : count;
    unsigned int n = static_cast<unsigned int>(count - 1);
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return static_cast<int>(n + 1);
}

[[noreturn]] void YThrowIndexOutOfRange();

template <class T>
class YArray
{
public:
    YArray() = default;
    YArray(const YArray& other) { CopyFrom(other); }
    YArray(YArray&& other) noexcept { Take(other); }
    YArray& operator=(const YArray& other)
    {
        if (this != &other)
        {
            Clear(true);
            CopyFrom(other);
        }
        return *this;
    }
    YArray& operator=(YArray&& other) noexcept
    {
        if (this != &other)
        {
            Clear(true);
            Take(other);
        }
        return *this;
    }
    ~YArray() { Clear(true); }

    // Queries and access (operator[] is unchecked, At checks the index)

    int GetCount() const { return Count; }
    int GetCapacity() const { return Capacity; }
    bool IsEmpty() const { return Count == 0; }
    T* GetItems() { return Items; }
    const T* GetItems() const { return Items; }
    T& operator[](int index) { return Items[index]; }
    const T& operator[](int index) const { return Items[index]; }
    T& At(int index)
    {
        CheckIndex(index);
        return Items[index];
    }
    const T& At(int index) const
    {
        CheckIndex(index);
        return Items[index];
    }
    T* begin() { return Items; }
    T* end() { return Items + Count; }
    const T* begin() const { return Items; }
    const T* end() const { return Items + Count; }

    // Storage

    // Makes room for the current count; never shrinks.
    void Grow() { EnsureCapacity(YArrayCapacityFor(Count)); }
    // Storage exactly as the growth rule gives for the current count, also to shrink.
    void Fit() { Reallocate(YArrayCapacityFor(Count)); }
    // Makes room for count elements without changing the count (set-up before real-time use).
    void Reserve(int count) { EnsureCapacity(YArrayCapacityFor(count)); }
    // Changes the count: new elements are value-initialised, removed ones destroyed; never shrinks.
    void SetCount(int count)
    {
        if (count < 0)
            count = 0;
        if (count > Count)
        {
            EnsureCapacity(YArrayCapacityFor(count));
            for (int i = Count; i < count; i++)
                new (Items + i) T();
        }
        else
        {
            for (int i = count; i < Count; i++)
                Items[i].~T();
        }
        Count = count;
    }
    // As SetCount, for a caller that writes every new element before reading it: new elements
    // of a trivial type are left as the storage holds them (no clearing pass), others are
    // default-constructed.
    void SetCountForOverwrite(int count)
    {
        if (count < 0)
            count = 0;
        if (count > Count)
        {
            EnsureCapacity(YArrayCapacityFor(count));
            if constexpr (!std::is_trivially_default_constructible_v<T>)
                for (int i = Count; i < count; i++)
                    new (Items + i) T;
        }
        else
        {
            for (int i = count; i < Count; i++)
                Items[i].~T();
        }
        Count = count;
    }

    // Adding and removing

    T& Append(const T& element)
    {
        T copy(element);
        EnsureCapacity(YArrayCapacityFor(Count + 1));
        T* slot = new (Items + Count) T(std::move(copy));
        Count++;
        return *slot;
    }
    // Inserts at index clamped to [0, count]; returns that index.
    int InsertAt(int index, const T& element)
    {
        T copy(element);
        EnsureCapacity(YArrayCapacityFor(Count + 1));
        if (index < 0)
            index = 0;
        if (index > Count)
            index = Count;
        MoveBytes(index + 1, index, Count - index);
        new (Items + index) T(std::move(copy));
        Count++;
        return index;
    }
    // Removes one element; throws "Index out of range." for an index outside [0, count - 1].
    void RemoveAt(int index, bool fit = false)
    {
        CheckIndex(index);
        Items[index].~T();
        MoveBytes(index, index + 1, Count - index - 1);
        Count--;
        if (fit)
            Fit();
    }
    // Destroys every element; frees the block when asked.
    void Clear(bool freeStorage = true)
    {
        for (int i = 0; i < Count; i++)
            Items[i].~T();
        Count = 0;
        if (freeStorage)
            Reallocate(0);
    }
    // Hands the elements to another array (its block when it is empty, else appended);
    // this array ends empty with no block.
    void TransferTo(YArray& other)
    {
        if (&other == this)
            return;
        if (other.Count == 0)
        {
            other.Clear(true);
            other.Take(*this);
            return;
        }
        other.EnsureCapacity(YArrayCapacityFor(other.Count + Count));
        if (Count > 0)
            std::memcpy(static_cast<void*>(other.Items + other.Count), static_cast<const void*>(Items),
                        sizeof(T) * Count);
        other.Count += Count;
        Count = 0;
        Reallocate(0);
    }
    // Moves the element at from to to (both clamped to [0, count - 1]); the ones between shift.
    void Move(int from, int to)
    {
        if (Count == 0)
            return;
        from = Clamp(from);
        to = Clamp(to);
        if (from == to)
            return;
        alignas(T) unsigned char held[sizeof(T)];
        std::memcpy(held, static_cast<const void*>(Items + from), sizeof(T));
        if (from < to)
            MoveBytes(from, from + 1, to - from);
        else
            MoveBytes(to + 1, to, from - to);
        std::memcpy(static_cast<void*>(Items + to), held, sizeof(T));
    }
    // Index of the first element equal to value, or -1.
    int IndexOf(const T& value) const
    {
        for (int i = 0; i < Count; i++)
            if (Items[i] == value)
                return i;
        return -1;
    }

    // Sorting and searching

    template <class Cmp = YCompare<T>>
    void Sort(int first, int last, Cmp cmp = Cmp())
    {
        if (first < 0)
            first = 0;
        if (last >= Count)
            last = Count - 1;
        YArraySort::Sort(Items, first, last, cmp);
    }
    template <class Cmp = YCompare<T>>
    void Sort(Cmp cmp = Cmp())
    {
        YArraySort::Sort(Items, 0, Count - 1, cmp);
    }
    template <class Cmp = YCompare<T>>
    void ShakerSort(Cmp cmp = Cmp())
    {
        YArraySort::ShakerSort(Items, Count, cmp);
    }
    // Binary search of the sorted range [first, last]; cmp(element, key). Index or -1.
    template <class K, class Cmp>
    int BinarySearch(int first, int last, const K& key, Cmp cmp) const
    {
        if (first < 0)
            first = 0;
        if (last >= Count)
            last = Count - 1;
        return YArraySort::BinarySearch(Items, first, last, key, cmp);
    }
    int BinarySearch(const T& key) const { return BinarySearch(0, Count - 1, key, YCompare<T>()); }
    // Inserts in front of the first element that compares greater or equal; returns the index.
    template <class Cmp = YCompare<T>>
    int InsertSorted(const T& element, Cmp cmp = Cmp())
    {
        return InsertAt(YArraySort::SortedInsertIndex(Items, Count, element, cmp), element);
    }

    // Sorted numbers with a tolerance of 1e-20 (whole array).

    // Index of the element equal to value within the tolerance, else of the lower neighbour of
    // the bracket (the upper one when takeUpper is set); first or last index outside the range.
    int SearchSorted(double value, bool takeUpper) const
    {
        if (Count == 0)
            return -1;
        if (Count == 1)
            return 0;
        int first = 0;
        int last = Count - 1;
        if (!(value > double(Items[first]) + 1e-20))
            return first;
        if (!(value < double(Items[last]) - 1e-20))
            return last;
        while (last - first > 1)
        {
            int mid = first + (last - first) / 2;
            double m = double(Items[mid]);
            if (value < m - 1e-20)
                last = mid;
            else if (value > m + 1e-20)
                first = mid;
            else
                return mid;
        }
        return takeUpper ? last : first;
    }
    // Index of the start of the segment holding value (at most count - 2), or -1 with fewer
    // than two elements.
    int FindSegment(double value) const
    {
        if (Count < 2)
            return -1;
        if (Count == 2)
            return 0;
        if (value < double(Items[0]) - 1e-20)
            return 0;
        if (value > double(Items[Count - 1]) + 1e-20)
            return Count - 2;
        int index = SearchSorted(value, false);
        return index > Count - 2 ? Count - 2 : index;
    }

protected:
    void CheckIndex(int index) const
    {
        if (index < 0 || index >= Count)
            YThrowIndexOutOfRange();
    }
    int Clamp(int index) const { return index < 0 ? 0 : (index >= Count ? Count - 1 : index); }
    // Forgets the elements without destroying them (their ownership went elsewhere).
    void Forget(bool freeStorage)
    {
        Count = 0;
        if (freeStorage)
            Reallocate(0);
    }
    void ForgetAt(int index, bool fit)
    {
        MoveBytes(index, index + 1, Count - index - 1);
        Count--;
        if (fit)
            Fit();
    }

private:
    void EnsureCapacity(int capacity)
    {
        if (capacity > Capacity)
            Reallocate(capacity);
    }
    void Reallocate(int capacity)
    {
        if (capacity == Capacity)
            return;
        Items = static_cast<T*>(YReallocate(Items, sizeof(T) * static_cast<std::size_t>(capacity)));
        Capacity = capacity;
    }
    void MoveBytes(int to, int from, int count)
    {
        if (count > 0)
            std::memmove(static_cast<void*>(Items + to), static_cast<const void*>(Items + from), sizeof(T) * count);
    }
    void CopyFrom(const YArray& other)
    {
        EnsureCapacity(YArrayCapacityFor(other.Count));
        for (int i = 0; i < other.Count; i++)
        {
            new (Items + i) T(other.Items[i]);
            Count = i + 1;
        }
    }
    void Take(YArray& other)
    {
        Capacity = other.Capacity;
        Items = other.Items;
        Count = other.Count;
        other.Capacity = 0;
        other.Items = nullptr;
        other.Count = 0;
    }

    int Capacity = 0;
    T* Items = nullptr;
    int Count = 0;
};

template <class T>
using YStaticList = YArray<T>;
template <class T>
using YStaticListWithRelease = YArray<T>;

// Pointers that the list does not own.
template <class T>
class YPointerList : public YArray<T*>
{
public:
    // Removes the first entry holding the pointer; false when none does.
    bool Remove(T* item)
    {
        int index = this->IndexOf(item);
        if (index < 0)
            return false;
        this->RemoveAt(index);
        return true;
    }
};

namespace YItemType
{
enum Enum
{
    None = 0,  // the list does not own its pointers
    Owned = 2, // the list deletes its pointers when they are cleared or removed
};
}

template <class T, YItemType::Enum Kind = YItemType::Owned>
class YList : public YArray<T*>
{
public:
    YList() = default;
    YList(const YList&) = delete;
    YList& operator=(const YList&) = delete;
    YList(YList&& other) noexcept = default;
    YList& operator=(YList&& other) noexcept
    {
        if (this != &other)
        {
            Clear(false, true);
            YArray<T*>::operator=(std::move(other));
        }
        return *this;
    }
    ~YList() { Clear(false, true); }

    // Deletes owned items unless keep is set; frees the block when asked.
    void Clear(bool keep = false, bool freeStorage = true)
    {
        if (!keep && Kind == YItemType::Owned)
            for (T* item : *this)
                delete item;
        this->Forget(freeStorage);
    }
    // Removes one entry (deleting an owned item unless keep is set); throws
    // "Index out of range." for an index outside the list.
    void RemoveAt(int index, bool keep = false, bool fit = false)
    {
        this->CheckIndex(index);
        T* item = (*this)[index];
        this->ForgetAt(index, fit);
        if (!keep && Kind == YItemType::Owned)
            delete item;
    }
    // As RemoveAt, but an index outside the list does nothing.
    void DeleteAt(int index, bool keep = false, bool fit = false)
    {
        if (index >= 0 && index < this->GetCount())
            RemoveAt(index, keep, fit);
    }
    void MoveItem(int from, int to) { this->Move(from, to); }
};
