// The family's sort and search kernels over a range of elements: the hybrid quick/selection
// sort, the binary search, the sorted-insert position and the bidirectional bubble sort.
// Comparisons are callables answering < 0, 0 or > 0.
#pragma once

#include <utility>
#include <vector>

namespace YArraySort
{

// Selection sort of [first, last]: the largest of [first, j] (the first of equal maxima) goes to j.
template <class T, class Cmp>
void SelectionSort(T* items, int first, int last, Cmp& cmp)
{
    for (int j = last; j > first; j--)
    {
        int largest = first;
        for (int k = first + 1; k <= j; k++)
            if (cmp(items[k], items[largest]) > 0)
                largest = k;
        if (largest != j)
            std::swap(items[largest], items[j]);
    }
}

// Partitions [lo, hi] around a median-of-three pivot into [lo, leftEnd] and [rightStart, hi];
// elements equal to the pivot next to it belong to neither range.
template <class T, class Cmp>
void Partition(T* items, int lo, int hi, Cmp& cmp, int& leftEnd, int& rightStart)
{
    // Step 1: median of three; the pivot is tracked by position.
    if (cmp(items[lo], items[hi]) > 0)
        std::swap(items[lo], items[hi]);
    int p = lo + (hi - lo) / 2;
    if (cmp(items[lo], items[p]) > 0)
        std::swap(items[lo], items[p]);
    if (cmp(items[p], items[hi]) > 0)
        std::swap(items[p], items[hi]);

    // Step 2: move greater elements right and smaller or equal ones left.
    int i = lo;
    int j = hi;
    int t;
    for (;;)
    {
        if (i < p)
        {
            i++;
            while (i < p && cmp(items[i], items[p]) <= 0)
                i++;
        }
        if (i >= p)
        {
            int k = i;
            while (k < hi && cmp(items[k + 1], items[p]) <= 0)
                k++;
            i = k + 1;
        }
        t = j - 1;
        while (t > p && cmp(items[t], items[p]) > 0)
            t--;
        if (t < i)
            break;
        std::swap(items[i], items[t]);
        j = t;
        if (t == p)
            p = i;
    }

    // Step 3: the left range ends before the run of pivot-equal elements around the pivot.
    int c = t;
    if (t < p)
    {
        while (c > lo && cmp(items[c], items[p]) == 0)
            c--;
    }
    else
    {
        while (c > p && cmp(items[c], items[p]) == 0)
            c--;
        if (c == p)
        {
            c = p - 1;
            while (c > lo && cmp(items[c], items[p]) == 0)
                c--;
        }
    }
    leftEnd = c;
    rightStart = i;
}

// Recursive sort for ranges below the stack threshold.
template <class T, class Cmp>
void SortRecursive(T* items, int first, int last, Cmp& cmp)
{
    if (last - first + 1 <= 7)
    {
        SelectionSort(items, first, last, cmp);
        return;
    }
    int leftEnd;
    int rightStart;
    Partition(items, first, last, cmp, leftEnd, rightStart);
    if (leftEnd > first)
        SortRecursive(items, first, leftEnd, cmp);
    if (rightStart < last)
        SortRecursive(items, rightStart, last, cmp);
}

// Sorts [first, last] in place (not stable). Ranges of 1024 elements and more are kept on an
// explicit stack so that only smaller ranges recurse.
template <class T, class Cmp>
void Sort(T* items, int first, int last, Cmp cmp)
{
    if (last - first + 1 <= 7)
    {
        if (last > first)
            SelectionSort(items, first, last, cmp);
        return;
    }
    std::vector<std::pair<int, int>> stack;
    for (;;)
    {
        if (last - first >= 1024)
        {
            int leftEnd;
            int rightStart;
            Partition(items, first, last, cmp, leftEnd, rightStart);
            if (leftEnd > first)
                stack.emplace_back(first, leftEnd);
            if (rightStart < last)
                stack.emplace_back(rightStart, last);
        }
        else if (last > first)
        {
            SortRecursive(items, first, last, cmp);
        }
        if (stack.empty())
            return;
        first = stack.back().first;
        last = stack.back().second;
        stack.pop_back();
    }
}

// Binary search of a sorted range [first, last]; cmp(element, key). Index or -1.
template <class T, class K, class Cmp>
int BinarySearch(const T* items, int first, int last, const K& key, Cmp cmp)
{
    int d = last - first;
    if (d < 0)
        return -1;
    while (last >= first)
    {
        if (d == 0)
            return cmp(items[first], key) == 0 ? first : -1;
        int mid = first + d / 2;
        int c = cmp(items[mid], key);
        if (c == 0)
            return mid;
        if (c > 0)
            last = mid - 1;
        else
            first = mid + 1;
        d = last - first;
    }
    return -1;
}

// The index in front of the first element that compares greater than or equal to the new one
// (so a new element goes in front of its equals), or count.
template <class T, class K, class Cmp>
int SortedInsertIndex(const T* items, int count, const K& element, Cmp cmp)
{
    for (int i = 0; i < count; i++)
        if (cmp(items[i], element) >= 0)
            return i;
    return count;
}

// Bidirectional bubble sort of [0, count - 1].
template <class T, class Cmp>
void ShakerSort(T* items, int count, Cmp cmp)
{
    for (;;)
    {
        bool swapped = false;
        for (int i = 0; i + 1 < count; i++)
        {
            if (cmp(items[i], items[i + 1]) > 0)
            {
                std::swap(items[i], items[i + 1]);
                swapped = true;
            }
        }
        if (!swapped)
            return;
        swapped = false;
        for (int i = count - 2; i >= 0; i--)
        {
            if (cmp(items[i], items[i + 1]) > 0)
            {
                std::swap(items[i], items[i + 1]);
                swapped = true;
            }
        }
        if (!swapped)
            return;
    }
}

} // namespace YArraySort
