// A fixed table of N values attached under 32-bit tags (four-character codes). An item holds a
// number or an object; an object of kind Owned belongs to the item and is deleted when the item
// is released or the set destroyed.
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YObject.h"

#include <cstdint>

// The tag of a four-character code, first character in the highest byte: YMakeTag("bmp ").
constexpr std::uint32_t YMakeTag(const char (&code)[5])
{
    return (std::uint32_t(static_cast<unsigned char>(code[0])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(code[1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(code[2])) << 8) |
           std::uint32_t(static_cast<unsigned char>(code[3]));
}

// One tagged value: kind 0 empty or a number, kind Owned (2) an object the slot deletes.
class YTagBase
{
public:
    YTagBase() = default;
    YTagBase(const YTagBase&) = delete;
    YTagBase& operator=(const YTagBase&) = delete;
    ~YTagBase() { Release(); }

    int GetKind() const { return Kind; }
    std::int64_t GetValue() const { return Value; }
    YObject* GetObject() const { return Object; }

    void SetValue(std::int64_t value)
    {
        Release();
        Value = value;
    }
    // Holds the object; owned ones are deleted by Release.
    void SetObject(YObject* object, bool owned)
    {
        Release();
        Object = object;
        Kind = owned ? YItemType::Owned : YItemType::None;
    }
    // Deletes an owned object; the slot ends empty (kind 0, value 0).
    void Release()
    {
        if (Kind == YItemType::Owned)
            delete Object;
        Kind = YItemType::None;
        Value = 0;
    }

private:
    int Kind = YItemType::None;
    union
    {
        std::int64_t Value = 0;
        YObject* Object;
    };
};

template <int N>
class YTagSet
{
public:
    static constexpr std::uint32_t FreeTag = 0xFFFFFFFFu;

    YTagSet()
    {
        for (auto& tag : Tags)
            tag = FreeTag;
    }
    YTagSet(const YTagSet&) = delete;
    YTagSet& operator=(const YTagSet&) = delete;

    // Index of the item with the tag, or -1.
    int Find(std::uint32_t tag) const
    {
        for (int i = 0; i < N; i++)
            if (Tags[i] == tag)
                return i;
        return -1;
    }
    bool Contains(std::uint32_t tag) const { return Find(tag) >= 0; }
    // The object attached under the tag, or null.
    YObject* GetObject(std::uint32_t tag) const
    {
        int index = Find(tag);
        return index < 0 ? nullptr : Values[index].GetObject();
    }
    // The number attached under the tag, or fallback.
    std::int64_t GetValue(std::uint32_t tag, std::int64_t fallback = 0) const
    {
        int index = Find(tag);
        return index < 0 ? fallback : Values[index].GetValue();
    }
    // Attaches an object under the tag (replacing and releasing what the tag held, else in the
    // first free item). False when the set is full: the caller keeps the object then.
    bool SetObject(std::uint32_t tag, YObject* object, bool owned)
    {
        int index = Slot(tag);
        if (index < 0)
            return false;
        Values[index].SetObject(object, owned);
        return true;
    }
    bool SetValue(std::uint32_t tag, std::int64_t value)
    {
        int index = Slot(tag);
        if (index < 0)
            return false;
        Values[index].SetValue(value);
        return true;
    }
    // Frees the item with the tag (deleting an owned object); false when none has it.
    bool Release(std::uint32_t tag)
    {
        int index = Find(tag);
        if (index < 0)
            return false;
        Values[index].Release();
        Tags[index] = FreeTag;
        return true;
    }
    void ReleaseAll()
    {
        for (int i = 0; i < N; i++)
        {
            Values[i].Release();
            Tags[i] = FreeTag;
        }
    }

private:
    int Slot(std::uint32_t tag)
    {
        if (tag == FreeTag)
            return -1;
        int index = Find(tag);
        if (index < 0)
        {
            index = Find(FreeTag);
            if (index >= 0)
                Tags[index] = tag;
        }
        return index;
    }

    std::uint32_t Tags[N];
    YTagBase Values[N];
};
