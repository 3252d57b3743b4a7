/*
 * Implements the shared preset logic over one XML tree, Tree, that mirrors a preset file: presets
 * are "preset" elements and folders are "Directory" elements with a Name. A preset is addressed by
 * its escaped folder names and its own name joined by "~", or, when it has no name, by "~" and its
 * index in the flat order. Adding, replacing and stepping call LoadXML first, move settings
 * through the StoreToPreset and LoadFromPreset virtuals, and write through ChangePresets, whose
 * callback edits the root it is given. The current preset lives in a record that may belong to
 * someone else, and UI effects go through the editor when one exists.
 */
#include "presets/YPresetManagerBase.h"

#include "foundation/core/YException.h"
#include "foundation/text/YPresetPath.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/text/YStringList.h"
#include "module/YModuleHelpers.h"
#include "presets/managers/YPresetNamePrompt.h"
#include "streams/memory/YMemoryStream.h"

#include <algorithm>

namespace
{

// Element names compare without regard to case, so "Preset" and "preset" both match.
bool IsElement(const YXmlItem& element, const char* name)
{
    return element.GetName().EqualsNoCase(name);
}

// The preset's display name; empty when it has none.
YString GetPresetName(const YXmlItem& preset)
{
    return preset.GetAttributeWithDefault("name", YString());
}

// Climbs parents to the root; the const_cast lets callers pass the result to CollectPresets, which
// takes a non-const tree.
YXmlItem& GetTopElement(const YXmlItem& element)
{
    const YXmlItem* top = &element;
    while (top->GetParent() != nullptr)
        top = top->GetParent();
    return const_cast<YXmlItem&>(*top);
}

// The preset below folder whose path continues with parts[start ...]. Each part normally names
// one folder and the last the preset; names that contain "~" themselves are found by joining
// parts when the plain reading finds nothing.
YXmlItem* FindPresetByNames(YXmlItem& folder, const YStringList& parts, int start)
{
    const int last = parts.GetCount() - 1;
    YString name;
    // With parts a, b and c, it first tries folder "a" holding the path b, c, then folder "a~b"
    // holding c, and last a preset named "a~b~c" in this folder; the first hit wins.
    for (int end = start; end <= last; ++end)
    {
        if (end > start)
            name += "~";
        name += parts[end];
        if (end == last)
            return folder.FindSubItemByAttribute("preset", "name", name);
        if (YXmlItem* subFolder = folder.FindSubItemByAttribute("Directory", "Name", name))
        {
            if (YXmlItem* preset = FindPresetByNames(*subFolder, parts, end + 1))
                return preset;
        }
    }
    return nullptr;
}

bool IsPackedValueText(const YString& value)
{
    // Packed values are pairs of hex digits, so "0A1" fails on its odd length and "0A1F" passes.
    if (value.IsEmpty() || value.GetLength() % 2 != 0)
        return false;
    for (int i = 0; i < value.GetLength(); ++i)
    {
        if (HexDigitValue(value[i]) < 0)
            return false;
    }
    return true;
}

// The unpacked content of a packed preset.
void UnpackPreset(const YXmlItem& packed, YXmlItem& unpacked)
{
    try
    {
        if (!IsPackedValueText(packed.GetValue()))
            YThrowTranslated("The packed value is no hexadecimal text.", YErrorStreamData);
        LoadCompressedContent(packed, unpacked);
    }
    catch (const YException&)
    {
        // Any YException, from the hex check or from LoadCompressedContent, becomes one message
        // that names the preset, with an empty name when it has none.
        throw YException(YStringFormatter(YTranslateMessage("The preset \"{0}\" is damaged and cannot be loaded."))
                             << GetPresetName(packed),
                         YErrorStreamData);
    }
}

} // namespace

YPresetManagerBase::YPresetManagerBase() = default;

// Clears the pointer shared through LifeToken, so callbacks that still reach the token find no
// manager.
YPresetManagerBase::~YPresetManagerBase()
{
    *LifeToken = nullptr;
}

