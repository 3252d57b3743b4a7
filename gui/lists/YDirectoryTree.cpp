#include "gui/lists/YDirectoryTree.h"

#include "foundation/files/YFile.h"
#include "foundation/files/YPath.h"
#include "foundation/text/YStringList.h"
#include "graphics/content/YContentData.h"
#include "gui/lists/YListBox.h"
#include "streams/files/YFileStream.h"

namespace
{

// The sub-folders of a folder by name, hidden ones left out; empty when it cannot be read.
void ListSubFolders(const YString& folder, YStringList& names)
{
    YStringList found;
    try
    {
        if (YFile::DirectoryExists(folder))
            YFile::GetFileList(true, false, folder, folder, false, found);
    }
    catch (const YException&)
    {
    }
    for (const YString& name : found)
        if (!name.IsEmpty() && name[0] != '.')
            names.Add(name);
}

// A ".directoryicon" picture of a folder or of the nearest folder above it, or null.
std::shared_ptr<YBitmap> LoadDirectoryTreeIcon(const YString& folder)
{
    auto icon = std::make_shared<YBitmap>();
    auto load = [&](const YString& file)
    {
        using Loader = void (YBitmap::*)(YStream&);
        for (Loader reader : {&YBitmap::LoadPNG, &YBitmap::LoadJPEG, &YBitmap::LoadTGA})
        {
            try
            {
                YFileStream stream(file, YFileStream::FlagRead | YFileStream::FlagRegularFile);
                (icon.get()->*reader)(stream);
                return;
            }
            catch (const YException&)
            {
            }
        }
        throw YException("The picture could not be read.");
    };
    if (YFile::GetDirectoryIcon(folder, load) && icon->GetWidth() > 0 && icon->GetHeight() > 0)
        return icon;
    return nullptr;
}

} // namespace

// --- Nodes ---

YDirectoryTreeDynamic::YDirectoryTreeDynamic(const YString& name, const YString& rootPath)
    : Name(name), RootPath(rootPath)
{
    Flags = FlagsNewListItem;
}

YString YDirectoryTreeDynamic::GetPath() const
{
    return Parent ? JoinPath(Parent->GetPath(), Name) : RootPath;
}

void YDirectoryTreeDynamic::LoadChildren()
{
    Listing |= ListingListed;
    YStringList names;
    ListSubFolders(GetPath(), names);
    const YString path = GetPath();
    for (const YString& name : names)
    {
        auto* child = AppendChild(new YDirectoryTreeDynamic(name));
        child->LoadIcons = LoadIcons;
        if (LoadIcons)
            child->Icon = LoadDirectoryTreeIcon(JoinPath(path, name));
    }
}

bool YDirectoryTreeDynamic::IsLeaf()
{
    if (AreChildrenListed())
        return Children.IsEmpty();
    if (!(Listing & ListingProbed))
    {
        YStringList names;
        ListSubFolders(GetPath(), names);
        Listing |= ListingProbed;
        if (names.IsEmpty() && YFile::DirectoryExists(GetPath()))
            Listing |= ListingNoSubFolders;
    }
    return (Listing & ListingNoSubFolders) != 0;
}

int YDirectoryTreeDynamic::GetChildCount()
{
    if (!AreChildrenListed())
        LoadChildren();
    return Children.GetCount();
}

YDirectoryTreeDynamic* YDirectoryTreeDynamic::GetChild(int index)
{
    return index >= 0 && index < GetChildCount() ? Children[index] : nullptr;
}

void YDirectoryTreeDynamic::SetOpen(bool open)
{
    SetOpenFlag(open);
    if (!open)
        ForgetChildren();
}

void YDirectoryTreeDynamic::ForgetChildren()
{
    DeleteChildren();
    Listing = 0;
}

YContent YDirectoryTreeDynamic::GetRowContent() const
{
    YContent content = YMakeRowTextContent(Name);
    YContentData& data = content.Edit();
    if (Icon)
    {
        data.OwnedPicture = Icon;
        data.SetBitmap(Icon.get());
    }
    if (Color.A != 0)
    {
        data.ColorIndex = -1;
        data.Color = Color;
    }
    return content;
}

