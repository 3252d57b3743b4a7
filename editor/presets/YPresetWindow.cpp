// The presets window: construction, the folder nodes, the refresh of the list and the folder
// captions, and the restored state.
#include "editor/presets/YPresetWindow.h"

#include "editor/presets/YPresetFolderTree.h"
#include "editor/presets/YPresetWindowAsk.h"
#include "foundation/core/YException.h"
#include "foundation/files/YPathServices.h"
#include "foundation/text/YStringFormatter.h"
#include "graphics/content/YContentData.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YRenderer.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/lists/YPlainText.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YSplitter.h"
#include "streams/xml/YXmlEntityTable.h"

#include <algorithm>
#include <set>
#include <vector>

namespace
{

bool IsNamed(const YXmlItem& element, const char* name)
{
    // Element names match without regard to case, so "directory" and "Directory" are both folders.
    return element.GetName().EqualsNoCase(name);
}

// The first "preset" below the element, depth first; null when none.
const YXmlItem* FindFirstPreset(const YXmlItem& element)
{
    // Each child is tested before its own descendants, and they are searched before its later
    // siblings. The answer is therefore the first preset in document order.
    for (const YXmlItem* child : element.GetSubItems())
    {
        if (IsNamed(*child, "preset"))
            return child;
        if (const YXmlItem* found = FindFirstPreset(*child))
            return found;
    }
    return nullptr;
}

// Every element below the element in document order.
void CollectBelow(YXmlItem& element, std::vector<YXmlItem*>& elements)
{
    // Each child is pushed before its own descendants, so a folder element comes before its
    // contents. Callers filter the collected elements by name.
    for (YXmlItem* child : element.GetSubItems())
    {
        elements.push_back(child);
        CollectBelow(*child, elements);
    }
}

bool IsRandomizerFolder(const YString& name)
{
    // Folders named "Randomizer" or "Randomizer Multi", in any case, are left out of the tree and
    // out of the folder counts.
    return YString::CompareNoCase(name, "Randomizer") == 0 || YString::CompareNoCase(name, "Randomizer Multi") == 0;
}

// The presets below a folder element in the folders the tree shows; with a search text, those
// whose name or information holds it.
int CountShownPresets(const YXmlItem& folder, const YString& search)
{
    int count = 0;
    for (const YXmlItem* child : folder.GetSubItems())
    {
        if (IsNamed(*child, "Directory"))
        {
            // A randomizer folder adds nothing to the count: neither its own presets nor those of
            // its subfolders.
            if (!IsRandomizerFolder(child->GetAttributeWithDefault("Name", YString())))
                count += CountShownPresets(*child, search);
        }
        else if (IsNamed(*child, "preset") &&
                 (search.IsEmpty() || child->GetAttributeWithDefault("name", YString()).FindNoCase(search) >= 0 ||
                  child->GetAttributeWithDefault("info", YString()).FindNoCase(search) >= 0))
            ++count;
    }
    return count;
}

// Names compared without regard to ASCII letter case.
struct PresetNameLess
{
    // Serves as the order of the set of names taken during a fill, so "Pad" and "pad" count as one
    // taken name.
    bool operator()(const YString& a, const YString& b) const { return YString::CompareNoCase(a, b) < 0; }
};

// The next try of a name that is taken: "X" for an empty name, the next capital for a last
// capital A to Y, else " A" appended.
YString NextFreeNameTry(const YString& name)
{
    // Examples: "" gives "X", "Lead B" gives "Lead C", "Lead Z" gives "Lead Z A", and "Pad" gives
    // "Pad A". Repeated tries therefore walk "Pad A", "Pad B" and so on up to "Pad Z" before
    // appending again.
    if (name.IsEmpty())
        return "X";
    const unsigned short last = name[name.GetLength() - 1];
    if (last >= 'A' && last < 'Z')
        return name.Left(name.GetLength() - 1) + YString(static_cast<unsigned short>(last + 1));
    return name + " A";
}

// A rich-text caption; a name the markup cannot show is shown as plain text.
YContent MakeFolderCaption(const YString& markup, const YString& plain)
{
    YContent content;
    // When setting the markup throws, the plain text is used instead, so one odd folder name
    // doesn't stop the refresh.
    try
    {
        content.Edit().SetSTMLText(markup);
    }
    catch (const YException&)
    {
        content = YPlainText(plain, 24);
    }
    return content;
}

} // namespace

// --- Presets list ---

