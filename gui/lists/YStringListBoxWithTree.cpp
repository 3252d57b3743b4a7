/*
 * Builds the chooser out of a splitter (tree beside list) and a separate single list, both lists
 * sharing one Rows collection. AddEntry splits each name into folder parts and a leaf, finding or
 * creating folder items through a 32-bucket index of '#'-joined paths. Actualise rebuilds Rows
 * from the entries whose folder is the tree's selection. ComputeRects picks which view is shown.
 * The window subclass adds Ok and Cancel, keeps Ok enabled only while the shown list's current row
 * maps to an entry, and returns that entry's value from Choose or through Ask's handler.
 */
#include "gui/lists/YStringListBoxWithTree.h"

#include "gui/dialogs/YShownDialogs.h"

#include "gui/controls/YStyle.h"
#include "gui/lists/YListBox.h"
#include "gui/standard/YOkCancelButtonBar.h"
#include "gui/standard/YSplitter.h"

namespace
{

// A minimal client size scaled by the control's style.
void SetScaledMinimalClientSize(YControl* control, int w, int h)
{
    // Without a style the size is taken unscaled.
    YStyle* style = control->GetStyle();
    control->SetMinimalClientSize(style ? YSize{style->ScaleX(w), style->ScaleY(h)} : YSize{w, h});
}

int FolderBucket(const YString& path)
{
    // The low five bits of the case-insensitive hash give a bucket from 0 to 31, matching the size
    // of Folders.
    return static_cast<int>(path.GetHashNoCase() & 31);
}

} // namespace

YStringListBoxWithTree::YStringListBoxWithTree(YControl* parent, const YString& name, const YString& rootCaption)
    : YContainer(parent, name)
{
    // The splitter starts as the client control; ComputeRects swaps it for the single list while
    // no folder exists.
    Splitter = new YSplitter(this, "splitter");
    Splitter->SetGridSize({2, 1});
    SetClientControl(Splitter);
    Tree = new YTreeControl(Splitter, "tree");
    // The tree owns this root item; entries with no folder part point at it.
    Tree->SetRoot(new YTreeControlItem(YMakeRowTextContent(rootCaption)));
    Tree->SetShowRoot(true);
    SetScaledMinimalClientSize(Tree, 200, 200);
    // A new folder selection refills the rows for both lists.
    Tree->OnSelectionChange.AddHandler(this, &YStringListBoxWithTree::OnTreeSelection);
    List = new YStringListBox(Splitter, "list");
    // Both lists show the same Rows collection, so one Actualise fills whichever list is shown.
    List->SetItemList(&Rows, false);
    SetScaledMinimalClientSize(List, 200, 200);
    // The single list is a child of this container, not of the splitter, so it can stand alone as
    // the client control.
    SingleList = new YStringListBox(this, "listsingle");
    SingleList->SetItemList(&Rows, false);
    SetScaledMinimalClientSize(SingleList, 300, 200);
    Splitter->SetCellControl({0, 0}, Tree);
    Splitter->SetCellControl({1, 0}, List);
}

YStringListBoxWithTree::~YStringListBoxWithTree()
{
    // The lists point at the rows; they go first.
    List->SetItemList(nullptr, false);
    SingleList->SetItemList(nullptr, false);
}

void YStringListBoxWithTree::OnTreeSelection(YOnNotifyParams*)
{
    Actualise();
}

YStringListBox* YStringListBoxWithTree::GetShownList() const
{
    return SingleList->IsVisible() ? SingleList : List;
}

void YStringListBoxWithTree::ComputeRects()
{
    YTreeLockGuard hold(this, true);
    // Only AddEntry appends children to the root, so this is true once any entry has had a folder
    // part.
    const bool folders = Tree->GetRoot() && Tree->GetRoot()->GetChildCount() > 0;
    // The visible flags are compared first so that SetVisible runs only on a real change.
    if (Splitter->GetFlag(YFlagVisible) != folders)
        Splitter->SetVisible(folders);
    if (SingleList->GetFlag(YFlagVisible) == folders)
        SingleList->SetVisible(!folders);
    SetClientControl(folders ? static_cast<YControl*>(Splitter) : SingleList);
    // The rows are refilled before the base lays out the client control, so the shown list lays
    // out with current content.
    Actualise();
    YContainer::ComputeRects();
}