void YPresetManagerBase::AttachObject(void* edited, const YString& identifier, YControl* owner)
{
    EditedValue = edited;
    OwnerControl = owner;
    // The same identifier in any case only rebinds the edited value and the owner; the tree, file
    // path and stamp stay as they are.
    if (YString::CompareNoCase(identifier, Identifier) == 0)
        return;
    Identifier = identifier;
    // A current preset recorded under the old identifier no longer applies.
    CurrentRecord->Name.Clear();
    CurrentRecord->ID.Clear();
    // The tree and the stamp belong to the old identifier's file.
    Tree.RemoveAllAttributes();
    Tree.RemoveAllSubItems();
    Tree.SetValue(YString());
    Tree.SetName(identifier + "presets");
    ++TreeGeneration;
    FilePath.Clear();
    Stamp = YPresetFileStamp();
    StampValid = false;
    FileUnreadable = false;
}

void YPresetManagerBase::SetCurrentPresetRecord(YCurrentPreset* record)
{
    // Null falls back to the manager's own record.
    CurrentRecord = record != nullptr ? record : &OwnRecord;
}

void YPresetManagerBase::SetCurrent(const YString& id, const YString& name)
{
    CurrentRecord->ID = id;
    CurrentRecord->Name = name;
}

// Preset operations

bool YPresetManagerBase::AddPreset(const YString& name)
{
    // The file is read and checked before StoreToPreset runs; a false from StoreToPreset ends the
    // add with nothing written.
    LoadXML();
    RequireReadableFile();
    YXmlItem preset("preset");
    if (!StoreToPreset(preset, 0, nullptr, true))
        return false;
    preset.SetAttribute("name", name);
    return ChangePresets(
        [&preset](YXmlItem& root)
        {
            // The preset is appended at the end of the root, outside any folder.
            root.AddSubItem("preset")->Assign(preset);
            return true;
        });
}

bool YPresetManagerBase::AddUnnamedPreset(YControl* parent)
{
    LoadXML();
    RequireReadableFile();
    // With a name asker, the call returns true at once and the preset is written later in the
    // callback. Errors there are shown rather than thrown, because no caller is left to catch
    // them.
    if (YPresetNamePrompt::Asker asker = YPresetNamePrompt::GetAsker())
    {
        // The settings are taken now; the preset goes into the file when the name is confirmed.
        auto preset = std::make_shared<YXmlItem>("preset");
        if (!StoreToPreset(*preset, 0, parent, true))
            return false;
        asker(*preset, 0, parent,
              [life = std::weak_ptr<YPresetManagerBase*>(LifeToken), preset, parent](const YString& name,
                                                                                     const YString& information)
              {
                  // Locking fails once the token is gone, so a name confirmed after the manager is
                  // destroyed stores nothing.
                  const std::shared_ptr<YPresetManagerBase*> alive = life.lock();
                  if (!alive)
                      return;
                  YPresetManagerBase& manager = **alive;
                  preset->SetAttribute("name", name);
                  preset->SetAttribute("info", information);
                  try
                  {
                      manager.LoadXML();
                      manager.RequireReadableFile();
                      manager.ChangePresets(
                          [&preset](YXmlItem& root)
                          {
                              root.AddSubItem("preset")->Assign(*preset);
                              return true;
                          });
                  }
                  catch (const YException& error)
                  {
                      manager.ShowError(error.GetMessage(), parent);
                  }
              });
        return true;
    }
    // Without an asker, StoreToPreset gets false and no name attribute is set here.
    YXmlItem preset("preset");
    if (!StoreToPreset(preset, 0, parent, false))
        return false;
    return ChangePresets(
        [&preset](YXmlItem& root)
        {
            root.AddSubItem("preset")->Assign(preset);
            return true;
        });
}

YXmlItem& YPresetManagerBase::GetPresetByIndex(int index)
{
    // Counts only direct "preset" children of the root, so presets inside folders are never
    // reached; index 1 gives the second top-level preset.
    int seen = 0;
    for (YXmlItem* child : Tree.GetSubItems())
    {
        if (child->GetName().EqualsNoCase("preset") && seen++ == index)
            return *child;
    }
    YThrowTranslated("Preset hasn't been found.");
}

