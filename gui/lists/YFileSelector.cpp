/*
 * Combines a folder tree and a file list in one panel, side by side in a splitter unless
 * FlagNoTree is set. The tree drives the list: a tree selection calls Refresh, which lists the
 * selected folder (or the root) in the list and then posts OnDirectoryChange and OnChange. Filters
 * points to a filter list held by the caller. ApplyFilters merges the extensions of all filters
 * into the list's one extension set. Changing methods hold YTreeLockGuard, and events are posted
 * to the global event processor rather than called directly.
 */
#include "gui/lists/YFileSelector.h"

#include "foundation/events/YEventProcessor.h"
#include "foundation/files/YFile.h"
#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"
#include "gui/lists/YDirectoryTree.h"
#include "gui/lists/YFileListBox.h"
#include "gui/standard/YSplitter.h"
#include "streams/xml/YXmlItem.h"

namespace
{

// Sums the extension counts of all filters; a null list gives 0. For a single filter "Text" with
// "txt", the count is 1.
int FileSelectorExtensionCount(const YFileFilterList* filters)
{
    int count = 0;
    if (filters)
        for (const YFileFilter& filter : *filters)
            count += filter.Extensions.GetCount();
    return count;
}

} // namespace

YFileSelector::YFileSelector(YControl* parent, const YString& name, const YString& rootPath,
                             const YFileFilterList* filters, int flags)
    : YPanel(parent, name, false), Filters(filters), Flags(flags)
{
    SetControlType(static_cast<int>(YControlType::Empty));
    for (YControl* control = this; control; control = control->GetParent())
        control->SetFlag(YFlagAcceptsFiles);
    YControl* holder = this;
    // With the splitter, the tree and the list become its children; without it, both belong to the
    // panel and the tree is hidden further down.
    if (!(flags & FlagNoTree))
    {
        Splitter = new YSplitter(this, "splitter");
        Splitter->SetGridSize({2, 1});
        Splitter->SetFlag(YFlagUseParentHelp);
        SetClientControl(Splitter);
        holder = Splitter;
    }
    // The tree is created even with FlagNoTree, because GetFolder and Refresh read the folder from
    // it.
    Tree = new YDirectoryTreeControl(holder, "DirectoryTree", rootPath,
                                     (flags & FlagFolderIcons) ? YDirectoryTreeControl::FlagShowIcons : 0);
    if (flags & FlagCaptions)
        Tree->SetText(YTranslateMessage("Directory tree"), 1);
    Tree->OnSelectionChange.AddHandler(this, &YFileSelector::OnTreeSelection);
    Tree->SetFlag(YFlagUseParentHelp);
    Tree->SetMinimalVisibleRows(4);
    if (flags & FlagFolderButtons)
        Tree->AddDirectoryButtons(nullptr, 0);

    List = new YFileListBox(holder, "FileList");
    // The list shows only files; folders are reached through the tree.
    List->SetShowFolders(false);
    bool icons = (flags & FlagFileIcons) != 0;
    // A single extension across all filters turns file icons off, even when FlagFileIcons is set.
    if ((flags & FlagNoIconsForOneType) && FileSelectorExtensionCount(filters) == 1)
        icons = false;
    List->SetShowIcons(icons);
    // Rows with icons need at least 18 pixels, the same minimum as a tree that shows icons.
    if (icons && List->GetItemHeight() < 18)
        List->SetItemHeight(18);
    if (flags & FlagCaptions)
        List->SetText(YTranslateMessage("Available files"), 1);
    List->SetFlag(YFlagUseParentHelp);
    List->SetMinimalVisibleRows(4);
    List->OnDoubleClick.AddHandler(this, &YFileSelector::OnListDoubleClick);
    if (flags & FlagFileButtons)
        List->AddFileButtons(nullptr, 0);
    List->OnSelectionChange.AddHandler(this, &YFileSelector::OnListSelection);
    List->OnClick.AddHandler(this, &YFileSelector::OnListClick);
    // The extensions are stored before any folder is listed, so the first listing is already
    // filtered.
    ApplyFilters();

    if (flags & FlagNoTree)
    {
        Tree->SetVisible(false);
        SetClientControl(List);
    }
    else
    {
        Splitter->SetCellControl({0, 0}, Tree);
        Splitter->SetCellControl({1, 0}, List);
    }
    try
    {
        // A root that cannot be created does not stop construction.
        CreatePath(rootPath);
    }
    catch (const YException&)
    {
    }
}

void YFileSelector::ApplyFilters()
{
    YStringList extensions;
    if (Filters)
        for (const YFileFilter& filter : *Filters)
            for (const YString& extension : filter.Extensions)
                extensions.Add(extension);
    // For filters "jpg;png" and "txt", the list gets jpg, png and txt. With three extensions, the
    // rows keep their extensions in their text.
    List->SetExtensions(extensions);
}

void YFileSelector::PostSelf(YNotifyEvent& event)
{
    YOnNotifyParams params;
    params.sender = this;
    // Posting means the handlers run later, from the event processor, not inside this call.
    event.Post(&YEventProcessor::GetGlobal(), params);
}

