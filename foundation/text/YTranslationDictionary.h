// Translations of user-visible message patterns, looked up by (text, context) without regard to
// ASCII case and accents. One dictionary may be installed process-wide; the library installs
// none itself, so messages are shown as written unless a host installs one.
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YObject.h"
#include "foundation/text/YString.h"

class YTranslationDictionary
{
public:
    static constexpr int BucketCount = 256;

    YTranslationDictionary() = default;
    YTranslationDictionary(const YTranslationDictionary&) = delete;
    YTranslationDictionary& operator=(const YTranslationDictionary&) = delete;
    // Deletes every entry and an owned attached object.
    ~YTranslationDictionary();

    // Sets the translation of (text, context), replacing an earlier one of the same pair; keeps
    // the pair's bucket sorted by text, then context.
    void Add(const YString& text, const YString& context, const YString& translation);
    // Attaches an object that travels with the dictionary (deleted with it when kind is Owned);
    // an earlier owned object is deleted.
    void Attach(YObject* object, YItemType::Enum kind);
    // The translation of (text, context), or null when there is none.
    const YString* Find(const YString& text, const YString& context) const;

    int GetCount() const { return Count; }
    // The bucket of a pair: the XOR of the two no-case hashes, low 8 bits.
    static int GetBucket(const YString& text, const YString& context);

private:
    struct Entry
    {
        YString Text;
        YString Context;
        YString Translation;
    };
    struct Key
    {
        const YString& Text;
        const YString& Context;
    };
    struct EntryOrder
    {
        int operator()(const Entry* entry, const Key& key) const;
    };

    void DeleteAttached();

    YList<Entry, YItemType::Owned> Buckets[BucketCount];
    int Count = 0;
    YItemType::Enum AttachedKind = YItemType::None;
    YObject* Attached = nullptr;
};

// The translation of the pair in the dictionary, or the text itself when the dictionary is null
// or holds no such pair.
YString TranslateText(const YTranslationDictionary* dictionary, const YString& text, const YString& context);

// The installed dictionary, or null (the state at library start).
YTranslationDictionary* GetTranslationDictionary();
// Installs a dictionary (null removes it) and points YTranslationHook at it, so that
// YTranslateMessage looks message patterns up in it. Call only while the library starts or shuts down; the caller keeps ownership until
// DeleteTranslationDictionary.
void SetTranslationDictionary(YTranslationDictionary* dictionary);
// Deletes the installed dictionary and removes it (module shutdown).
void DeleteTranslationDictionary();
