/*
 * Shows a folder tree whose nodes read their sub-folders, and optionally their files, from disk
 * only when first needed. Each node keeps listing bits (listed, probed, no sub-folders); closing a
 * node drops its children and clears the bits, so reopening reads the disk again. The control can
 * add buttons to create, rename and delete folders. For a tree rooted at "/" it also adds buttons
 * that jump to standard places or drives by replacing the root. Folder changes are asked for
 * through non-modal prompts. Their answers are ignored once Alive has expired, and they re-check
 * the selection and the refusal rules before touching the disk.
 */
#include "gui/lists/YDirectoryTree.h"

#include "foundation/core/YException.h"
#include "foundation/files/YFile.h"
#include "foundation/files/YPath.h"
#include "foundation/text/YStringList.h"
#include "graphics/content/YContentData.h"
#include "foundation/files/YPathServices.h"
#include "foundation/text/YStringFormatter.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/lists/YListBox.h"
#include "gui/lists/YPlainText.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEnterText.h"
#include "gui/standard/YMenu.h"
#include "streams/files/YFileStream.h"
#include "streams/xml/YXmlItem.h"

#include <filesystem>
#include <system_error>

namespace
{

// The sub-folders of a folder by name, hidden ones left out; empty when it cannot be read.
void ListSubFolders(const YString& folder, YStringList& names)
{
    // Errors while reading are swallowed, so an unreadable folder simply gives no names.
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

// The files of a folder by name, hidden ones left out, sorted ignoring case; empty when it
// cannot be read.
void ListFolderFiles(const YString& folder, YStringList& names)
{
    YStringList found;
    try
    {
        if (YFile::DirectoryExists(folder))
            YFile::GetFileList(false, true, folder, folder, false, found);
    }
    catch (const YException&)
    {
    }
    for (const YString& name : found)
        if (!name.IsEmpty() && name[0] != '.')
            names.InsertSortedNoCase(name);
}

// The standard font a folder's ".dirsettings" names, -1 without one; a font name outside the
// table gives the normal font, a file that cannot be read is left aside.
int ReadDirectoryTreeFont(const YString& folder)
{
    const YString file = JoinPath(folder, ".dirsettings");
    try
    {
        // Returns -1 when the folder or its settings file is absent, or when the file has no
        // "font" attribute.
        if (!YFile::DirectoryExists(folder) || !PathExists(file))
            return -1;
        YXmlItem settings("dirsettings");
        if (!settings.LoadFromFile(file) || !settings.FindAttribute("font"))
            return -1;
        const YStdFont font = ParseStdFont(settings.GetAttributeWithDefault("font", ""));
        // A negative parse result means the name is not in the table and becomes the normal font.
        return static_cast<int>(font) < 0 ? static_cast<int>(YStdFont::Normal) : static_cast<int>(font);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        // Errors other than YException are reported and then give -1 like the others.
        ReportSystemException(MakeSystemExceptionText("Load directory settings"));
    }
    return -1;
}

// A ".directoryicon" picture of a folder or of the nearest folder above it, or null.
std::shared_ptr<YBitmap> LoadDirectoryTreeIcon(const YString& folder)
{
    auto icon = std::make_shared<YBitmap>();
    // Tries PNG, then JPEG, then TGA, reopening the file for each attempt. The first reader that
    // does not throw wins, and if all three fail the lambda throws.
    auto load = [&](const YString& file)
    {
        using Loader = void (YBitmap::*)(YStream&);
        for (Loader reader : {&YBitmap::LoadPNG, &YBitmap::LoadJPEG, &YBitmap::LoadTGA})
        {
            try
            {
                YFileStream stream(file, YFileStream::FlagRead);
                (icon.get()->*reader)(stream);
                return;
            }
            catch (const YException&)
            {
            }
        }
        throw YException("The picture could not be read.");
    };
    // The icon is kept only when GetDirectoryIcon succeeds and the picture has a nonzero width and
    // height.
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
    // Only the root holds a full path; every other node holds just its name, and its path is built
    // by walking up through the parents.
    return Parent ? JoinPath(Parent->GetPath(), Name) : RootPath;
}

void YDirectoryTreeDynamic::LoadChildren()
{
    // The node is marked as listed before reading, so a failed or empty read is not retried by
    // GetChildCount until ForgetChildren clears the bits.
    Listing |= ListingListed;
    YStringList names;
    ListSubFolders(GetPath(), names);
    const YString path = GetPath();
    // File nodes never get children.
    if (IsFile)
        return;
    for (const YString& name : names)
    {
        auto* child = AppendChild(new YDirectoryTreeDynamic(name));
        // Children inherit the icon and file settings. Icons and fonts are read for each
        // sub-folder only when LoadIcons is set.
        child->LoadIcons = LoadIcons;
        child->ListFiles = ListFiles;
        if (LoadIcons)
        {
            child->Icon = LoadDirectoryTreeIcon(JoinPath(path, name));
            child->Font = ReadDirectoryTreeFont(JoinPath(path, name));
        }
    }
    if (!ListFiles)
        return;
    YStringList files;
    ListFolderFiles(path, files);
    for (const YString& name : files)
    {
        auto* child = AppendChild(new YDirectoryTreeDynamic(name));
        child->IsFile = true;
        // File nodes are marked as listed, probed and without sub-folders, so they are never read
        // from disk.
        child->Listing = ListingListed | ListingProbed | ListingNoSubFolders;
    }
}

bool YDirectoryTreeDynamic::IsLeaf()
{
    if (IsFile)
        return true;
    // Once children are listed, the node is a leaf exactly when it has none.
    if (AreChildrenListed())
        return Children.IsEmpty();
    // The probe runs once. It looks for sub-folders and, when files are shown and no sub-folders
    // were found, for files. A node counts as a leaf only if nothing was found and the folder
    // exists, so a missing folder still shows as expandable.
    if (!(Listing & ListingProbed))
    {
        YStringList names;
        ListSubFolders(GetPath(), names);
        if (ListFiles && names.IsEmpty())
            ListFolderFiles(GetPath(), names);
        Listing |= ListingProbed;
        if (names.IsEmpty() && YFile::DirectoryExists(GetPath()))
            Listing |= ListingNoSubFolders;
    }
    return (Listing & ListingNoSubFolders) != 0;
}

int YDirectoryTreeDynamic::GetChildCount()
{
    // Asking for the count lists the children on demand.
    if (!AreChildrenListed())
        LoadChildren();
    return Children.GetCount();
}

YDirectoryTreeDynamic* YDirectoryTreeDynamic::GetChild(int index)
{
    // An index out of range gives null, but it still triggers the listing.
    return index >= 0 && index < GetChildCount() ? Children[index] : nullptr;
}

void YDirectoryTreeDynamic::SetOpen(bool open)
{
    // Closing drops the children so that reopening reads the disk afresh.
    SetOpenFlag(open);
    if (!open)
        ForgetChildren();
}

void YDirectoryTreeDynamic::ForgetChildren()
{
    DeleteChildren();
    // Clearing every bit makes the next IsLeaf probe the folder again.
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
    // A color with alpha zero means the node has no color of its own. Otherwise the explicit color
    // replaces the indexed one.
    if (Color.A != 0)
    {
        data.ColorIndex = -1;
        data.Color = Color;
    }
    // A font of -1 means no font of its own.
    if (Font >= 0)
        data.Font = Font;
    return content;
}

// --- Control ---

YDirectoryTreeControl::YDirectoryTreeControl(YControl* parent, const YString& name, const YString& rootPath, int flags)
    : YTreeControlT<YDirectoryTreeDynamic>(parent, name), RootCaption(YMakeRowTextContent(Translate("Root")))
{
    ShowIcons = (flags & FlagShowIcons) != 0;
    ListFiles = (flags & FlagListFiles) != 0;
    // Rows with icons are kept at least 18 high.
    if (ShowIcons && ItemHeight < 18)
        ItemHeight = 18;
    SetRootPath(rootPath);
}

YDirectoryTreeControl::~YDirectoryTreeControl() = default;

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
    // A "path" attribute rebuilds the whole tree under the new root.
    if (element.FindAttribute("path"))
        SetRootPath(element.GetAttributeWithDefault("path", ""));
}

void YDirectoryTreeControl::SetRootPath(const YString& path)
{
    YTreeLockGuard hold(this, true);
    RootPath = path;
    // An empty path leaves the tree empty.
    Clear();
    if (path.IsEmpty())
        return;
    // The root shows the last part of the path as its name, keeps the full path, and is opened at
    // once.
    auto* root = new YDirectoryTreeDynamic(GetFileName(path), path);
    root->LoadIcons = ShowIcons;
    root->ListFiles = ListFiles;
    root->SetOpenFlag(true);
    SetRoot(root);
    // The tree is refreshed only once its window is prepared.
    if (IsWindowPrepared())
        Actualise();
}

YContent YDirectoryTreeControl::GetItemContent(YDirectoryTreeDynamic* node)
{
    // The root row shows the caption instead of the root's name.
    return node == Root ? RootCaption : node->GetRowContent();
}

YString YDirectoryTreeControl::GetRelativePath(YDirectoryTreeDynamic* node) const
{
    YString path;
    // Joins the names below the root with '/'. Nodes a, then b give "a/b", and the root itself
    // gives an empty string.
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
    // Empty parts are skipped, so "a//b" finds the same node as "a/b". Each step lists that level
    // from disk if needed.
    for (const YString& name : names)
    {
        if (!walk || name.IsEmpty())
            continue;
        const int index = FindChildIndexByName(walk, name);
        // When a name is not found, deepest returns the last node matched, otherwise null.
        if (index < 0)
            return deepest ? walk : nullptr;
        walk = walk->GetChild(index);
    }
    return walk;
}

void YDirectoryTreeControl::SelectRelativePath(const YString& fullPath, bool notify)
{
    YTreeLockGuard hold(this, true);
    // The full path is first made relative to RootPath. If it does not lead to a node, nothing
    // changes.
    YDirectoryTreeDynamic* node = FindNodeByRelativePath(::GetRelativePath(fullPath, RootPath));
    if (!node)
        return;
    // Ancestors are opened before EnsureVisible so that the row exists to scroll to.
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
    // The node is reset, closed and read again, so its children reflect the disk as it is now.
    node->SetCheckState(0);
    node->SetOpenFlag(false);
    node->ForgetChildren();
    node->LoadChildren();
}

bool YDirectoryTreeControl::StoreState(YXmlItem& element)
{
    YTreeLockGuard hold(this, false);
    YTreeControlT<YDirectoryTreeDynamic>::StoreState(element);
    // The root path is stored with the state. LoadState sets it before the base state, so the base
    // state applies to the right tree.
    element.SetAttribute("RootPath", RootPath);
    return true;
}

void YDirectoryTreeControl::LoadState(YXmlItem& element)
{
    YTreeLockGuard hold(this, true);
    if (element.FindAttribute("RootPath"))
    {
        const YString path = element.GetAttributeWithDefault("RootPath", "");
        // The same path is not rebuilt, so the tree's open nodes are kept.
        if (path != RootPath)
            SetRootPath(path);
    }
    YTreeControlT<YDirectoryTreeDynamic>::LoadState(element);
}

// --- Folder operations ---

namespace
{

// The real place of a path (links resolved), or empty when it cannot be resolved.
std::filesystem::path DirectoryTreeRealPath(const YString& path)
{
    std::error_code error;
    // The error_code overload reports failure instead of throwing, and failure gives an empty
    // path.
    std::filesystem::path real = std::filesystem::canonical(ToSystemPath(path), error);
    return error ? std::filesystem::path() : real;
}

bool DirectoryTreeIsLink(const YString& path)
{
    std::error_code error;
    return std::filesystem::is_symlink(ToSystemPath(path), error);
}

// True when inner lies strictly below outer.
bool DirectoryTreeIsBelow(const std::filesystem::path& inner, const std::filesystem::path& outer)
{
    const std::filesystem::path relative = inner.lexically_relative(outer);
    // Examples: /a/b under /a gives "b", which is true; /a under /a gives ".", which is false; /c
    // under /a gives "../c", which is false.
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// A name that names one folder inside another: not empty, no separator, not "." or "..".
bool IsSingleFolderName(const YString& name)
{
    return !name.IsEmpty() && name.Find("/") < 0 && name != "." && name != "..";
}

YString TrimmedName(YString text)
{
    text.Trim();
    return text;
}

} // namespace

void YDirectoryTreeControl::AddDirectoryButtons(YLayout* bottom, int controlType)
{
    YTreeLockGuard hold(this, true);
    // Without a given layout, the buttons go into a new bottom layout of this control.
    if (!bottom)
        bottom = new YLayoutBottom(this);
    struct Action
    {
        const char* Name;
        const char* Caption;
        void (YDirectoryTreeControl::*Handler)(YOnClickParams*);
    };
    for (const Action& action : {Action{"create", "Create", &YDirectoryTreeControl::OnCreate},
                                 Action{"rename", "Rename", &YDirectoryTreeControl::OnRename},
                                 Action{"delete", "Delete", &YDirectoryTreeControl::OnDelete}})
    {
        auto* button = new YButton(this, action.Name, YPlainText(YTranslateMessage(action.Caption), 25));
        button->ClickEvent.AddHandler(this, action.Handler);
        // A control type of 0 keeps each button's own type.
        if (controlType != 0)
            button->SetControlType(controlType);
        bottom->AddControl(button);
    }
    // The place and drive buttons are added only for a tree rooted at "/".
    if (RootPath != "/")
        return;
    // The places beside a tree over the whole file system.
    struct Place
    {
        const char* Caption;
        int Folder;
        YStdIcon Icon;
    };
    const Place places[] = {{"Root", -1, YStdIcon::Www},
                            {"Home", YFolderHome, YStdIcon::User},
                            {"Documents", YFolderDocuments, YStdIcon::Pencil},
                            {"Desktop", YFolderDesktop, YStdIcon::Layout},
                            {"Downloads", YFolderDownloads, YStdIcon::Download},
                            {"My Music", YFolderMusic, YStdIcon::Audio},
                            {"My Video", YFolderMovies, YStdIcon::Video},
                            {"My Pictures", YFolderPictures, YStdIcon::Eye}};
    PlacePaths.clear();
    auto* column = new YLayoutLeft(this);
    auto addButton = [&](const char* caption, YStdIcon icon)
    {
        YContent content = YPlainText(YTranslateMessage(caption), 25);
        content.Edit().SetStdIcon(icon);
        auto* button = new YButton(this, caption, content);
        button->SetControlType(controlType);
        column->AddControl(button);
        return button;
    };
    for (const Place& place : places)
    {
        YButton* button = addButton(place.Caption, place.Icon);
        button->ClickEvent.AddHandler(this, &YDirectoryTreeControl::OnPlace);
        // PlacePaths and PlaceButtons are matched by index in OnPlace. The root place uses "/" and
        // the others use the special folder's path.
        PlacePaths.push_back(place.Folder < 0 ? YString("/") : GetSpecialFolderPath(place.Folder));
        PlaceButtons.push_back(button);
    }
    // The drives button is not a place and has its own handler.
    addButton("Drives", YStdIcon::Save)->ClickEvent.AddHandler(this, &YDirectoryTreeControl::OnDrives);
}

void YDirectoryTreeControl::SetRootPath(const YString& path, bool notify, bool showPath)
{
    YTreeLockGuard hold(this, true);
    SetRootPath(path);
    // The caption shows the path in italic unless showPath is off or the path is "/", in which
    // case it shows "Root".
    YContent caption = YPlainText(showPath && path != "/" ? path : YTranslateMessage("Root"), 24);
    caption.Edit().Font = static_cast<int32_t>(YStdFont::Italic);
    RootCaption = caption;
    Actualise();
    // Listeners learn of the new root through a posted change and a posted selection change.
    if (notify)
    {
        PostOnChange();
        PostNotify(OnSelectionChange);
    }
}

void YDirectoryTreeControl::OnPlace(YOnClickParams* params)
{
    for (size_t i = 0; i < PlaceButtons.size(); i++)
        if (PlaceButtons[i] == params->sender && !PlacePaths[i].IsEmpty())
            SetRootPath(PlacePaths[i], true, true);
}

void YDirectoryTreeControl::OnDrives(YOnClickParams*)
{
    YStringList volumes;
    YFile::GetVolumeList(volumes);
    DrivePaths.assign(volumes.begin(), volumes.end());
    if (DrivePaths.empty())
        return;
    // Each click builds a new menu, replacing the previous one. Every item carries its index as
    // its result.
    DrivesMenu = std::make_unique<YMenu>(nullptr, YString());
    for (size_t i = 0; i < DrivePaths.size(); i++)
        DrivesMenu->AddItem(
            std::make_unique<YMenuItem>(DrivePaths[i], static_cast<int>(YStdIcon::Save), static_cast<int64_t>(i)));
    DrivesMenu->OnClose.AddHandler(this, &YDirectoryTreeControl::OnDriveChosen);
    DrivesMenu->Show(this);
}

void YDirectoryTreeControl::OnDriveChosen(YOnNotifyParams*)
{
    if (!DrivesMenu)
        return;
    const int64_t chosen = DrivesMenu->GetResult();
    // Only a result that indexes DrivePaths changes the root.
    if (chosen >= 0 && chosen < static_cast<int64_t>(DrivePaths.size()))
        SetRootPath(DrivePaths[static_cast<size_t>(chosen)], true, true);
}

YString YDirectoryTreeControl::GetChangeRefusal(YDirectoryTreeDynamic* node, bool deleting) const
{
    // An empty string means the change is allowed. A missing node, the root and any node without a
    // parent are refused.
    if (!node || node == Root || !node->Parent)
        return YTranslateMessage("The root folder of the tree cannot be renamed or deleted.");
    const YString path = node->GetPath();
    const std::filesystem::path real = DirectoryTreeRealPath(path);
    const std::filesystem::path home = DirectoryTreeRealPath("~");
    // Both paths are compared after resolving links, so a link to "/" or to home is refused as
    // well.
    if (real == std::filesystem::path("/") || (!home.empty() && real == home))
        return YStringFormatter(YTranslateMessage("The folder \"{0}\" cannot be renamed or deleted.")) << path;
    // Deleting a folder that is not a link requires its real place to lie strictly below the tree
    // root's real place. Links skip this check, and renames skip it entirely.
    if (deleting && !DirectoryTreeIsLink(path))
    {
        const std::filesystem::path root = DirectoryTreeRealPath(RootPath);
        if (real.empty() || root.empty() || !DirectoryTreeIsBelow(real, root))
            return YStringFormatter(YTranslateMessage("The folder \"{0}\" lies outside the folder \"{1}\" and is not "
                                                      "deleted."))
                   << path << RootPath;
    }
    return YString();
}

void YDirectoryTreeControl::OnCreate(YOnClickParams*)
{
    // Asked without a modal loop: the folder is made when the name comes, under the folder then
    // selected, while this tree is still there (its window is the prompt's owner).
    AskText(YPlainText(YTranslateMessage("Enter new directory name"), 24), YString(), true, this, YString(),
            &YCharFilter::AllFilter, false,
            [this, alive = std::weak_ptr<int>(Alive)](const YString& text)
            {
                // The answer is dropped once Alive has expired.
                if (!alive.expired())
                    CreateFolder(text);
            });
}

void YDirectoryTreeControl::CreateFolder(const YString& text)
{
    YTreeLockGuard hold(this, true);
    // The new folder goes under the selected node, or under the root when nothing is selected.
    YDirectoryTreeDynamic* parent = Selected ? Selected : Root;
    if (!parent)
        return;
    const YString name = TrimmedName(text);
    const YString path = JoinPath(parent->GetPath(), name);
    try
    {
        if (!IsSingleFolderName(name))
            throw YException(YStringFormatter(YTranslateMessage("\"{0}\" is not a folder name.")) << name);
        if (PathExists(path))
            throw YException(YStringFormatter(YTranslateMessage("A folder or file \"{0}\" exists already.")) << path);
        CreatePath(path);
    }
    catch (const YException& error)
    {
        ShowErrorDialog(error.GetMessage(), this, YString());
    }
    // The parent is reloaded, opened and has the new path selected even after an error.
    ReloadItem(parent);
    SetAncestorsOpen(parent, true, false);
    parent->SetOpenFlag(true);
    SelectRelativePath(path, true);
    Actualise();
}

void YDirectoryTreeControl::OnRename(YOnClickParams*)
{
    YDirectoryTreeDynamic* node = Selected;
    const YString refusal = GetChangeRefusal(node, false);
    if (!refusal.IsEmpty())
    {
        ShowErrorDialog(refusal, this, YString());
        return;
    }
    // Asked without a modal loop: the folder is named by its path, which the answer finds again.
    const YString old = node->GetPath();
    AskText(YPlainText(YStringFormatter(YTranslateMessage("Rename directory \"{0}\" to")) << node->Name, 24),
            node->Name, true, this, YString(), &YCharFilter::AllFilter, false,
            [this, old, alive = std::weak_ptr<int>(Alive)](const YString& text)
            {
                if (!alive.expired())
                    RenameFolder(old, text);
            });
}

void YDirectoryTreeControl::RenameFolder(const YString& old, const YString& text)
{
    YTreeLockGuard hold(this, true);
    // The selection may have moved or the node gone while the prompt showed.
    YDirectoryTreeDynamic* node = Selected;
    if (node == nullptr || node->GetPath() != old || !GetChangeRefusal(node, false).IsEmpty())
        return;
    const YString name = TrimmedName(text);
    try
    {
        if (!IsSingleFolderName(name))
            throw YException(YStringFormatter(YTranslateMessage("\"{0}\" is not a folder name.")) << name);
        // Renames within the same parent folder. Only the node's name is updated; its children are
        // not reloaded.
        YFile::Rename(old, JoinPath(GetFilePath(old), name));
        node->Name = name;
        InvalidateItem(node);
    }
    catch (const YException& error)
    {
        ShowErrorDialog(error.GetMessage(), this, YString());
    }
}

void YDirectoryTreeControl::OnDelete(YOnClickParams*)
{
    YDirectoryTreeDynamic* node = Selected;
    const YString refusal = GetChangeRefusal(node, true);
    if (!refusal.IsEmpty())
    {
        ShowErrorDialog(refusal, this, YString());
        return;
    }
    const YString path = node->GetPath();
    AskYesNoDialog(YStringFormatter(YTranslateMessage("Are you sure you want to delete directory \"{0}\" and all "
                                                      "subdirectories?"))
                       << node->Name,
                   this, false, YString(),
                   [this, path, alive = std::weak_ptr<int>(Alive)](bool yes)
                   {
                       if (yes && !alive.expired())
                           DeleteFolder(path);
                   });
}

void YDirectoryTreeControl::DeleteFolder(const YString& path)
{
    YTreeLockGuard hold(this, true);
    // Only the folder asked about, still selected and still deletable.
    YDirectoryTreeDynamic* node = Selected;
    // The refusal is checked again, because the disk or the tree may have changed since the
    // question was asked.
    if (node == nullptr || node->GetPath() != path || !GetChangeRefusal(node, true).IsEmpty())
        return;
    try
    {
        YFile::DeleteDirectory(node->GetPath());
        // Removes only the deleted node and posts a selection change, without reloading its
        // parent.
        RemoveItem(node, false);
        Actualise();
        PostNotify(OnSelectionChange);
    }
    catch (const YException& error)
    {
        ShowErrorDialog(error.GetMessage(), this, YString());
    }
}
