// Operations on preset trees shared by every preset manager: packing presets, merging one tree
// into another and marking presets with an online exchange number.
#include "presets/YPresetManagerBase.h"

#include "foundation/core/YException.h"
#include "streams/memory/YMemoryStream.h"

#include <algorithm>
#include <vector>

namespace
{

bool IsElement(const YXmlItem& element, const char* name)
{
    return element.GetName().EqualsNoCase(name);
}

// True when the element lies in the subtree of the folder (or is the folder).
bool Contains(const YXmlItem& folder, const YXmlItem& element)
{
    for (const YXmlItem* item = &element; item != nullptr; item = item->GetParent())
    {
        if (item == &folder)
            return true;
    }
    return false;
}

// Attributes that describe a preset's place in its folder rather than its content: they stay on
// a packed preset, so that packing after a replace keeps the favourite mark, the exchange
// number and the randomizer weights ("Probability" + identifier) readable without unpacking.
bool IsFolderAttribute(const YString& name)
{
    return name.EqualsNoCase("Favourite") || name.EqualsNoCase("ExchangeIndex") ||
           YString::CompareNoCase(name, 0, "SharedAttribute", 0, 15) == 0 ||
           YString::CompareNoCase(name, 0, "Probability", 0, 11) == 0;
}

void PackPreset(YXmlItem& preset)
{
    const YString name = preset.GetAttributeWithDefault("name", YString());
    const YString info = preset.GetAttributeWithDefault("info", YString());
    YXmlItem kept;
    for (const YAttribute* attribute : preset.GetAttributes())
    {
        if (IsFolderAttribute(attribute->Name))
            kept.SetAttribute(attribute->Name, attribute->Value);
    }
    YMemoryStream packed;
    preset.SaveCompressedToStream(packed, "utf-8");
    preset.RemoveAllAttributes();
    preset.SetValue(YString());
    preset.RemoveAllSubItems();
    preset.SetAttribute("name", name);
    if (!info.IsEmpty())
        preset.SetAttribute("info", info);
    preset.SetAttribute("compressed", "1");
    for (const YAttribute* attribute : kept.GetAttributes())
        preset.SetAttribute(attribute->Name, attribute->Value);
    preset.SetBinaryValue(packed, false);
}

// Packs the presets below the element, children before following siblings. False when a
// nameless preset with content stopped the pass.
bool CompressBelow(YXmlItem& element, int& count)
{
    int index = 0;
    while (index < element.GetSubItemCount())
    {
        YXmlItem& child = *element.GetSubItemAt(index);
        if (IsElement(child, "preset"))
        {
            if (child.FindAttribute("name") != nullptr)
            {
                if (child.FindAttribute("compressed") == nullptr)
                {
                    PackPreset(child);
                    ++count;
                }
            }
            else if (child.GetAttributeCount() == 0 && child.GetSubItemCount() == 0)
            {
                element.RemoveSubItemAt(index);
                continue;
            }
            else
            {
                return false;
            }
        }
        if (!CompressBelow(child, count))
            return false;
        ++index;
    }
    return true;
}

// The children of a folder with one name, by their key attribute: sorted by CompareNoCase,
// equal keys in document order, so a lookup finds the first in the document.
class YPresetNameIndex
{
public:
    YPresetNameIndex(const YXmlItem& folder, const char* elementName, const char* key)
    {
        for (YXmlItem* child : folder.GetSubItems())
        {
            if (IsElement(*child, elementName))
                Entries.push_back({child->GetRequiredAttribute(key), child});
        }
        std::stable_sort(Entries.begin(), Entries.end(),
                         [](const Entry& a, const Entry& b) { return YString::CompareNoCase(a.Name, b.Name) < 0; });
    }

