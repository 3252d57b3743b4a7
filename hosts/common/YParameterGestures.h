// The host's change gestures of the parameters the plug-in reports itself: a gesture begins with
// the first report of a parameter and ends once that parameter has gone a second of samples
// without a report. Reports come from any thread; the audio thread counts the samples and only
// tries the lock, so a busy list waits for the next block.
#pragma once

#include "foundation/threads/YLock.h"
#include "foundation/threads/YLockGuard.h"

#include <algorithm>
#include <vector>

class YParameterGestures
{
public:
    // Room for count parameters, so that reports never allocate.
    void Reserve(int count) { Touched.reserve(size_t(std::max(count, 0))); }

    // A report of the parameter: true when its gesture begins now (any thread).
    bool Touch(int index, int samples)
    {
        YLockGuard guard(Lock);
        auto found = std::find_if(Touched.begin(), Touched.end(), [&](const Gesture& g) { return g.Index == index; });
        if (found != Touched.end())
        {
            found->SamplesLeft = samples;
            return false;
        }
        Touched.push_back({index, samples});
        return true;
    }

    // After a block of frames (audio thread): end(index) for every gesture that ends.
    template <class F>
    void Advance(int frames, F end)
    {
        if (Lock.Lock(0) != 0)
            return;
        for (size_t i = 0; i < Touched.size();)
        {
            Touched[i].SamplesLeft -= frames;
            if (Touched[i].SamplesLeft <= 0)
            {
                end(Touched[i].Index);
                Touched.erase(Touched.begin() + std::ptrdiff_t(i));
            }
            else
                ++i;
        }
        Lock.Unlock();
    }

    // Ends every gesture (any thread but the audio thread).
    template <class F>
    void EndAll(F end)
    {
        YLockGuard guard(Lock);
        for (const Gesture& g : Touched)
            end(g.Index);
        Touched.clear();
    }

private:
    struct Gesture
    {
        int Index = 0;
        int SamplesLeft = 0;
    };
    YLock Lock;
    std::vector<Gesture> Touched; // guarded by Lock
};