bool YPresetManagerBase::ReplacePreset(YControl* sender, bool capitalise)
{
    LoadXML();
    RequireReadableFile();
    YPresetList list;
    // Randomizer folders are not skipped here; a file with no presets ends the replace with false.
    CollectPresets(Tree, list, false);
    if (list.IsEmpty())
        return false;
    const YXmlItem* current = FindPreset(Tree, CurrentRecord->ID);
    if (current == nullptr)
        YThrowTranslated("No preset is selected.");

    // The settings go into a copy of the preset first, so that a failed store leaves it whole.
    YXmlItem replacement("preset");
    // Every attribute but "compressed" carries over, so the name and info survive while
    // StoreToPreset starts from an unpacked element.
    for (const YAttribute* attribute : current->GetAttributes())
    {
        if (!attribute->Name.EqualsNoCase("compressed"))
            replacement.SetAttribute(attribute->Name, attribute->Value);
    }
    if (!StoreToPreset(replacement, list.GetCount(), sender, true))
        return false;
    if (capitalise && replacement.HasAttribute("name"))
        replacement.SetAttribute("name", replacement.GetAttribute().Capitalize());

    YString newId;
    ChangePresets(
        [&](YXmlItem& root)
        {
            // Another instance may have moved the preset since: find it again in the file read now.
            YXmlItem* target = FindPreset(root, CurrentRecord->ID);
            if (target == nullptr)
                YThrowTranslated("No preset is selected.");
            target->Assign(replacement);
            // The path is taken from the element in the edited tree, since a new name or a move
            // changes it.
            newId = GetPresetPath(*target);
            return true;
        });
    SetCurrent(newId, GetPresetName(replacement));
    return true;
}

bool YPresetManagerBase::LoadPreset(YXmlItem& element, YControl* sender)
{
    bool loaded;
    // A "compressed" attribute marks packed content: it is unpacked into a separate element, which
    // also gets the SharedAttribute values, and only that element is loaded.
    if (element.FindAttribute("compressed") != nullptr)
    {
        YXmlItem unpacked;
        UnpackPreset(element, unpacked);
        CopySharedAttributes(element, unpacked);
        loaded = TryLoadFromPreset(unpacked, sender);
    }
    else
    {
        loaded = TryLoadFromPreset(element, sender);
    }
    // Listeners hear of a change only after a successful load.
    if (loaded)
        NotifyPresetChanged();
    return loaded;
}

bool YPresetManagerBase::TryLoadFromPreset(YXmlItem& element, YControl* sender)
{
    try
    {
        // Any YException from the subclass load counts as a failed load, so LoadNextPreset can
        // move on to the next preset.
        return LoadFromPreset(element, sender);
    }
    catch (const YException&)
    {
        return false;
    }
}

bool YPresetManagerBase::TryLoadPreset(YXmlItem& element, YControl* sender)
{
    try
    {
        return LoadPreset(element, sender);
    }
    catch (const YException&)
    {
        return false;
    }
}

bool YPresetManagerBase::LoadNextPreset(YControl* sender, int delta)
{
    LoadXML();
    YPresetList list;
    CollectPresets(Tree, list, true);
    const int count = list.GetCount();
    if (count == 0)
        return false;
    // If the current preset is not found, the index is -1, so a delta of 1 starts at the first
    // preset. With count 5 and delta -1 from index 0, i is -1; adding 500 gives 499, and 499 % 5
    // gives 4, the last preset.
    std::int64_t i = static_cast<std::int64_t>(FindPresetIndex(Tree, list, CurrentRecord->ID)) + delta;
    if (i < 0)
        i += 100 * static_cast<std::int64_t>(count);
    // Only a delta below -100 times the count is still negative here, and it is clamped to the
    // first preset.
    if (i < 0)
        i = 0;
    int index = static_cast<int>(i % count);
    const int step = delta < 0 ? -1 : 1;
    // Makes at most one pass over the list; a preset that fails to load is skipped in the
    // direction of delta, so with count 5 and a step of 1, index 4 moves on to 0.
    for (int tried = 0; tried < count; ++tried)
    {
        YXmlItem& preset = *list[index];
        // Taken before the load: handlers of the change may read the file again and rebuild the tree.
        const YString id = GetPresetPath(preset);
        const YString name = GetPresetName(preset);
        if (TryLoadPreset(preset, sender))
        {
            SetCurrent(id, name);
            ActualisePresetsButton();
            return true;
        }
        index = (index + step + count) % count;
    }
    return false;
}