YPresetListBox::YPresetListBox(YControl* parent, const YString& name, YPresetWindow* owner)
    : YListBox(parent, name), OwnerWindow(owner)
{
    SetItemHeight(0);
    // Rows can be dragged out of the list; the tree's DragOver and Drop take them.
    SetDragSource(true);
}

void YPresetListBox::OnDragFinished(YControl* target, const YSize& point, bool accepted)
{
    // The base class finishes the drag first. The window then restores the folder the list showed
    // and refreshes.
    YListBox::OnDragFinished(target, point, accepted);
    if (OwnerWindow != nullptr)
        OwnerWindow->OnListDragFinished();
}

YXmlItem* YPresetListBox::GetPreset(int index) const
{
    const YListBoxItem* row = GetItem(index);
    // Each row carries its preset element as its attachment, set when FillPresetList builds the
    // row. An index without a row gives null.
    return row != nullptr ? static_cast<YXmlItem*>(row->GetAttached()) : nullptr;
}

// --- Construction ---

YPresetWindow::YPresetWindow(YPresetManagerBase& manager)
    : YWindow(nullptr, "Presets_" + manager.GetIdentifier(), YTranslateMessage("Presets"), 1), Manager(manager)
{
    // The developer buttons appear only when the manager's word list path exists. An exception
    // while checking counts as absent.
    try
    {
        DeveloperTools = PathExists(Manager.GetWordListPath());
    }
    catch (const YException&)
    {
        DeveloperTools = false;
    }
    SetFlag(YFlagSaveSubControlState);
    // The preset file is read before the folder nodes are built. The tree generation recorded next
    // lets CatchUpWithTree see when the manager has replaced the tree since.
    Manager.LoadXML();
    Generation = Manager.GetTreeGeneration();
    SetHelp(Translated("<name>Preset management window</name> provides management for your presets."));

    // The root node is built before the tree control exists, and it is handed over at SetRoot.
    auto root = std::make_unique<YPresetFolder>();
    BuildFolderNodes(root.get(), &Manager.GetPresetTree());
    const YXmlItem* first = FindFirstPreset(Manager.GetPresetTree());
    // Named presets are assumed when the first preset in document order carries a "name"
    // attribute. This decides whether the favourite, rename, sort, search and information controls
    // exist, and whether duplicate names are repaired during a fill.
    NamedPresets = first != nullptr && first->FindAttribute("name") != nullptr;
    // More than 19 folders anywhere in the file turn auto-open on: 20 folders do, 19 don't.
    AutoOpen = Manager.GetPresetTree().CountSubItemsRecursive("Directory") > 19;

    auto* splitter = new YSplitter(this, "splitter");
    splitter->SetGridSize({2, 1});
    SetClientControl(splitter);
    Tree = new YPresetTreeControl(splitter, "tree", this);
    Tree->SetShowRoot(true);
    Tree->SetText(Translated("Folders"), 1);
    // A new folder selection refreshes the list and the captions.
    Tree->OnSelectionChange.AddHandler(this, &YPresetWindow::OnRefresh);
    Tree->SetLayoutRatio({1, 100});
    Tree->SetAutoOpen(AutoOpen);
    Tree->SetFlag(YFlagEnableSaveState);
    Tree->SetHelp(Translated("<name>Folders tree</name> lets you organize your presets into any number of folders. "
                             "Use the buttons in the bottom to create, rename or delete subfolders. Note that these "
                             "are not actual files & folders, but records in the preset database."));
    // From here the tree control holds the root, so the unique_ptr lets go of it.
    Root = root.release();
    Tree->SetRoot(Root);
    // With auto-open, every folder starts expanded.
    if (AutoOpen)
        Tree->SetAllOpen(Root, false, true);
    BuildTreeSide();

    List = new YPresetListBox(splitter, "listbox", this);
    List->SetText(Translated("Presets"), 1);
    List->CreateItemList();
    YStyle* style = GetStyle();
    List->SetMinimalClientSize(style ? YSize{style->ScaleX(150), style->ScaleY(300)} : YSize{150, 300});
    List->OnSelectionChange.AddHandler(this, &YPresetWindow::OnListSelection);
    List->OnActivate.AddHandler(this, &YPresetWindow::OnActivate);
    List->OnDoubleClick.AddHandler(this, &YPresetWindow::OnLoad);
    List->OnItemMove.AddHandler(this, &YPresetWindow::OnPresetMoved);
    // The list starts with the focus.
    List->SetFocus();
    List->SetFlag(YFlagEnableSaveState);
    List->SetHelp(Translated("<name>Presets list</name> contains all presets available in selected folder. "
                             "<control>Double-click</control> or a preset or use <control>Load</control> button to "
                             "load a preset. Use buttons in the bottom of the list to perform additional changes. "
                             "Note that these are not actual files & folders, but records in the preset database."));
    BuildListSide();
    splitter->SetCellControl({0, 0}, Tree);
    splitter->SetCellControl({1, 0}, List);

    // The current preset, shown once the saved state is restored.
    YPresetList all;
    // The current preset is found by its ID among the collected presets. It is kept in
    // PresetToSelect so that LoadState can select it again after the saved state has set the
    // selection.
    YPresetManagerBase::CollectPresets(Manager.GetPresetTree(), all, false);
    const int index = YPresetManagerBase::FindPresetIndex(Manager.GetPresetTree(), all, Manager.GetCurrentPreset().ID);
    if (index >= 0)
    {
        PresetToSelect = all[index];
        SelectPreset(PresetToSelect);
    }

    CloseButton = CreateCloseButtonBar(this);
    // The search edit and the information field exist only for named presets. Search and
    // Information otherwise stay null, and the code that reads them checks for that.
    if (NamedPresets)
        BuildSearchAndInformation();
}

