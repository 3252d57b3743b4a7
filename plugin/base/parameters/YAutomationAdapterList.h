// The plug-in's automation adapters in host order and the numbering of their sub-parameters:
// permanent adapters before temporary ones, ascending order keys, registration order kept; each
// adapter's FirstIndex is the host index of its first sub-parameter. Also the adapters whose
// editor controls wait for a refresh. The list is changed only under the plug-in's three locks;
// the refresh queue guards itself (its lock also guards the removal of temporary adapters).
// Adapter: a type with Count, FirstIndex, OrderKey, Owned and Temporary (the plug-in's
// automation adapter).
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YException.h"
#include "foundation/threads/YLock.h"
#include "foundation/threads/YLockGuard.h"

#include <algorithm>
#include <cstdint>
#include <utility>

template <class Adapter>
class YAutomationAdapterList
{
public:
    YAutomationAdapterList() = default;
    YAutomationAdapterList(const YAutomationAdapterList&) = delete;
    YAutomationAdapterList& operator=(const YAutomationAdapterList&) = delete;

    int GetCount() const { return Adapters.GetCount(); }
    Adapter* operator[](int position) const { return Adapters[position]; }
    // The adapter at a position; null outside the list.
    Adapter* At(int position) const
    {
        return position >= 0 && position < Adapters.GetCount() ? Adapters[position] : nullptr;
    }
    auto begin() const { return Adapters.begin(); }
    auto end() const { return Adapters.end(); }

    // Sub-parameters of all adapters, and of the permanent ones (those the host knows).
    int32_t GetSubParameterCount() const { return SubParameterCount; }
    int32_t GetParameterCount() const { return ParameterCount; }

    // Appends an adapter (null is ignored); it takes its place at the next Number. The refresh
    // queue grows with the list, so that queueing never allocates (the audio thread queues).
    void Add(Adapter* adapter)
    {
        if (!adapter)
            return;
        Adapters.Append(adapter);
        YLockGuard guard(EditorUpdateLock);
        EditorUpdateList.Reserve(Adapters.GetCount());
    }

    // The adapter that owns a host index; throws "Undefined automation adapter." without any.
    Adapter* Find(int index) const
    {
        // Adapters of one sub-parameter each lead the list (the effect's own): the index is
        // often its adapter's position, found inline where the first adapter starts before it.
        if (index > 0 && index < Adapters.GetCount() - 1 && Adapters[0]->FirstIndex < index &&
            Adapters[index]->FirstIndex == index && Adapters[index + 1]->FirstIndex > index)
            return Adapters[index];
        return Search(index);
    }

private:
    // Find for the rest: the first or last adapter, else a binary search.
    Adapter* Search(int index) const
    {
        const int count = Adapters.GetCount();
        if (count == 0)
            throw YException(YString("Undefined automation adapter."));
        if (count == 1 || Adapters[0]->FirstIndex >= index)
            return Adapters[0];
        if (Adapters[count - 1]->FirstIndex <= index)
            return Adapters[count - 1];
        // The adapter with the largest first index not above the index.
        int low = 0, high = count - 1;
        while (low < high)
        {
            const int middle = (low + high + 1) / 2;
            const int first = Adapters[middle]->FirstIndex;
            if (first == index)
                return Adapters[middle];
            if (first < index)
                low = middle;
            else
                high = middle - 1;
        }
        return Adapters[low];
    }

public:
    // Orders the adapters (order keys below minimumOrderKey are raised to it) and numbers their
    // sub-parameters.
    void Number(int32_t minimumOrderKey)
    {
        for (Adapter* adapter : Adapters)
            adapter->OrderKey = std::max(adapter->OrderKey, minimumOrderKey);
        Adapters.ShakerSort(
            [](Adapter* a, Adapter* b)
            {
                if (a->Temporary != b->Temporary)
                    return a->Temporary ? 1 : -1;
                return a->OrderKey < b->OrderKey ? -1 : (a->OrderKey > b->OrderKey ? 1 : 0);
            });
        int sum = 0, permanent = 0;
        for (Adapter* adapter : Adapters)
        {
            adapter->FirstIndex = sum;
            sum += adapter->Count;
            if (!adapter->Temporary)
                permanent += adapter->Count;
        }
        SubParameterCount = sum;
        ParameterCount = permanent;
    }

    // Removes every adapter, last to first, deleting the owned ones.
    void ReleaseAll()
    {
        for (int i = Adapters.GetCount() - 1; i >= 0; --i)
            if (Adapters[i]->Owned)
                delete Adapters[i];
        Adapters.Clear(true);
    }

    // Removes the temporary adapters, last to first, deleting the owned ones; the refresh queue
    // is emptied first, as it may name them.
    void RemoveTemporary()
    {
        YLockGuard guard(EditorUpdateLock);
        EditorUpdateList.Clear(false);
        for (int i = Adapters.GetCount() - 1; i >= 0; --i)
        {
            Adapter* adapter = Adapters[i];
            if (!adapter->Temporary)
                continue;
            Adapters.RemoveAt(i, true);
            if (adapter->Owned)
                delete adapter;
        }
    }

    // Queues an adapter's editor controls for a refresh, once (any thread).
    void QueueEditorUpdate(Adapter* adapter)
    {
        YLockGuard guard(EditorUpdateLock);
        if (EditorUpdateList.IndexOf(adapter) < 0)
            EditorUpdateList.Append(adapter);
    }
    // Moves the queued adapters into pending and empties the queue, which keeps its room (any
    // thread).
    void TakeEditorUpdates(YArray<Adapter*>& pending)
    {
        YLockGuard guard(EditorUpdateLock);
        pending.Clear(false);
        for (Adapter* adapter : EditorUpdateList)
            pending.Append(adapter);
        EditorUpdateList.Clear(false);
    }
    // How many adapters wait for a refresh (any thread).
    int GetEditorUpdateCount()
    {
        YLockGuard guard(EditorUpdateLock);
        return EditorUpdateList.GetCount();
    }

private:
    YPointerList<Adapter> Adapters;
    int32_t SubParameterCount = 0;
    int32_t ParameterCount = 0;
    // Adapters whose editor controls must be refreshed, no duplicates; guarded by EditorUpdateLock.
    YArray<Adapter*> EditorUpdateList;
    YLock EditorUpdateLock;
};
