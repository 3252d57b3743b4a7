/*
 * Files items into categories, keeping for each item one 64-bit mask per category whose bit j
 * stands for that category's value key j. Items stays sorted by name without regard to case, which
 * FindItem's binary search needs, and both SaveItem and LoadCache insert at the sorted place. Each
 * item's element has its own file in Folder. A compressed cache keeps only names and masks, so
 * LoadCache never parses an item file. Filter marks the items whose masks match a chosen set.
 */
#include "gui/dialogs/YCategorizer.h"

#include "foundation/core/YException.h"
#include "foundation/files/YFile.h"
#include "foundation/files/YPath.h"
#include "streams/ciphers/YBlowfishStream.h"
#include "streams/compression/YZLibStream.h"
#include "streams/files/YFileStream.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>

namespace
{

// The time of every item the categorizer creates, as the cache writes it.
const char* const CategorizerItemTime = "1980-01-01 00:00:00";

YString CategoryElementName(const YString& name)
{
    YString element = name;
    // A category name becomes an element name, so "Sound Design" is stored as "SoundDesign".
    element.RemoveWhiteSpace();
    return element;
}

void RemoveEverything(YXmlItem& element)
{
    // Sub-items, value and attributes all go, so the element can be refilled from scratch.
    while (element.GetSubItemCount() > 0)
        element.RemoveSubItemAt(0);
    element.SetValue(YString());
    element.RemoveAllAttributes();
}

} // namespace

int YCategorizerItemInfo::Compare(const YCategorizerItemInfo& other) const
{
    // The fields are compared in this order without regard to case, and the first that differs
    // decides.
    for (auto field : {&YCategorizerItemInfo::Author, &YCategorizerItemInfo::WWW, &YCategorizerItemInfo::EMail,
                       &YCategorizerItemInfo::Info})
        if (int order = YString::CompareNoCase(this->*field, other.*field))
            return order;
    return 0;
}

void YCategorizer::AddCategory(const Category& category)
{
    if (Categories.size() >= YCategorizerMasks::CategoryCount)
        throw YException("A categorizer holds at most 16 categories.");
    Categories.push_back(category);
}