YPresetWindow::~YPresetWindow() = default;

YString YPresetWindow::Translated(const char* text) const
{
    return YTranslateMessage(text);
}

void YPresetWindow::BuildFolderNodes(YPresetFolder* node, YXmlItem* element)
{
    // The node refers to the element without owning it; the manager's tree keeps it alive.
    node->Element = element;
    for (YXmlItem* child : element->GetSubItems())
    {
        // Only "Directory" children become nodes. Presets and other elements are skipped, and a
        // randomizer folder is left out together with everything under it.
        if (!IsNamed(*child, "Directory"))
            continue;
        const YString name = child->GetRequiredAttribute("Name");
        if (IsRandomizerFolder(name))
            continue;
        auto* folder = new YPresetFolder();
        folder->Name = name;
        node->AppendChild(folder);
        BuildFolderNodes(folder, child);
    }
    // Each level is sorted once all its children are added, and the deeper levels were sorted
    // during their own recursion.
    node->SortChildrenByName();
}

YButton* YPresetWindow::AddButton(YControl* owner, YLayout* row, const char* name, const char* text, YStdIcon icon,
                                  const char* help, void (YPresetWindow::*handler)(YOnClickParams*), bool tabStop)
{
    // Without text the button shows the icon alone; otherwise the helper builds text and icon
    // together.
    YContent content = text != nullptr ? YMakeButtonContent(text, icon) : YContent();
    if (text == nullptr)
        content.Edit().SetStdIcon(icon);
    auto* button = new YButton(owner, name, content, this, handler);
    button->SetHelp(Translated(help));
    // Buttons built with false are passed over by Tab; only the developer buttons keep the tab
    // stop.
    if (!tabStop)
        button->SetFlag(YFlagTabStop, false);
    row->AddControl(button);
    return button;
}

YCaptionButton* YPresetWindow::AddCaptionButton(YControl* owner, const char* name, const YContent& content,
                                                const char* help, void (YPresetWindow::*handler)(YOnClickParams*))
{
    auto* button = new YCaptionButton(name, content, Translated(help));
    // A null handler leaves the caption button without a click handler.
    if (handler != nullptr)
        button->OnClick.AddHandler(this, handler);
    owner->AddCaptionButton(button);
    return button;
}

