// The four impulse-response sets of one rotor model at one processing rate (horn and bass rotor
// at the left and the right microphone), laid out for the frame-group rotor. Immutable once
// made, they are shared by every instance of the process that plays that model of that data
// file at that rate: the first one to ask reads them, the others take the same sets, and the
// last one to let go of them frees them. Reading happens on the caller's thread (the main
// thread or a worker, never the audio thread); a caller that asks while another reads the same
// sets waits for that reading.
#pragma once

#include "effect/rotor/YKestraneIRSet.h"
#include "foundation/text/YString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class YLargeResourceLibrary;

class YKestraneSharedSets
{
public:
    static constexpr int SetCount = 4;

    // The sets of one model at one rate. Nothing changes them once they are handed out.
    struct Sets
    {
        YKestraneIRSet Items[SetCount];
        ~Sets();
    };
    using Handle = std::shared_ptr<const Sets>;
    // Fills sets for the model at the rate (read from the data file); throws YException when it
    // cannot.
    using Reader = std::function<void(Sets& sets)>;

    // The sets of model at rate from the data file at path: those another instance holds, else
    // new ones that read fills. The file is told apart by its path and, where it can be read, its
    // device, inode, size and modification time, so a file written anew is read anew. The rate
    // counts exactly, as the responses' level depends on it. A failing reader's YException
    // propagates and nothing is kept.
    // With the cache on (SetCacheFolder), sets laid out by an earlier process are read from the
    // cache instead, and sets read are written to it.
    static Handle Acquire(const YString& path, int model, double rate, const Reader& read);
    // Keeps laid-out sets in the folder that folder names (YKestraneSetsCache), asked at each
    // Acquire that reads sets and each GetModelNames that reads names; nowhere while it is null or
    // names none (as at the start). The first of them after this call also removes stale
    // temporaries of earlier processes from the folder (YKestraneSetsCache::
    // RemoveStaleTemporaries, at most MaxStaleRemovedAtStart).
    static void SetCacheFolder(std::string (*folder)());
    // The model names (UTF-8) of the data file at path, told apart as Acquire does: those read
    // for an earlier caller, else those read answers, kept for the next ones unless it throws
    // (its YException propagates). The reading happens under the table's lock. With the cache on,
    // names an earlier process read for the same file are taken instead (YKestraneSetsCache::
    // ReadNames), and names read are written to it.
    using NameReader = std::function<std::vector<std::string>()>;
    static std::vector<std::string> GetModelNames(const YString& path, const NameReader& read);
    // Whether sets of that model at that rate from that file are alive in the process.
    static bool IsShared(const YString& path, int model, double rate);
    // Reads the sets named prefix + names[s] (for example "1" + "HL") from the data file for the
    // rate and lays them out; the sets whose bit is set in splineSets (bit s for set s) get spline
    // frames too (YKestraneIRSet::PrepareSplineFrames). Where the machine has more than one core
    // and the file can be read by several threads (YLargeResourceLibrary::CanOpenSeparately), the
    // sets are read and laid out on threads of their own, else one after the other. Throws the
    // YException of the first set that cannot be read or laid out, once every thread has ended.
    static void ReadSets(YLargeResourceLibrary& dataFile, const YString& prefix, const char* const (&names)[SetCount],
                         double rate, Sets& sets, unsigned splineSets = 0);
    // As ReadSets, all on the caller's thread: each set gives its responses' storage to the next
    // once its layout is made.
    static void ReadSetsInTurn(YLargeResourceLibrary& dataFile, const YString& prefix,
                               const char* const (&names)[SetCount], double rate, Sets& sets, unsigned splineSets = 0);
};