void YFileSelector::SetRootPath(const YString& path, bool showPath)
{
    YTreeLockGuard hold(this, true);
    // false stops the tree from posting its own events; the list is refreshed here directly.
    Tree->SetRootPath(path, false, showPath);
    Refresh();
}

YString YFileSelector::GetFolder() const
{
    YTreeLockGuard hold(this, false);
    YDirectoryTreeDynamic* selected = Tree->GetSelected();
    // Without a tree selection, the root folder is used.
    return selected ? Tree->GetPath(selected) : Tree->GetRootPath();
}

YString YFileSelector::GetSelectedPath() const
{
    return List->GetSelectedPath();
}

void YFileSelector::Refresh(const YString& name)
{
    YTreeLockGuard hold(this, true);
    const YString path = GetFolder();
    // A missing folder disables the list and leaves it empty.
    if (!path.IsEmpty() && YFile::DirectoryExists(path))
    {
        List->SetEnabled(true);
        List->SetFolder(path);
        if (!name.IsEmpty())
            SelectName(name);
    }
    else
    {
        List->SetEnabled(false);
        List->SetFolder(YString());
        List->ClearRows();
    }
}

void YFileSelector::SelectFolder(const YString& relativePath, const YString& name)
{
    YTreeLockGuard hold(this, true);
    // SelectRelativePath takes a full path, so the relative path is joined with the root first.
    Tree->SelectRelativePath(JoinPath(Tree->GetRootPath(), relativePath), false);
    Refresh(name);
}

void YFileSelector::SelectFile(const YString& path)
{
    YTreeLockGuard hold(this, true);
    YString folder = path, name;
    // A path naming an existing folder selects that folder with no file. Otherwise it is split
    // into a folder and a name. With root "/r", "/r/docs/a.txt" gives the relative path "docs" and
    // the name "a.txt".
    if (!YFile::DirectoryExists(path))
    {
        folder = GetFilePath(path);
        name = GetFileName(path);
    }
    SelectFolder(::GetRelativePath(folder, Tree->GetRootPath()), name);
}

void YFileSelector::SelectName(const YString& name)
{
    List->SelectByName(name, false);
}

void YFileSelector::SetFilters(const YFileFilterList* filters)
{
    YTreeLockGuard hold(this, true);
    Filters = filters;
    ApplyFilters();
    // The name is still valid here, because SetExtensions does not list the folder again; the
    // Refresh below then selects it again if it still passes.
    const YString keep = List->GetSelectedFileName();
    Refresh(keep);
}

void YFileSelector::SetMinVisibleRows(int rows)
{
    Tree->SetMinimalVisibleRows(rows);
    List->SetMinimalVisibleRows(rows);
}

void YFileSelector::GenerateHelp(YXmlItem& item)
{
    YPanel::GenerateHelp(item);
    item.SetAttribute("controlname", YTranslateMessage("File selector"));
    item.SetAttribute("control",
                      YTranslateMessage("File selector contains a directory tree you use to move across the file "
                                        "system. In many cases the range is limited to a subtree to maintain better "
                                        "organisation. Next to the tree you can see list of files present in "
                                        "selected directory. There is a splitter between both of them you can use to "
                                        "change size of both of the lists."));
}

bool YFileSelector::AcceptFiles(const std::vector<YString>& paths)
{
    try
    {
        // Files are refused when none are given or when this panel or any ancestor is disabled.
        if (paths.empty())
            return false;
        for (YControl* control = this; control; control = control->GetParent())
            if (!control->GetFlag(YFlagEnabled))
                return false;
        // Only the first path is used; a selection that throws gives false.
        SelectFile(paths.front());
        return true;
    }
    catch (const YException&)
    {
        return false;
    }
}

void YFileSelector::LoadState(YXmlItem& element)
{
    YTreeLockGuard hold(this, true);
    // First the tree's root, open folders and selection; the list of that folder; then the
    // list's own state over its fresh rows.
    List->SetFlag(YFlagEnableSaveState, false);
    YPanel::LoadState(element);
    List->SetFlag(YFlagEnableSaveState, true);
    Refresh();
    Tree->SetFlag(YFlagEnableSaveState, false);
    YPanel::LoadState(element);
    Tree->SetFlag(YFlagEnableSaveState, true);
}

void YFileSelector::OnTreeSelection(YOnNotifyParams*)
{
    // The list is refreshed before the events are posted, so handlers see the new folder's files.
    Refresh();
    PostSelf(OnDirectoryChange);
    PostOnChange();
}

void YFileSelector::OnListSelection(YOnNotifyParams*)
{
    PostOnChange();
}

void YFileSelector::OnListClick(YOnClickParams*)
{
    PostSelf(OnFileClick);
}

void YFileSelector::OnListDoubleClick(YOnClickParams*)
{
    YFileListBoxItem* item = List->GetSelectedItem();
    if (!item)
        return;
    if (item->IsFolder())
    {
        // A folder row opens that folder below the tree's selected one, with no file selected.
        SelectFolder(JoinPath(Tree->GetRelativePath(Tree->GetSelected()), item->FileName));
        return;
    }
    // Double-clicking a file only posts OnFileOpen; nothing is opened here.
    PostSelf(OnFileOpen);
}