void YPresetWindow::BuildTreeSide()
{
    YCaptionButton* autoOpen = AddCaptionButton(
        Tree, "AutoOpen", YPlainText("Auto-open", 24),
        "<name>Auto-open switch</name> makes the tree automatically open selected items, so that all subfolders "
        "are visible, whenever you select one. This makes it easier to browse through structures containing many "
        "folders. The switch also makes the browser show all presets available in selected folder including all "
        "subfolders (except when you select the root folder).",
        &YPresetWindow::OnAutoOpen);
    // The switch reads and writes AutoOpen directly, and Actualise reads that value to decide
    // whether subfolders are listed.
    autoOpen->SetSwitchable(true, &AutoOpen);
    AddCaptionButton(Tree, "OpenAll", YPlainText("Open all", 24),
                     "<name>Open all button</name> expands the whole tree, so you can see all of the folders. This "
                     "may be handy when editing large preset structures.",
                     &YPresetWindow::OnOpenAll);

    // The folder editing buttons share the row named upper; export, import and the developer
    // buttons share the row named lowest.
    auto* lowest = new YLayoutBottom(Tree);
    auto* upper = new YLayoutBottom(Tree);
    AddButton(Tree, upper, "add", "Add", YStdIcon::Add,
              "<name><img icon=add> Add button</name> creates a new folder in the tree", &YPresetWindow::OnNewFolder,
              false);
    // Rename and Delete are kept so that Actualise can disable them while the root is selected.
    FolderRename = AddButton(Tree, upper, "rename", "Rename", YStdIcon::Pencil,
                             "<name><img icon=rename> Rename button</name> lets you rename selected folder.",
                             &YPresetWindow::OnRenameFolder, false);
    FolderDelete =
        AddButton(Tree, upper, "delete", "Delete", YStdIcon::Delete,
                  "<name><img icon=delete> Delete button</name> deletes the folder including all presets and "
                  "subfolders in it.",
                  &YPresetWindow::OnDeleteFolder, false);
    Export = AddButton(Tree, lowest, "export", "Export", YStdIcon::Export,
                       "<name><img icon=export> Export button</name> lets you export the selected folder including "
                       "all presets and subfolder into a file, which you can then transfer to any computer.",
                       &YPresetWindow::OnExportFolder, false);
    Import = AddButton(Tree, lowest, "import", "Import", YStdIcon::Import,
                       "<name><img icon=import> Import button</name> lets you import a file containing presets and "
                       "folders and add it to selected folder. The importer will ask you to either destroy the "
                       "original contents, so that the new presets replace previous ones, or keep both.",
                       &YPresetWindow::OnImportFolder, false);
    // The developer buttons are added to the lowest row only when the word list path was found.
    if (DeveloperTools)
    {
        AddButton(Tree, lowest, "importall", "Import all", YStdIcon::Import,
                  "<name><img icon=import> Import all button</name> lets you import all files from specified "
                  "directory and add them to selected folder.",
                  &YPresetWindow::OnImportAllFiles, false);
        AddButton(Tree, lowest, "authors", "Authors", YStdIcon::Analyse,
                  "<name><img icon=analyse> Authors</name> displays report of authors creating the presets.",
                  &YPresetWindow::OnAuthorsReport, false);
    }
}

