// YCategorizer: a catalogue of saved setting files in one folder, each tagged with values of up to
// 16 categories and with author information, and the index file "cache.dat" that lists them. The
// owner fills the categories, folder, key and version; items come in through SaveItem. Item files
// and the cache are replaced only when completely written; a failed save leaves the previous
// files and the catalogue as they were and reaches the caller as a YException.
#pragma once

#include "foundation/text/YString.h"
#include "foundation/text/YStringList.h"
#include "gui/dialogs/YFileFilter.h"

#include <cstdint>
#include <vector>

class YXmlItem;

struct YCategorizerItemInfo
{
    YString Author;
    YString WWW;
    YString EMail;
    YString Info;

    // Field by field without regard to case; the first difference decides.
    int Compare(const YCategorizerItemInfo& other) const;
};

// The masks of one entry: one per category, then a value the categorizer only copies.
struct YCategorizerMasks
{
    static constexpr int CategoryCount = 16;
    uint64_t Masks[CategoryCount] = {};
    double Extra = 0.5;
};

class YCategorizer
{
public:
    struct Category
    {
        YString Name;
        YStringList ValueNames;
        YStringList ValueKeys;
        bool MultiSelection = false;
        // 0 exact, 1 exact when anything is chosen, 2 all chosen values present; others do not
        // filter.
        int32_t FilterKind = 0;
    };

    struct Item
    {
        YString Name;
        YCategorizerMasks Masks;
        bool Matched = false;
    };

    // At most 16; a further one throws.
    void AddCategory(const Category& category);
    const std::vector<Category>& GetCategories() const { return Categories; }
    const std::vector<Item>& GetItems() const { return Items; }
    std::vector<YFileFilter>& GetFileFilters() { return FileFilters; }
    void SetFolder(const YString& folder) { Folder = folder; }
    const YString& GetFolder() const { return Folder; }
    void SetKey(const YString& key) { Key = key; }
    void SetVersion(const YString& version) { Version = version; }
    // The item's index in the sorted list, or -1.
    int FindItem(const YString& name) const;

    YString GetPath(const YString& name) const;
    YString GetCachePath() const;

    void StoreCategoryState(const YCategorizerMasks& masks, YXmlItem& element) const;
    void LoadCategoryState(YCategorizerMasks& masks, YXmlItem& element) const;
    static void StoreCategoryItemInfo(const YCategorizerItemInfo& info, YXmlItem& element);
    static void LoadCategoryItemInfo(YCategorizerItemInfo& info, YXmlItem& element);

    // Reads an item file, enciphered and compressed, or compressed, or plain XML.
    void LoadItemFile(const YString& name, YXmlItem& element) const;
    // Stores masks and information into the element, writes the item file (enciphered when a
    // key is set) and the cache. The file and the list change only when the file was written;
    // a failure throws and leaves both as they were.
    void SaveItem(const YString& name, const YCategorizerMasks& masks, const YCategorizerItemInfo& info,
                  YXmlItem& element);
    // Reads the list back from "cache.dat", leaving out the items whose files are gone; without
    // a readable cache the list is empty.
    void LoadCache();
    // Writes "cache.dat": root "Cache" with "Version" and one "Item" per item ("Name", "Time",
    // "C0".. the masks as signed decimals). Throws when it could not be written.
    void SaveCache() const;
    // Sets every item's matched flag by the chosen masks.
    void Filter(const YCategorizerMasks& chosen);

private:
    std::vector<Category> Categories;
    std::vector<Item> Items;
    std::vector<YFileFilter> FileFilters;
    YString Folder;
    YString Key;
    YString Version;
};
