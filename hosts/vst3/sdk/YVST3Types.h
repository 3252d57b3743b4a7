// Scalar types, result codes and interface identifiers of the VST 3 binary interface as a
// Linux x86_64 host sees them: natural alignment, UTF-16 text, and identifiers stored as the
// plain big-endian bytes of their four 32-bit words (the COM byte order is Windows-only).
#pragma once

#include <cstdint>
#include <cstring>

namespace vst3
{

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;

using char8 = char;
using char16 = char16_t;
using TChar = char16;
using TBool = uint8;
using tresult = int32;
using FIDString = const char8*;
using CString = const char8*;

// A class or interface identifier as it crosses the interface: 16 bytes.
using TUID = char[16];
// A UTF-16 text field of 128 units, terminator included.
using String128 = TChar[128];

using ParamID = uint32;
using ParamValue = double;
using UnitID = int32;
using ProgramListID = int32;
using SpeakerArrangement = uint64;
using Speaker = uint64;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using Sample32 = float;
using Sample64 = double;
using SampleRate = double;
using TSamples = int64;
using TQuarterNotes = double;
using CtrlNumber = int16;
using KnobMode = int32;

// Result codes (non-Windows values).
constexpr tresult kNoInterface = -1;
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
constexpr tresult kInternalError = 4;
constexpr tresult kNotInitialized = 5;
constexpr tresult kOutOfMemory = 6;

constexpr uint32 kMaxInt32u = 0xFFFFFFFFu;
constexpr ParamID kNoParamId = 0xFFFFFFFFu;

// An identifier value, built from the four words in which identifiers are published.
struct Uid
{
    char Bytes[16];
};

constexpr Uid MakeUid(uint32 word1, uint32 word2, uint32 word3, uint32 word4)
{
    const uint32 words[4] = {word1, word2, word3, word4};
    Uid uid{};
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b)
            uid.Bytes[w * 4 + b] = static_cast<char>((words[w] >> (24 - 8 * b)) & 0xFF);
    return uid;
}

inline bool IsSameUid(const char* identifier, const Uid& uid)
{
    return identifier != nullptr && std::memcmp(identifier, uid.Bytes, sizeof uid.Bytes) == 0;
}

} // namespace vst3