void YPresetWindow::BuildListSide()
{
    // The favourite buttons exist only for named presets, which are also the only presets marked
    // with a heart in the list.
    if (NamedPresets)
    {
        YContent heart;
        heart.Edit().SetStdIcon(YStdIcon::HeartFull);
        AddCaptionButton(List, "Favourite", heart,
                         "<name><img icon=heartfull> Favourite button</name> toggles the 'favourite' indicator for "
                         "selected preset.",
                         &YPresetWindow::OnFavourite);
        YContent showFavourite = YPlainText("Show favourite", 24);
        showFavourite.Edit().SetStdIcon(YStdIcon::HeartFull);
        YCaptionButton* show =
            AddCaptionButton(List, "ShowFavourite", showFavourite,
                             "<name><img icon=heartfull> Show favourite button</name> shows only the favourite "
                             "presets and hides those not marked.",
                             &YPresetWindow::OnShowFavouriteClick);
        // The switch writes ShowFavouritesOnly, which makes FillPresetList drop presets without a
        // "Favourite" attribute.
        show->SetSwitchable(true, &ShowFavouritesOnly);
        // Kept apart from the browsing buttons.
        show->SetSeparate(true);
    }
    YContent random = YPlainText("Random", 24);
    random.Edit().SetStdIcon(YStdIcon::Randomize);
    AddCaptionButton(List, "RandomPreset", random,
                     "<name><img icon=randomize> Random button</name> selects a random preset from current folder "
                     "and loads. This way you can quickly browse the presets in the folder in completely random "
                     "order.",
                     &YPresetWindow::OnRandomPreset);
    YContent previous;
    previous.Edit().SetStdIcon(YStdIcon::LeftTriangle);
    AddCaptionButton(List, "Prev", previous,
                     "<name><img icon=lefttriangle> Previous button</name> selects and loads previous preset from "
                     "current folder.",
                     &YPresetWindow::OnPreviousPreset);
    YContent next;
    next.Edit().SetStdIcon(YStdIcon::RightTriangle);
    AddCaptionButton(List, "Next", next,
                     "<name><img icon=righttriangle> Next button</name> selects and loads next preset from current "
                     "folder.",
                     &YPresetWindow::OnNextPreset);

    auto* row = new YLayoutBottom(List);
    Load = AddButton(List, row, "load", "Load", YStdIcon::Load,
                     "<name><img icon=load> Load button</name> loads specified preset. Note that you can do the same "
                     "thing by double-clicking the preset item or pressing enter key.",
                     &YPresetWindow::OnLoad, false);
    AddButton(List, row, "add", "Add", YStdIcon::Add,
              "<name><img icon=add> Add button</name> creates a new preset using current settings.",
              &YPresetWindow::OnAddPreset, false);
    if (DeveloperTools)
    {
        // An icon-only button for saving under a random name; unlike the others, it keeps the tab
        // stop.
        AddButton(List, row, "add", nullptr, YStdIcon::Add,
                  "<name><img icon=add> Add button</name> saves a new preset with random name.",
                  &YPresetWindow::OnAddRandomPreset, true);
        if (NamedPresets)
            AddButton(List, row, "randomrename", "Random", YStdIcon::Pencil,
                      "<name><img icon=pencil> Random rename button</name> changes the name of the preset to a "
                      "random name.",
                      &YPresetWindow::OnRandomRename, true);
    }
    // PresetRename stays null for unnamed presets, and Actualise passes over null buttons.
    if (NamedPresets)
        PresetRename = AddButton(List, row, "rename", "Rename", YStdIcon::Pencil,
                                 "<name><img icon=pencil> Rename button</name> lets you rename the selected preset.",
                                 &YPresetWindow::OnRenamePreset, false);
    // Load, Rename, Replace and Delete are kept so that Actualise can enable them only while the
    // list has rows.
    Replace = AddButton(List, row, "replace", "Replace", YStdIcon::Replace,
                        "<name><img icon=replace> Replace button</name> replaces the selected preset by current "
                        "settings.",
                        &YPresetWindow::OnReplacePreset, false);
    PresetDelete = AddButton(List, row, "delete", "Delete", YStdIcon::Delete,
                             "<name><img icon=delete> Delete button</name> deletes the specified preset.",
                             &YPresetWindow::OnDeletePreset, false);
    // Sort exists only for developers with named presets. Actualise disables it when the list is
    // empty or holds a folder with subfolders.
    if (DeveloperTools && NamedPresets)
        Sort = AddButton(List, row, "sort", "Sort", YStdIcon::Rotate,
                         "<name><img icon=rotate> Sort button</name> sorts the presets by name. Note that this "
                         "change is permanent.",
                         &YPresetWindow::OnSortPresets, false);
}

void YPresetWindow::BuildSearchAndInformation()
{
    // An empty bottom row comes first, then the labelled search edit. Each change of its text
    // refreshes the list and the folder counts.
    new YLayoutBottom(this);
    Search = new YEdit(this, "Search");
    Search->SetLayoutBorder({Search->GetLayoutBorder().x, 8});
    AddLabeledControl(YPlainText(Translated("Search"), 24), Search);
    Search->OnChange.AddHandler(this, &YPresetWindow::OnRefresh);

    auto* row = new YLayoutBottom(this);
    Information = new YMultiLineEdit(this, "info");
    Information->YControl::SetText(Translated("Preset information"), 1);
    Information->SetHelp(Translated("<name>Preset information</name> field contains optional information about the "
                                    "preset, which you can edit when creating or renaming the preset."));
    // The field is read-only, so the information can only be changed through its Edit caption
    // button.
    Information->SetReadOnly(true);
    YStyle* style = GetStyle();
    Information->SetMinimalClientSize({0, style ? style->ScaleY(80) : 80});
    row->AddControl(Information);
    YContent edit = YPlainText("Edit", 24);
    edit.Edit().SetStdIcon(YStdIcon::Pencil);
    AddCaptionButton(Information, "Edit", edit, "", &YPresetWindow::OnEditInformation);
    // It starts collapsed.
    Information->SetCollapsed(true);
}

YButton* CreateCloseButtonBar(YControl* window)
{
    auto* bar = new YLayoutBottom(window);
    auto* button = new YButton(window, "closebutton", 2);
    // The button is made the default one and returned, so the window can keep it as CloseButton.
    button->SetDefault();
    bar->AddControl(button);
    return button;
}