void YPresetManagerBase::NotifyPresetChanged()
{
    YPresetNotifyParams params;
    params.value = EditedValue;
    OnPresetChanged.Execute(params);
    // The owner is laid out again after every change that is reported.
    if (OwnerControl != nullptr)
        RelayoutOwner(OwnerControl);
}

void YPresetManagerBase::ActualisePresetsButton()
{
    // An empty current name shows the translated "Presets" caption with the icon; otherwise the
    // preset's name shows without it.
    if (CurrentRecord->Name.IsEmpty())
        SetPresetsButtonContent(YTranslateMessage("Presets"), true);
    else
        SetPresetsButtonContent(CurrentRecord->Name, false);
}

void YPresetManagerBase::UnpackPresetContent(const YXmlItem& preset, YXmlItem& content)
{
    if (preset.FindAttribute("compressed") != nullptr)
        UnpackPreset(preset, content);
    else
        content.Assign(preset);
}

bool YPresetManagerBase::LoadPresetContent(YXmlItem& content, YControl* sender)
{
    return TryLoadFromPreset(content, sender);
}

void YPresetManagerBase::SetPresetsButtonContent(const YString& text, bool withPresetsIcon)
{
    // Without a presets button the caption is dropped.
    if (PresetsButton != nullptr)
        PresetsButton->ShowPresetsCaption(text, withPresetsIcon);
}

void YPresetManagerBase::RelayoutOwner(YControl* owner)
{
    if (YPresetManagerEditor* editor = YGetPresetManagerEditor())
        editor->Relayout(owner);
}

void YPresetManagerBase::ShowError(const YString& message, YControl* parent)
{
    if (YPresetManagerEditor* editor = YGetPresetManagerEditor())
        editor->ShowError(message, parent);
    else
        ShowSystemMessage(message);
}

void YPresetManagerBase::BeginProgress(YControl* owner, const YString& message, int steps)
{
    // Any earlier progress ends first; without an editor no progress exists and the calls below do
    // nothing.
    Progress.reset();
    if (YPresetManagerEditor* editor = YGetPresetManagerEditor())
        Progress = editor->MakeProgress(owner, message, steps);
}

void YPresetManagerBase::SetProgressMessage(const YString& message)
{
    if (Progress)
        Progress->SetMessage(message);
}

void YPresetManagerBase::AdvanceProgress()
{
    if (Progress)
        Progress->Advance();
}

void YPresetManagerBase::EndProgress()
{
    Progress.reset();
}

// Tree operations

void YPresetManagerBase::CollectPresets(YXmlItem& folder, YPresetList& list, bool skipRandomizer)
{
    // This folder's presets come first in document order, then each subfolder's presets, with
    // folders sorted by Name without regard to case; the stable sort keeps same-named folders in
    // document order.
    YPointerList<YXmlItem> folders;
    for (YXmlItem* child : folder.GetSubItems())
    {
        if (IsElement(*child, "preset"))
        {
            list.Append(child);
        }
        else if (IsElement(*child, "Directory"))
        {
            const YString name = child->GetAttributeWithDefault("Name", YString());
            // Randomizer folders are skipped only at the level of the first call, because the
            // recursion passes false.
            if (skipRandomizer && (name.EqualsNoCase("Randomizer") || name.EqualsNoCase("Randomizer Multi")))
                continue;
            folders.Append(child);
        }
    }
    std::stable_sort(folders.begin(), folders.end(),
                     [](const YXmlItem* a, const YXmlItem* b)
                     {
                         return YString::CompareNoCase(a->GetAttributeWithDefault("Name", YString()),
                                                       b->GetAttributeWithDefault("Name", YString())) < 0;
                     });
    for (YXmlItem* subFolder : folders)
        CollectPresets(*subFolder, list, false);
}