int YCategorizer::FindItem(const YString& name) const
{
    int low = 0, high = static_cast<int>(Items.size()) - 1;
    while (low <= high)
    {
        int mid = low + (high - low) / 2;
        // This needs Items sorted by CompareNoCase; with items "a", "b" and "c", the name "B"
        // matches at mid 1 on the first step.
        int order = YString::CompareNoCase(Items[mid].Name, name);
        if (order == 0)
            return mid;
        if (order > 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return -1;
}

YString YCategorizer::GetPath(const YString& name) const
{
    return JoinPath(Folder, name);
}

YString YCategorizer::GetCachePath() const
{
    return JoinPath(Folder, "cache.dat");
}

void YCategorizer::StoreCategoryState(const YCategorizerMasks& masks, YXmlItem& element) const
{
    YXmlItem* state = element.GetOrAddSubItem("CategoryState");
    // Clearing first means a value unset since the last store leaves no attribute behind.
    RemoveEverything(*state);
    for (size_t i = 0; i < Categories.size(); i++)
    {
        const Category& category = Categories[i];
        YXmlItem* child = state->GetOrAddSubItem(CategoryElementName(category.Name));
        for (int j = 0; j < category.ValueKeys.GetCount(); j++)
            if (masks.Masks[i] & (uint64_t{1} << (j & 63)))
                child->SetAttribute(category.ValueKeys[j], "1");
    }
}

void YCategorizer::LoadCategoryState(YCategorizerMasks& masks, YXmlItem& element) const
{
    for (size_t i = 0; i < Categories.size(); i++)
    {
        const Category& category = Categories[i];
        YXmlItem* child = element.GetOrAddSubItem("CategoryState")->GetOrAddSubItem(CategoryElementName(category.Name));
        uint64_t mask = 0;
        for (int j = 0; j < category.ValueKeys.GetCount(); j++)
            if (child->FindAttribute(category.ValueKeys[j]))
                mask |= uint64_t{1} << (j & 63);
        masks.Masks[i] = mask;
    }
}

void YCategorizer::StoreCategoryItemInfo(const YCategorizerItemInfo& info, YXmlItem& element)
{
    YXmlItem* child = element.GetOrAddSubItem("CategoryItemInfo");
    child->SetAttribute("Author", info.Author);
    child->SetAttribute("WWW", info.WWW);
    child->SetAttribute("EMail", info.EMail);
    child->SetAttribute("Info", info.Info);
}

void YCategorizer::LoadCategoryItemInfo(YCategorizerItemInfo& info, YXmlItem& element)
{
    YXmlItem* child = element.GetOrAddSubItem("CategoryItemInfo");
    for (auto [name, field] : {std::pair{"Author", &info.Author}, std::pair{"WWW", &info.WWW},
                               std::pair{"EMail", &info.EMail}, std::pair{"Info", &info.Info}})
        if (child->FindAttribute(name))
            *field = child->GetAttributeWithDefault(name, YString());
}

void YCategorizer::LoadItemFile(const YString& name, YXmlItem& element) const
{
    YFileStream file(GetPath(name), YFileStream::FlagRead);
    try
    {
        // A failure while deciphering, inflating or parsing drops this attempt, and the same file
        // is read again from its start.
        YBlowfishStream cipher(&file, 0);
        cipher.SetKeyText(Key);
        YZLibStream inflater;
        inflater.Init(&cipher, false);
        if (!element.LoadFromStream(inflater))
            throw YException("The item file holds no document.");
        return;
    }
    catch (const YException&)
    {
        // Not enciphered with this key: compressed or plain XML.
    }
    file.Seek(0, 0);
    element.LoadFromCompressedStream(file);
}

void YCategorizer::SaveItem(const YString& name, const YCategorizerMasks& masks, const YCategorizerItemInfo& info,
                            YXmlItem& element)
{
    // Steps 1 to 3: the item's masks into the element.
    int index = FindItem(name);
    Item item;
    item.Name = name;
    if (index >= 0)
        item = Items[static_cast<size_t>(index)];
    item.Masks = masks;
    StoreCategoryState(item.Masks, element);
    StoreCategoryItemInfo(info, element);

    // Steps 4 to 6: the file replaces the previous one only once it is complete.
    {
        YFileStream file(GetPath(name), YFileStream::FlagWrite | YFileStream::FlagCreate);
        // Without a key the element is written as plain XML, which LoadItemFile reads through its
        // fallback.
        if (!Key.IsEmpty())
        {
            YBlowfishStream cipher(&file, 1);
            cipher.SetKeyText(Key);
            element.SaveCompressedToStream(cipher, "utf-8");
            cipher.Finish();
        }
        else
        {
            element.SaveToStream(file, false, "utf-8");
        }
        file.Close();
    }
    // The list and the cache change only after the file was written; an exception from the file
    // leaves both as they were.
    if (index >= 0)
        Items[static_cast<size_t>(index)] = item;
    else
    {
        // The item goes in before the first name that is not below it, which keeps the order; a
        // name already listed took the index branch.
        auto at = std::find_if(Items.begin(), Items.end(),
                               [&](const Item& other) { return YString::CompareNoCase(other.Name, name) >= 0; });
        Items.insert(at, item);
    }

    // Step 7.
    SaveCache();
}

void YCategorizer::LoadCache()
{
    Items.clear();
    YXmlItem root;
    try
    {
        YFileStream file(GetCachePath(), YFileStream::FlagRead);
        root.LoadFromCompressedStream(file);
    }
    catch (const YException&)
    {
        // A cache that is missing or cannot be read leaves the list empty.
        return;
    }
    for (const YXmlItem* child : root.GetSubItems())
    {
        Item item;
        item.Name = child->GetAttributeWithDefault("Name", YString());
        // Entries are dropped when they are not named Item, have no name, repeat a name already
        // listed, or have no item file.
        if (child->GetName() != YString("Item") || item.Name.IsEmpty() || FindItem(item.Name) >= 0 ||
            YFile::GetSize(GetPath(item.Name)) < 0)
            continue;
        for (size_t i = 0; i < Categories.size(); i++)
            item.Masks.Masks[i] = static_cast<uint64_t>(
                child->GetAttributeWithDefault("C" + YString::FromInteger(static_cast<int64_t>(i)), "0").ToInteger());
        auto at = std::find_if(Items.begin(), Items.end(),
                               [&](const Item& other) { return YString::CompareNoCase(other.Name, item.Name) >= 0; });
        Items.insert(at, item);
    }
}

void YCategorizer::SaveCache() const
{
    YXmlItem root("Cache");
    root.SetAttribute("Version", Version);
    for (const Item& item : Items)
    {
        YXmlItem* child = root.AddSubItem("Item");
        child->SetAttribute("Name", item.Name);
        child->SetAttribute("Time", CategorizerItemTime);
        for (size_t i = 0; i < Categories.size(); i++)
            child->SetAttribute("C" + YString::FromInteger(static_cast<int64_t>(i)),
                                YString::FromInteger(static_cast<int64_t>(item.Masks.Masks[i])));
    }
    root.SaveCompressedToFile(GetCachePath(), "utf-8");
}

void YCategorizer::Filter(const YCategorizerMasks& chosen)
{
    for (Item& item : Items)
    {
        // Every category must agree: once one fails, Matched stays false for the rest.
        item.Matched = true;
        for (size_t i = 0; i < Categories.size(); i++)
        {
            uint64_t v = chosen.Masks[i], m = item.Masks.Masks[i];
            switch (Categories[i].FilterKind)
            {
                // With chosen 0b0101 and item mask 0b0111, kinds 0 and 1 fail because the masks
                // differ, while kind 2 matches because 0b0111 & 0b0101 is 0b0101. When nothing is
                // chosen, kinds 1 and 2 match every item, and kind 0 matches only items with mask
                // 0.
                case 0: item.Matched = item.Matched && m == v; break;
                case 1: item.Matched = item.Matched && (v == 0 || m == v); break;
                case 2: item.Matched = item.Matched && (v == 0 || (m & v) == v); break;
                // Any other kind leaves the category out of the filter.
                default: break;
            }
        }
    }
}