// --- Refresh ---

void YPresetWindow::ComputeRects()
{
    // Each layout pass also refreshes the list and the captions, after the base class has placed
    // the controls.
    YControl::ComputeRects();
    Actualise();
}

YString YPresetWindow::GetSearchText() const
{
    // Without a search edit, the search text is empty and nothing is filtered.
    return Search != nullptr ? Search->GetText() : YString();
}

YPresetFolder* YPresetWindow::GetSelectedFolder() const
{
    return Tree != nullptr ? Tree->GetSelected() : nullptr;
}

YXmlItem* YPresetWindow::GetSelectedPreset() const
{
    return List != nullptr ? List->GetPreset(List->GetCurrentIndex()) : nullptr;
}

void YPresetWindow::OnListDragFinished()
{
    // The folder the list showed before the drag is selected again.
    if (!CatchUpWithTree() && LastFolder != nullptr)
        Tree->SetSelected(LastFolder, false);
    Actualise();
}

bool YPresetWindow::CatchUpWithTree()
{
    // Answers false while a rebuild runs, which keeps the rebuild's own Actualise from starting
    // another one, and also when the generation still matches. Otherwise it rebuilds and answers
    // true, so callers drop any node or element they were holding.
    if (Rebuilding || Manager.GetTreeGeneration() == Generation)
        return false;
    RebuildTree();
    return true;
}

void YPresetWindow::Actualise()
{
    // Does nothing before both controls exist during construction, and nothing during a rebuild,
    // which ends with its own call.
    if (Tree == nullptr || List == nullptr || Rebuilding)
        return;
    YTreeLockGuard hold(this, true);
    // Folders and rows of a tree the manager has replaced are never read.
    if (CatchUpWithTree())
        return;
    Invalidate();
    // The current row index is kept so that the same position is selected after the rows are
    // rebuilt, even if another preset now sits there.
    const int current = List->GetCurrentIndex();
    List->DeleteAllItems();

    // While a row is dragged over the tree, the tree's selection follows the pointer; the list
    // keeps showing the folder the drag started in, so that the dragged row stays what it is.
    YPresetFolder* folder = Tree->GetSelected();
    if (YControl::GetDraggedControl() == List && LastFolder != nullptr)
        folder = LastFolder;
    LastFolder = folder;
    // With no folder selected the list shows the root, and the root is selected without an event.
    if (folder == nullptr)
    {
        folder = Root;
        Tree->SetSelected(Root, false);
    }
    const YString search = GetSearchText();
    // The captions of every folder are rebuilt on each refresh, so their counts follow the search
    // text.
    UpdateFolderCaptions(Root, search);

    int renamed;
    bool hasSubfolder = false;
    // Presets of all subfolders are listed when auto-open is on for a folder other than the root,
    // or whenever there is a search text. For example, the search "pad" with the root selected
    // lists the matches from the whole file.
    const bool combined = (AutoOpen && folder != Root) || !search.IsEmpty();
    if (combined)
    {
        renamed = FillPresetList(*folder->Element, true, search);
        // Only a combined list can hold presets of several folders, so only then do subfolders
        // stop row moves and sorting.
        hasSubfolder = folder->Element->HasSubItem("Directory");
    }
    else
    {
        renamed = FillPresetList(*folder->Element, false, search);
    }
    // FillPresetList has renamed duplicates in the elements themselves, so the file is saved. A
    // failing save is shown as an error and the refresh goes on.
    if (renamed > 0)
    {
        try
        {
            Manager.SaveXML();
        }
        catch (const YException& error)
        {
            YGetPresetWindowAsk().ShowError(error.GetMessage(), this);
        }
    }

    List->SetComputeColumnCount(true);
    // The old position is selected again without an event.
    List->SetSelected(current, false);
    List->SetItemsMovable(!hasSubfolder);
    List->Actualise();

    const bool notRoot = folder != Root;
    // Renaming and deleting a folder need a folder other than the root.
    for (YButton* button : {FolderRename, FolderDelete})
    {
        if (button != nullptr)
            button->SetEnabled(notRoot);
    }
    const bool rows = List->GetItemCount() > 0;
    for (YButton* button : {Load, PresetRename, Replace, PresetDelete})
    {
        if (button != nullptr)
            button->SetEnabled(rows);
    }
    if (Sort != nullptr)
        Sort->SetEnabled(rows && !hasSubfolder);
    // The information field follows the selected row after the rebuild.
    UpdateInformation();
}

