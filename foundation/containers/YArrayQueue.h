// Array-backed first-in first-out queue of samples, also used as a delay line: the queued
// samples are the first count entries of the storage, oldest first. The storage grows to the
// largest count needed and never shrinks; Reserve it during set-up so that the audio thread
// does not allocate. Owned by one object and used on its thread.
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YObject.h"

#include <cstring>

template <class T>
class YArrayQueue : public YObject
{
public:
    int GetCount() const { return Count; }
    const T* GetData() const { return Storage.GetItems(); }

    // Makes room for count samples without changing the queue.
    void Reserve(int count) { Storage.Reserve(count); }
    void Clear() { Count = 0; }

    // Appends n samples.
    void Push(const T* samples, int n)
    {
        if (n <= 0)
            return;
        MakeRoom(n);
        std::memmove(Storage.GetItems() + Count, samples, sizeof(T) * n);
        Count += n;
    }
    // Appends n copies of the value.
    void PushRepeated(const T& value, int n)
    {
        if (n <= 0)
            return;
        MakeRoom(n);
        T* items = Storage.GetItems();
        for (int i = 0; i < n; i++)
            items[Count + i] = value;
        Count += n;
    }
    // Copies the n oldest samples out and removes them; throws "Not enough data in the queue."
    // when fewer are held.
    void Pop(T* destination, int n)
    {
        if (n <= 0)
            return;
        if (n > Count)
            throw YException("Not enough data in the queue.");
        std::memmove(destination, Storage.GetItems(), sizeof(T) * n);
        DropFront(n);
    }
    // Removes the min(n, count) oldest samples.
    void DropFront(int n)
    {
        if (n > Count)
            n = Count;
        if (n <= 0)
            return;
        T* items = Storage.GetItems();
        std::memmove(items, items + n, sizeof(T) * (Count - n));
        Count -= n;
    }
    // Appends copies of the value up to n samples, or drops the oldest down to n.
    void SetCount(const T& value, int n)
    {
        if (n < 0)
            n = 0;
        if (n > Count)
            PushRepeated(value, n - Count);
        else
            DropFront(Count - n);
    }
    // Output = input delayed by the number of samples held; a plain copy when none are held.
    void Delay(T* output, const T* input, int n)
    {
        if (Count > 0)
        {
            Push(input, n);
            Pop(output, n);
        }
        else if (output != input && n > 0)
        {
            std::memmove(output, input, sizeof(T) * n);
        }
    }

private:
    void MakeRoom(int n)
    {
        if (Storage.GetCount() < Count + n)
            Storage.SetCount(Count + n);
    }

    YArray<T> Storage; // count = the samples the storage can hold
    int Count = 0;
};
