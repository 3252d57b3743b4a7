// The parameter block of a module service call: four tagged values that a caller fills and a
// service reads or answers into. The block owns the objects stored with the kind Object and
// deletes them with itself; pointers and texts stay the caller's.
#pragma once

#include "foundation/core/YObject.h"

#include <cstdint>

struct YServiceValue
{
    enum Kind : std::int32_t
    {
        None = 0,
        Integer = 1, // Number
        Pointer = 2, // Address, not owned
        Text = 3,    // TextBytes: 0-terminated 8-bit text, not owned
        Object = 4,  // Owned: deleted by the block
    };

    std::int32_t ValueKind = None;
    std::int64_t Number = 0;
    void* Address = nullptr;
    const char* TextBytes = nullptr;
    YObject* Owned = nullptr;
};

class YServiceParameters
{
public:
    static constexpr int ValueCount = 4;

    YServiceParameters() = default;
    ~YServiceParameters();
    YServiceParameters(const YServiceParameters&) = delete;
    YServiceParameters& operator=(const YServiceParameters&) = delete;

    // Setters replace the value at index (0 to 3); an object held there before is deleted.
    void SetInteger(int index, std::int64_t number);
    void SetPointer(int index, void* address);
    void SetText(int index, const char* text);
    void SetObject(int index, YObject* object);

    // The value at index; an index outside 0 to 3 throws "Index out of range.".
    const YServiceValue& Get(int index) const;
    // The text at index, or null when the value is not a text.
    const char* GetText(int index) const;

private:
    YServiceValue& Reset(int index);

    YServiceValue Values[ValueCount];
};