// --- Control ---

YDirectoryTreeControl::YDirectoryTreeControl(YControl* parent, const YString& name, const YString& rootPath, int flags)
    : YTreeControlT<YDirectoryTreeDynamic>(parent, name), RootCaption(YMakeRowTextContent(Translate("Root")))
{
    ShowIcons = (flags & FlagShowIcons) != 0;
    if (ShowIcons && ItemHeight < 18)
        ItemHeight = 18;
    SetRootPath(rootPath);
}

void YDirectoryTreeControl::LoadXML(YXmlItem& element)
{
    YTreeControlT<YDirectoryTreeDynamic>::LoadXML(element);
    int value = 0;
    if (ReadXmlInt(element, "showicons", value))
    {
        ShowIcons = value != 0;
        if (ShowIcons && ItemHeight < 18)
            SetItemHeight(18);
    }
    if (element.FindAttribute("path"))
        SetRootPath(element.GetAttributeWithDefault("path", ""));
}

void YDirectoryTreeControl::SetRootPath(const YString& path)
{
    YTreeLockGuard hold(this, true);
    RootPath = path;
    Clear();
    if (path.IsEmpty())
        return;
    auto* root = new YDirectoryTreeDynamic(GetFileName(path), path);
    root->LoadIcons = ShowIcons;
    root->SetOpenFlag(true);
    SetRoot(root);
    if (IsWindowPrepared())
        Actualise();
}

YContent YDirectoryTreeControl::GetItemContent(YDirectoryTreeDynamic* node)
{
    return node == Root ? RootCaption : node->GetRowContent();
}

YString YDirectoryTreeControl::GetRelativePath(YDirectoryTreeDynamic* node) const
{
    YString path;
    for (YDirectoryTreeDynamic* walk = node; walk && walk != Root; walk = walk->Parent)
        path = path.IsEmpty() ? walk->Name : walk->Name + "/" + path;
    return path;
}

YDirectoryTreeDynamic* YDirectoryTreeControl::FindNodeByRelativePath(const YString& path, bool deepest)
{
    YTreeLockGuard hold(this, true);
    YDirectoryTreeDynamic* walk = Root;
    YStringList names;
    SplitString(path, '/', names);
    for (const YString& name : names)
    {
        if (!walk || name.IsEmpty())
            continue;
        const int index = FindChildIndexByName(walk, name);
        if (index < 0)
            return deepest ? walk : nullptr;
        walk = walk->GetChild(index);
    }
    return walk;
}

void YDirectoryTreeControl::SelectRelativePath(const YString& fullPath, bool notify)
{
    YTreeLockGuard hold(this, true);
    YDirectoryTreeDynamic* node = FindNodeByRelativePath(::GetRelativePath(fullPath, RootPath));
    if (!node)
        return;
    SetAncestorsOpen(node, true, true);
    EnsureVisible(node);
    SetSelected(node, notify);
}

void YDirectoryTreeControl::ReloadItem(YDirectoryTreeDynamic* node)
{
    YTreeLockGuard hold(this, true);
    if (!node)
        return;
    // The selection and the top row leave the children that go away.
    if (Selected && Selected->IsDescendantOf(node))
        Selected = node;
    if (FirstVisibleItem && FirstVisibleItem->IsDescendantOf(node))
        FirstVisibleItem = node == Root && !ShowRoot ? nullptr : node;
    node->SetCheckState(0);
    node->SetOpenFlag(false);
    node->ForgetChildren();
    node->LoadChildren();
}

bool YDirectoryTreeControl::StoreState(YXmlItem& element)
{
    YTreeLockGuard hold(this, false);
    YTreeControlT<YDirectoryTreeDynamic>::StoreState(element);
    element.SetAttribute("RootPath", RootPath);
    return true;
}

void YDirectoryTreeControl::LoadState(YXmlItem& element)
{
    YTreeLockGuard hold(this, true);
    if (element.FindAttribute("RootPath"))
    {
        const YString path = element.GetAttributeWithDefault("RootPath", "");
        if (path != RootPath)
            SetRootPath(path);
    }
    YTreeControlT<YDirectoryTreeDynamic>::LoadState(element);
}
