// What a preset manager remembers of its preset file between two reads: whether it existed, its
// size, its modification time and which file it was. Every save replaces the file by a new one,
// so a save by another plug-in instance changes the stamp even within one clock tick.
#pragma once

#include "foundation/text/YString.h"
#include "foundation/time/YDateTime.h"

#include <cstdint>

struct YPresetFileStamp
{
    // The stamp of the file as it is now; a file that cannot be queried counts as missing.
    static YPresetFileStamp Read(const YString& path);

    bool operator==(const YPresetFileStamp& other) const;

    bool Exists = false;
    std::uint64_t Size = 0;
    YDateTime Modification; // 1 January 1980, 00:00 until read
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
};

// -1, 0 or 1 as the first instant lies before, at or after the second (by their microseconds).
int CompareDateTime(const YDateTime& a, const YDateTime& b);