int YPresetWindow::FillPresetList(YXmlItem& folder, bool recursive, const YString& search)
{
    // A recursive fill takes every element below the folder in document order, and a flat fill
    // only its direct children. Both are filtered to presets below.
    std::vector<YXmlItem*> source;
    if (recursive)
        CollectBelow(folder, source);
    else
        source.assign(folder.GetSubItems().begin(), folder.GetSubItems().end());

    int renamed = 0;
    int width = 0;
    // The names seen so far in this fill, compared case-insensitively, for the duplicate repair
    // below.
    std::set<YString, PresetNameLess> names;
    YRenderer::Measure(List,
                       [&](YDrawer& drawer)
                       {
                           for (YXmlItem* element : source)
                           {
                               if (!IsNamed(*element, "preset"))
                                   continue;
                               // The favourite filter applies whether or not the presets are
                               // named.
                               if (ShowFavouritesOnly && element->FindAttribute("Favourite") == nullptr)
                                   continue;
                               if (NamedPresets)
                               {
                                   YString name = element->GetAttributeWithDefault("name", YString());
                                   // With a search text, rows whose name and information both lack
                                   // it are skipped, and no duplicate repair happens in that pass.
                                   if (!search.IsEmpty())
                                   {
                                       const YString info = element->GetAttributeWithDefault("info", YString());
                                       if (name.FindNoCase(search) < 0 && info.FindNoCase(search) < 0)
                                           continue;
                                   }
                                   else if (names.count(name) != 0)
                                   {
                                       // A taken name is changed through NextFreeNameTry for up to
                                       // 100 tries and written back to the element. For example, a
                                       // second "Pad" becomes "Pad A" and a third "Pad B". When
                                       // all 100 tries are taken, the last try is kept.
                                       for (int i = 0; i < 100 && names.count(name) != 0; ++i)
                                           name = NextFreeNameTry(name);
                                       element->SetAttribute("name", name);
                                       ++renamed;
                                   }
                                   names.insert(name);
                               }
                               YContent content;
                               // A preset the manager makes no row content for is left out.
                               if (!Manager.MakePresetIcon(*element, content, this))
                                   continue;
                               if (NamedPresets && element->FindAttribute("Favourite") != nullptr)
                                   content.Edit().SetStdIcon(YStdIcon::HeartFull);
                               YContentData& data = content.Edit();
                               // Rows are measured and drawn on one line each.
                               data.TextFlags = static_cast<uint8_t>(data.TextFlags | YTextSingleLine);
                               // The widest row, measured with the list's drawer, sets the column
                               // width plus 10 computed just after.
                               width = std::max(width, content.GetSize(drawer).x);
                               auto* row = new YListBoxItem(content);
                               row->Attach(element);
                               List->GetItemList()->Append(row);
                           }
                       });
    List->SetColumnWidth(width + 10);
    return renamed;
}

void YPresetWindow::UpdateFolderCaptions(YPresetFolder* node, const YString& search)
{
    // The root is labelled with the translated "Root" and the other nodes with their folder names.
    const YString name = node->Parent == nullptr ? Translated("Root") : node->Name;
    // The count covers the node's whole subtree except randomizer folders, filtered by the search
    // text.
    const int count = CountShownPresets(*node->Element, search);
    node->PresetCount = count;
    // The name is escaped for the markup only; the plain fallback uses it as it stands. For
    // example, "Bass" with 12 presets shows "Bass (12)", the selected row in bold with a dimmed
    // italic count.
    const YString escaped = EscapeXmlText(name);
    const YString countText = YString::FromInteger(count);
    node->Caption =
        MakeFolderCaption(escaped + " <alpha value=120><i>(" + countText + ")", name + " (" + countText + ")");
    node->SelectedCaption = MakeFolderCaption("<b>" + escaped + "</b> <alpha value=120><i>(" + countText + ")",
                                              name + " (" + countText + ")");
    // Every child gets its captions in turn, so the whole tree is redone from the root.
    for (int i = 0; i < node->GetChildCount(); ++i)
        UpdateFolderCaptions(node->GetChild(i), search);
}

void YPresetWindow::UpdateInformation()
{
    if (Information == nullptr)
        return;
    // With no selected preset, the field keeps its previous text.
    if (YXmlItem* preset = GetSelectedPreset())
        Information->SetText(preset->GetAttributeWithDefault("info", YString()));
}

