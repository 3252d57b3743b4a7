// Laid-out response sets kept on disk, so that a later process reads a model's sets instead of
// laying them out again: one file per data file, model and rate in a folder of the user's, named
// and checked by a key that also names the program's own binary (a build lays sets out its own
// way). A file that is missing, stale, short or damaged is no cache: the sets are made as ever
// and the file written anew. The sets read are those that were written, bit for bit, in memory of
// the process's own: the file may change or go while they are played. Anyone can write a file
// with a matching checksum, so what is read must also be a layout the data file could give.
#pragma once

#include "effect/rotor/YKestraneSharedSets.h"

#include <cstddef>
#include <string>
#include <vector>

class YKestraneSetsCache
{
public:
    // The key of the sets of the data file at path (its identity as stat tells it), model and
    // rate, and of the binary that holds this code.
    static std::string MakeKey(const std::string& path, int model, double rate);
    // The cache file of key in folder.
    static std::string GetFileName(const std::string& folder, const std::string& key);
    // Fills new sets from the file when it is a regular file (not a link) that holds sets of
    // key, complete, undamaged and within the limits of a layout (YKestraneIRSet::
    // IsLayoutWithinLimits); false otherwise, when the sets may be partly filled and are to be
    // dropped. Throws nothing.
    static bool Read(const std::string& file, const std::string& key, YKestraneSharedSets::Sets& sets);
    // Writes the sets under key: to a new file renamed over file when complete, in a folder made
    // when missing. The oldest files go while the folder holds more than MaxFiles, and so do
    // temporaries that writers which ended before they were done left (unlocked and a minute
    // old), at most MaxStaleRemoved of them per write so that a folder full of them does not
    // hold up the render that writes. Failing leaves no file behind and throws nothing.
    static bool Write(const std::string& file, const std::string& key, const YKestraneSharedSets::Sets& sets);

    // Removes up to limit temporaries that writers which ended before they were done left in
    // the folder (unlocked, and a minute old or dated more than a minute ahead of the clock),
    // opening no more than four times limit old ones to tell; answers how many went. Throws
    // nothing.
    static int RemoveStaleTemporaries(const std::string& folder, int limit);

    static constexpr int MaxFiles = 8;
    static constexpr int MaxStaleRemoved = 16;
    // Removed when a process first uses the cache (YKestraneSharedSets), so that a folder whose
    // sets are all cached, which no write tidies, empties over a number of starts.
    static constexpr int MaxStaleRemovedAtStart = 256;

    // The model names (UTF-8) of a data file, kept as the sets are so that a later process need
    // not open the data file to list its models: in files of their own ("Names-"), of which the
    // folder keeps the newest MaxNamesFiles. The key of the data file at path and of the binary;
    // empty when stat cannot tell the data file.
    static std::string MakeNamesKey(const std::string& path);
    static std::string GetNamesFileName(const std::string& folder, const std::string& key);
    // Fills names from the file when it is a regular file (not a link) that holds names of key,
    // complete, undamaged, at most MaxNames of at most MaxNameBytes each, none with a zero byte;
    // false otherwise, names unchanged. Throws nothing.
    static bool ReadNames(const std::string& file, const std::string& key, std::vector<std::string>& names);
    // Writes the names under key as Write writes sets; names beyond those limits are not written.
    static bool WriteNames(const std::string& file, const std::string& key, const std::vector<std::string>& names);

    static constexpr int MaxNames = 1000;
    static constexpr std::size_t MaxNameBytes = 4096;
    static constexpr int MaxNamesFiles = 4;
};