    YXmlItem* Find(const YString& name) const
    {
        auto found = std::lower_bound(Entries.begin(), Entries.end(), name,
                                      [](const Entry& entry, const YString& text)
                                      { return YString::CompareNoCase(entry.Name, text) < 0; });
        return found != Entries.end() && YString::CompareNoCase(found->Name, name) == 0 ? found->Element : nullptr;
    }

private:
    struct Entry
    {
        YString Name;
        YXmlItem* Element;
    };
    std::vector<Entry> Entries;
};

struct YFolderCategory
{
    const char* Key;
    const char* Category;
};

constexpr YFolderCategory FolderCategories[] = {
    {"drum", "Drums"},      {"arp", "Arp"},     {"bass", "Bass"},      {"fx", "FX"},       {"effect", "FX"},
    {"pad", "Pad"},         {"lead", "Lead"},   {"key", "Keyboards"},  {"organ", "Organ"}, {"bell", "Bells"},
    {"perc", "Percussive"}, {"pluck", "Pluck"}, {"syn", "Synth"},      {"brass", "Brass"}, {"gato", "Gator"},
    {"seq", "Sequences"},   {"dron", "Drones"}, {"string", "Strings"},
};

} // namespace

int YPresetManagerBase::CompressPresets(YXmlItem& root)
{
    int count = 0;
    return CompressBelow(root, count) ? count : 0;
}

YString YPresetManagerBase::CategoriseFolderName(const YString& name)
{
    for (const YFolderCategory& category : FolderCategories)
    {
        if (name.FindNoCase(category.Key) >= 0)
            return category.Category;
    }
    return name;
}

int YPresetManagerBase::MergePresets(YXmlItem& target, YXmlItem& source, int exchangeIndex, int mode, bool categorise)
{
    if (Contains(target, source) || Contains(source, target))
    {
        // The merge would walk through what it adds: merge a copy instead.
        YXmlItem copy;
        copy.Assign(source);
        return MergePresets(target, copy, exchangeIndex, mode, categorise);
    }
    const YString exchangeText = YString::FromInteger(exchangeIndex);
    int count = 0;

    // Presets, looked up among those the target had before the merge.
    const YPresetNameIndex presets(target, "preset", "name");
    for (YXmlItem* preset : source.GetSubItems())
    {
        if (!IsElement(*preset, "preset"))
            continue;
        YXmlItem* found = presets.Find(preset->GetRequiredAttribute("name"));
        YXmlItem* changed = nullptr;
        if (found == nullptr || mode == 2)
        {
            changed = target.AddSubItem("preset");
            changed->Assign(*preset);
        }
        else if (mode == 1)
        {
            if (preset->FindAttribute("compressed") != nullptr)
            {
                found->RemoveAllSubItems();
                found->SetAttribute("compressed", "1");
                found->SetValue(preset->GetValue());
            }
            else
            {
                found->Assign(*preset);
            }
            changed = found;
        }
        if (changed == nullptr)
            continue;
        if (exchangeIndex >= 0)
            changed->SetAttribute("ExchangeIndex", exchangeText);
        ++count;
    }

    // Folders, looked up among the target's folders as they are now: source folders that end
    // with the same name, by categorising, land in one folder.
    for (YXmlItem* folder : source.GetSubItems())
    {
        if (!IsElement(*folder, "Directory"))
            continue;
        YString name = folder->GetRequiredAttribute("Name");
        if (categorise)
        {
            name = CategoriseFolderName(name);
            folder->SetAttribute("Name", name);
        }
        YXmlItem* found = nullptr;
        for (YXmlItem* candidate : target.GetSubItems())
        {
            if (IsElement(*candidate, "Directory") &&
                YString::CompareNoCase(candidate->GetRequiredAttribute("Name"), name) == 0)
            {
                found = candidate;
                break;
            }
        }
        if (found != nullptr)
        {
            count += MergePresets(*found, *folder, exchangeIndex, mode, categorise);
            continue;
        }
        YXmlItem* copy = target.AddSubItem("Directory");
        copy->Assign(*folder);
        count +=
            exchangeIndex < 0 ? copy->CountSubItemsRecursive("preset") : SetExchangeIndex(*copy, true, exchangeText);
    }
    return count;
}

int YPresetManagerBase::SetExchangeIndex(YXmlItem& folder, bool overwrite, const YString& index)
{
    int count = 0;
    for (YXmlItem* child : folder.GetSubItems())
    {
        if (IsElement(*child, "preset"))
        {
            if (overwrite || child->FindAttribute("ExchangeIndex") == nullptr)
            {
                child->SetAttribute("ExchangeIndex", index);
                ++count;
            }
        }
        else if (IsElement(*child, "Directory"))
        {
            count += SetExchangeIndex(*child, overwrite, index);
        }
    }
    return count;
}