void YPresetWindow::LoadState(YXmlItem& element)
{
    YTreeLockGuard hold(this, true);
    // The saved state is loaded twice. The first pass leaves the list out, so the tree's saved
    // selection is in place before Actualise fills the list. The second pass leaves the tree out,
    // so the list's saved selection applies to the rows just built.
    List->SetFlag(YFlagEnableSaveState, false);
    YControl::LoadState(element);
    List->SetFlag(YFlagEnableSaveState, true);
    Actualise();
    Tree->SetFlag(YFlagEnableSaveState, false);
    YControl::LoadState(element);
    Tree->SetFlag(YFlagEnableSaveState, true);
    // The current preset found at construction overrides the restored selection, and only once.
    if (PresetToSelect != nullptr)
    {
        // Only while it is still in the tree the window was built from.
        if (Manager.GetTreeGeneration() == Generation)
            SelectPreset(PresetToSelect);
        PresetToSelect = nullptr;
    }
}

void YPresetWindow::SelectPreset(YXmlItem* preset)
{
    if (preset == nullptr)
        return;
    // Walks up from the preset to its nearest "Directory" ancestor. When there is none, the walk
    // stops at the top element, the preset tree's root.
    YXmlItem* folderElement = preset;
    while (folderElement->GetParent() != nullptr && !(folderElement != preset && IsNamed(*folderElement, "Directory")))
        folderElement = folderElement->GetParent();
    // A folder element without a node, such as a randomizer folder, leaves the tree's selection as
    // it was.
    if (YPresetFolder* folder = Root->FindByElement(folderElement))
    {
        Tree->SetSelected(folder, false);
        Tree->EnsureVisible(folder);
    }
    Actualise();
    // The row index counts the preset siblings before the preset, which is its row in the folder's
    // flat list.
    int position = 0;
    for (const YXmlItem* child : folderElement->GetSubItems())
    {
        if (child == preset)
        {
            List->SetSelected(position, false);
            return;
        }
        if (IsNamed(*child, "preset"))
            ++position;
    }
}

void YPresetWindow::RebuildTree()
{
    YTreeLockGuard hold(this, true);
    // Rebuilding keeps Actualise and CatchUpWithTree from starting again while the nodes are
    // replaced.
    Rebuilding = true;
    // The selected folder is found again by its path of names.
    std::vector<YString> path;
    // The path runs from just below the root down to the selected folder, for example {"Synths",
    // "Pads"}.
    for (YPresetFolder* walk = Tree->GetSelected(); walk != nullptr && walk->Parent != nullptr; walk = walk->Parent)
        path.insert(path.begin(), walk->Name);
    // The root is selected before Clear so that the tree holds no selection in nodes about to be
    // deleted. LastFolder, PresetToSelect and the list rows, which point into the old tree, are
    // dropped as well.
    Tree->SetSelected(Root, false);
    Tree->Clear();
    LastFolder = nullptr;
    PresetToSelect = nullptr;
    List->DeleteAllItems();
    Root = new YPresetFolder();
    Tree->SetRoot(Root);
    // From here CatchUpWithTree sees the rebuilt tree as current.
    Generation = Manager.GetTreeGeneration();
    try
    {
        BuildFolderNodes(Root, &Manager.GetPresetTree());
    }
    catch (const YException&)
    {
        // On failure Rebuilding is cleared so that later refreshes run, and the exception goes on
        // to the caller.
        Rebuilding = false;
        throw;
    }
    if (AutoOpen)
        Tree->SetAllOpen(Root, false, true);
    YPresetFolder* selected = Root;
    // Each name is matched case-insensitively among the children, and the walk stops at the first
    // name that is missing. The deepest folder still on the path is selected: if "Pads" was
    // renamed, "Synths" stays selected.
    for (const YString& name : path)
    {
        YPresetFolder* found = nullptr;
        for (int i = 0; i < selected->GetChildCount() && found == nullptr; ++i)
        {
            if (YString::CompareNoCase(selected->GetChild(i)->Name, name) == 0)
                found = selected->GetChild(i);
        }
        if (found == nullptr)
            break;
        selected = found;
    }
    Tree->SetSelected(selected, false);
    // Rebuilding is cleared before the final refreshes so that Actualise runs.
    Rebuilding = false;
    Tree->Actualise();
    Actualise();
}