YXmlItem* YPresetManagerBase::FindPreset(YXmlItem& root, const YString& path)
{
    if (path.IsEmpty())
        return nullptr;
    // "~" followed by digits only is a flat index, so "~3" is the fourth preset of the whole tree
    // and an index out of range gives null; "~" alone or "~x" is read as names.
    if (path[0] == '~')
    {
        const YString digits = path.Mid(1);
        if (!digits.IsEmpty() && digits.IsDigitsOnly())
        {
            YPresetList all;
            CollectPresets(root, all, false);
            const std::int64_t index = digits.ToInteger();
            return index >= 0 && index < all.GetCount() ? all[static_cast<int>(index)] : nullptr;
        }
    }
    YStringList parts;
    YPresetPath::Split(path, parts);
    return parts.IsEmpty() ? nullptr : FindPresetByNames(root, parts, 0);
}

int YPresetManagerBase::FindPresetIndex(YXmlItem& root, const YPresetList& list, const YString& path)
{
    YXmlItem* preset = FindPreset(root, path);
    // A path that finds nothing gives -1.
    return preset != nullptr ? list.IndexOf(preset) : -1;
}

YString YPresetManagerBase::GetPresetPath(const YXmlItem& element)
{
    const YString name = GetPresetName(element);
    // For example, preset "Pad" in top-level folder "Keys" gives "Keys~Pad", with each part
    // escaped.
    if (!name.IsEmpty())
        return GetFolderPath(element) + YPresetPath::EscapeName(name);
    // Presets without a name are addressed by their place in the full flat order.
    YPresetList all;
    CollectPresets(GetTopElement(element), all, false);
    // The index counts every preset of the whole tree, folders included, in CollectPresets order
    // without skipping Randomizer folders, matching the "~" branch of FindPreset.
    return "~" + YString::FromInteger(all.IndexOf(const_cast<YXmlItem*>(&element)));
}

YString YPresetManagerBase::GetFolderPath(const YXmlItem& element)
{
    YString path;
    // Stops below the root, so the root's own name never enters the path; each folder puts its
    // escaped Name and a "~" in front.
    for (const YXmlItem* folder = element.GetParent(); folder != nullptr && folder->GetParent() != nullptr;
         folder = folder->GetParent())
        path = YPresetPath::EscapeName(folder->GetAttributeWithDefault("Name", YString())) + "~" + path;
    return path;
}

void YPresetManagerBase::CopySharedAttributes(const YXmlItem& source, YXmlItem& target)
{
    const YXmlItem* folder = source.GetParent();
    // Shared attributes are numbered from SharedAttribute0 without gaps, up to 100. Each is taken
    // from the preset, else from its parent folder, and the first number found in neither ends the
    // copy.
    for (int n = 0; n < 100; ++n)
    {
        const YString name = "SharedAttribute" + YString::FromInteger(n);
        const YAttribute* attribute = source.FindAttribute(name);
        if (attribute == nullptr && folder != nullptr)
            attribute = folder->FindAttribute(name);
        if (attribute == nullptr)
            return;
        target.SetAttribute(name, attribute->Value);
    }
}

// Handlers

void YPresetManagerBase::OnPreviousPreset(YOnNotifyParams* params)
{
    // Steps back one preset, wrapping from the first to the last.
    LoadNextPreset(static_cast<YControl*>(params->sender), -1);
}

void YPresetManagerBase::OnNextPreset(YOnNotifyParams* params)
{
    LoadNextPreset(static_cast<YControl*>(params->sender), 1);
}

void YPresetManagerBase::OnRandomPreset(YOnNotifyParams* params)
{
    LoadRandomPreset(static_cast<YControl*>(params->sender));
}

void YPresetManagerBase::OnReplacePreset(YOnNotifyParams* params)
{
    // Errors of a replace are shown to the user instead of passing to the event's caller.
    try
    {
        ReplacePreset(static_cast<YControl*>(params->sender), false);
    }
    catch (const YException& exception)
    {
        ShowError(exception.GetMessage(), static_cast<YControl*>(params->sender));
    }
}

void YPresetManagerBase::OnCreatePreset(YOnNotifyParams* params)
{
    try
    {
        // Stores the current settings as a new top-level preset under a generated name.
        AddPreset(GenerateRandomName());
    }
    catch (const YException& exception)
    {
        ShowError(exception.GetMessage(), static_cast<YControl*>(params->sender));
    }
}