void YStringListBoxWithTree::Actualise()
{
    YTreeLockGuard hold(this, true);
    // Each row's attached value (kind 1) is the entry's index in Entries, not the entry's Value;
    // GetSelectedValue maps it back. For example, entries "a#x" and "a#y" fill rows x and y when
    // folder "a" is selected.
    Rows.Clear();
    YTreeControlItem* folder = Tree->GetSelected();
    for (size_t i = 0; i < Entries.size(); i++)
        if (Entries[i]->Folder == folder)
            Rows.Append(new YStringListBoxItem(Entries[i]->Name, 1, static_cast<int64_t>(i)));
    List->Actualise();
    SingleList->Actualise();
}

YTreeControlItem* YStringListBoxWithTree::FindFolder(const YString& path) const
{
    // The bucket is kept sorted ignoring case by InsertFolder, so a binary search finds the path;
    // an empty bucket gives high = -1 and returns null at once.
    const auto& bucket = Folders[FolderBucket(path)];
    int low = 0;
    int high = static_cast<int>(bucket.size()) - 1;
    while (low <= high)
    {
        const int middle = low + (high - low) / 2;
        const int order = YString::CompareNoCase(bucket[static_cast<size_t>(middle)].first, path);
        if (order == 0)
            return bucket[static_cast<size_t>(middle)].second;
        if (order > 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

void YStringListBoxWithTree::InsertFolder(const YString& path, YTreeControlItem* item)
{
    auto& bucket = Folders[FolderBucket(path)];
    auto at = bucket.begin();
    // A linear scan finds the first entry not below the path, which keeps the bucket sorted for
    // FindFolder.
    while (at != bucket.end() && YString::CompareNoCase(at->first, path) < 0)
        ++at;
    bucket.insert(at, {path, item});
}

void YStringListBoxWithTree::AddEntry(YStringList& parts, int64_t value)
{
    YTreeLockGuard hold(this, true);
    // An empty list adds nothing.
    if (parts.IsEmpty())
        return;
    auto entry = std::make_unique<Entry>();
    // The caller's list loses its last part, which becomes the name. For example, ["A", "B", "x"]
    // gives the name "x" and the path "A#B".
    entry->Name = parts[parts.GetCount() - 1];
    entry->Value = value;
    parts.Truncate(parts.GetCount() - 1);
    const YString path = parts.Join("#");
    // An empty path means the entry sits directly in the root.
    YTreeControlItem* folder = path.IsEmpty() ? Tree->GetRoot() : FindFolder(path);
    if (!folder)
    {
        // Walks the prefixes "A", then "A#B", creating any folder that is missing under the one
        // before it. Each created folder is indexed and counted, so later entries reuse it.
        folder = Tree->GetRoot();
        YString running;
        for (const YString& part : parts)
        {
            running = running.IsEmpty() ? part : running + "#" + part;
            YTreeControlItem* found = FindFolder(running);
            if (!found)
            {
                found = folder->AppendChild(new YTreeControlItem(YMakeRowTextContent(part)));
                InsertFolder(running, found);
                FolderCount++;
            }
            folder = found;
        }
    }
    entry->Folder = folder;
    Entries.push_back(std::move(entry));
}

void YStringListBoxWithTree::AddEntry(const YString& text, const YString& separator, int64_t value)
{
    YStringList parts;
    // Splitting "a//b/" at "/" gives "a", "" and "b". The trailing separator leaves start equal to
    // the length, which ends the loop. An empty text gives no parts, so no entry is added.
    int start = 0;
    const int length = text.GetLength();
    while (start < length)
    {
        // An empty separator takes the whole text as one part.
        const int found = separator.IsEmpty() ? -1 : text.Find(separator, start);
        if (found < 0)
        {
            parts.Add(text.Mid(start));
            break;
        }
        parts.Add(text.Mid(start, found - start));
        // Skips the separator itself, however long it is.
        start = found + separator.GetLength();
    }
    AddEntry(parts, value);
}

void YStringListBoxWithTree::SetSelectedByValue(int64_t value)
{
    YTreeLockGuard hold(this, true);
    for (const auto& entry : Entries)
        if (entry->Value == value)
        {
            // The folder is selected without notification, so the rows are refilled here before
            // the name is looked up in them. Both lists are set, since either one may be the shown
            // one.
            Tree->SetSelected(entry->Folder, false);
            Actualise();
            List->SetSelectedByText(entry->Name, false);
            SingleList->SetSelectedByText(entry->Name, false);
            return;
        }
    throw YException("Unknown item to set.");
}

bool YStringListBoxWithTree::GetSelectedValue(int64_t& value) const
{
    YTreeLockGuard hold(this, false);
    YStringListBox* shown = GetShownList();
    // A null row or an attached value outside Entries gives false and leaves value unchanged.
    const YStringListBoxItem* row = shown->GetItem(shown->GetCurrentIndex());
    if (!row || row->GetAttachedValue() < 0 || row->GetAttachedValue() >= static_cast<int64_t>(Entries.size()))
        return false;
    value = Entries[static_cast<size_t>(row->GetAttachedValue())]->Value;
    return true;
}

// --- Window ---

YStringListBoxWithTreeWindow::YStringListBoxWithTreeWindow(const YString& name, const YString& title,
                                                           const YString& rootCaption)
    : YStringListBoxWithTree(nullptr, name, rootCaption)
{
    CreateWindow(nullptr, title, 0, {0, 0}, {1, 1}, false);
    SetFlag(YFlagSaveSubControlState, false);
    SetCaptionFlags(static_cast<uint8_t>(GetCaptionFlags() & ~8));
    // Both lists are wired because ComputeRects may show either one.
    for (YStringListBox* list : {GetList(), GetSingleList()})
    {
        list->OnDoubleClick.AddHandler(this, &YStringListBoxWithTreeWindow::OnRowDoubleClick);
        list->OnSelectionChange.AddHandler(this, &YStringListBoxWithTreeWindow::OnRowSelection);
    }
    YOkCancelButtonBar bar;
    CreateOkCancelButtonBar(bar, this, true);
    MakeOkCancelButtonBarOutermost(bar, this);
    // The Ok button is kept so that UpdateOkButton can enable it once a row is chosen.
    OkButton = bar.Ok;
    UpdateOkButton();
}

void YStringListBoxWithTreeWindow::Actualise()
{
    // Refilling replaces the rows, so the Ok state is checked again afterwards.
    YStringListBoxWithTree::Actualise();
    UpdateOkButton();
}

void YStringListBoxWithTreeWindow::UpdateOkButton()
{
    int64_t value = 0;
    // OkButton is null until the constructor has made the bar, so earlier calls change nothing.
    if (OkButton)
        OkButton->SetEnabled(GetSelectedValue(value));
}

void YStringListBoxWithTreeWindow::OnRowSelection(YOnNotifyParams*)
{
    UpdateOkButton();
}

void YStringListBoxWithTreeWindow::OnRowDoubleClick(YOnClickParams*)
{
    int64_t value = 0;
    // A double-click ends the modal loop with 1 only when the row maps to an entry.
    if (GetSelectedValue(value))
        EndModal(1);
}

bool YStringListBoxWithTreeWindow::Choose(YControl* owner, int64_t& value)
{
    // Result 1 is the one OnRowDoubleClick ends with; any other result, or no chosen row, gives
    // false with value untouched.
    const int result = ShowModal(owner);
    return result == 1 && GetSelectedValue(value);
}

void YStringListBoxWithTreeWindow::Ask(std::unique_ptr<YStringListBoxWithTreeWindow> window, YControl* owner,
                                       std::function<void(int64_t value)> chosen)
{
    // The window is moved into Show, so the handler reaches it through this pointer taken
    // beforehand.
    YStringListBoxWithTreeWindow* shown = window.get();
    YShownDialogs::Show(std::move(window), owner,
                        [shown, chosen = std::move(chosen)](int result)
                        {
                            int64_t value = 0;
                            // An empty handler is skipped.
                            if (result == 1 && shown->GetSelectedValue(value) && chosen)
                                chosen(value);
                        });
}
