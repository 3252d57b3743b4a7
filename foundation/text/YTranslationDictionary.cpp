/*
 * Stores translations in 256 buckets chosen from text and context. Each bucket is a list sorted by
 * text, then context, without regard to case, so Add and Find can binary-search it. Installing a
 * dictionary points the global translation hook at a function that reads the installed pointer at
 * each call. Every lookup through the hook therefore sees the dictionary installed at that moment.
 */
#include "foundation/text/YTranslationDictionary.h"

#include "foundation/core/YException.h"

#include <memory>

namespace
{

// Read without a lock; written only while the library starts or shuts down.
YTranslationDictionary* InstalledDictionary = nullptr;

YString TranslateWithInstalled(const YString& text, const YString& context)
{
    return TranslateText(InstalledDictionary, text, context);
}

} // namespace

YTranslationDictionary::~YTranslationDictionary()
{
    Count = 0;
    for (auto& bucket : Buckets)
        bucket.Clear(false, true);
    DeleteAttached();
}

int YTranslationDictionary::EntryOrder::operator()(const Entry* entry, const Key& key) const
{
    int order = YString::CompareNoCase(entry->Text, key.Text);
    return order != 0 ? order : YString::CompareNoCase(entry->Context, key.Context);
}

int YTranslationDictionary::GetBucket(const YString& text, const YString& context)
{
    // Add and Find use this same choice, so a pair is looked for in the bucket it was added to.
    return static_cast<int>((text.GetHashNoCase() ^ context.GetHashNoCase()) & 255);
}

void YTranslationDictionary::Add(const YString& text, const YString& context, const YString& translation)
{
    auto& bucket = Buckets[GetBucket(text, context)];
    Key key{text, context};
    int found = bucket.BinarySearch(0, bucket.GetCount() - 1, key, EntryOrder());
    // An existing pair keeps its entry and the count stays the same; only the translation text is
    // assigned anew.
    if (found >= 0)
    {
        bucket[found]->Translation = translation;
        return;
    }
    // The unique_ptr frees the entry if finding the index or inserting throws. release hands the
    // entry to the bucket only after InsertAt has stored it.
    auto entry = std::make_unique<Entry>(Entry{text, context, translation});
    int index = YArraySort::SortedInsertIndex(bucket.GetItems(), bucket.GetCount(), key, EntryOrder());
    bucket.InsertAt(index, entry.get());
    entry.release();
    Count++;
}

const YString* YTranslationDictionary::Find(const YString& text, const YString& context) const
{
    const auto& bucket = Buckets[GetBucket(text, context)];
    int found = bucket.BinarySearch(0, bucket.GetCount() - 1, Key{text, context}, EntryOrder());
    return found >= 0 ? &bucket[found]->Translation : nullptr;
}

void YTranslationDictionary::Attach(YObject* object, YItemType::Enum kind)
{
    // Attaching the object that is already attached only changes its kind and never deletes it.
    if (object == Attached)
    {
        AttachedKind = kind;
        return;
    }
    DeleteAttached();
    Attached = object;
    AttachedKind = kind;
}

void YTranslationDictionary::DeleteAttached()
{
    // An object attached with any kind other than Owned is only forgotten, never deleted.
    if (AttachedKind == YItemType::Owned)
        delete Attached;
    Attached = nullptr;
    AttachedKind = YItemType::None;
}

YString TranslateText(const YTranslationDictionary* dictionary, const YString& text, const YString& context)
{
    if (dictionary == nullptr)
        return text;
    const YString* translation = dictionary->Find(text, context);
    return translation != nullptr ? *translation : text;
}

YTranslationDictionary* GetTranslationDictionary()
{
    return InstalledDictionary;
}

void SetTranslationDictionary(YTranslationDictionary* dictionary)
{
    InstalledDictionary = dictionary;
    YTranslationHook = dictionary != nullptr ? TranslateWithInstalled : nullptr;
}

void DeleteTranslationDictionary()
{
    YTranslationDictionary* dictionary = InstalledDictionary;
    // Uninstalling first means the hook no longer reaches the dictionary by the time it is
    // deleted. With nothing installed, dictionary is null and the delete does nothing.
    SetTranslationDictionary(nullptr);
    delete dictionary;
}
