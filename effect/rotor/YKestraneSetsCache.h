// Laid-out response sets kept on disk, so that a later process reads a model's sets instead of
// laying them out again: one file per data file, model and rate in a folder of the user's, named
// and checked by a key that also names the program's own binary (a build lays sets out its own
// way). A file that is missing, stale, short or damaged is no cache: the sets are made as ever
// and the file written anew. The sets read are those that were written, bit for bit, in memory of
// the process's own: the file may change or go while they are played. Anyone can write a file
// with a matching checksum, so what is read must also be a layout the data file could give.
#pragma once

#include "effect/rotor/YKestraneSharedSets.h"

#include <string>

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
    // old). Failing leaves no file behind and throws nothing.
    static bool Write(const std::string& file, const std::string& key, const YKestraneSharedSets::Sets& sets);

    static constexpr int MaxFiles = 8;
};
