/*
 * Builds and runs the file chooser window. It has a path line on top and the file selector as
 * client, with rows below for the name (save mode only), the filter button, the caller's controls,
 * and ok and cancel. Selector events keep the path line and the name line up to date. Ok and
 * opening a file both go through CheckOkAndFinish, which asks YFileDialogNaming whether the entry
 * is usable; Finish then asks about rewriting in save mode before EndModal. CurrentFilterList
 * holds a copy of the one current filter and is shared by the selector and by Naming, which took
 * its address at construction. YChooseFile runs the dialog modally; YAskFile hands it to
 * YShownDialogs.
 */
#include "gui/dialogs/YFileDialog.h"

#include "foundation/core/YException.h"
#include "foundation/files/YFile.h"
#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"
#include "foundation/text/YStringFormatter.h"
#include "gui/controls/YCursorOverrideSuspend.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/lists/YPlainText.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/lists/YDirectoryTree.h"
#include "gui/lists/YFileListBox.h"
#include "gui/lists/YFileSelector.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YMenu.h"
#include "gui/standard/YStatic.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>

YFileDialog::YFileDialog(const YString& name, bool save, const YString& title, const YFileFilterList* filters,
                         const YString& rootPath, int selectorFlags)
    : YControl(nullptr, "File_" + name), Filters(filters), Naming(save, &CurrentFilterList), Save(save)
{
    YRect work = GetWorkArea();
    // The window starts at a third of the work area each way, so a 1920x1080 work area gives
    // 640x360.
    CreateWindow(nullptr, title, 1, {0, 0}, {(work.x2 - work.x1 + 1) / 3, (work.y2 - work.y1 + 1) / 3}, false);
    SetFlag(YFlagSaveSubControlState, false);
    // StoreState below stores the selector and custom area itself.
    SetFlag(YFlagSaveStateOnOkOnly);
    SetCaptionFlags(static_cast<uint8_t>(GetCaptionFlags() & ~8));

    // The path line along the top.
    auto* pathRow = new YContainer(this, "pathrow");
    auto* pathLabel = new YStatic(pathRow, "pathlabel", YPlainText(YTranslateMessage("Path"), 24));
    pathLabel->SetLayoutRatio({0, 100});
    (new YLayoutLeft(pathRow))->AddControl(pathLabel);
    PathEdit = new YEdit(pathRow, "path", YString());
    PathEdit->SetFlag(YFlagNoUpperCase);
    PathEdit->SetHelp(YTranslateMessage(
        "<name>Path</name> contains current path. Write a different one and press enter to get into it."));
    PathEdit->EnterEvent.AddHandler(this, &YFileDialog::OnPathEnter);
    pathRow->SetClientControl(PathEdit);
    pathRow->SetLayoutBorder({0, 4});
    pathRow->SetLayoutRatio({100, 0});
    (new YLayoutTop(this))->AddControl(pathRow);
    // Hiding the row hides the path line, but UpdatePathLine still fills it.
    if (selectorFlags & YFileSelector::FlagNoTree)
        pathRow->SetVisible(false);

    // The tree starts at rootPath, and every path shown in or typed into the path line is relative
    // to it.
    Selector = new YFileSelector(this, "fileselector", rootPath, nullptr, selectorFlags);
    Selector->SetMinVisibleRows(16);
    Selector->OnDirectoryChange.AddHandler(this, &YFileDialog::OnDirectoryChange);
    Selector->OnFileClick.AddHandler(this, &YFileDialog::OnFileClick);
    Selector->OnFileOpen.AddHandler(this, &YFileDialog::OnFileOpen);
    SetClientControl(Selector);

    auto* buttons = new YLayoutBottom(this);
    auto* customRow = new YLayoutBottom(this);
    YLayoutBottom* filterRow = nullptr;
    // The filter row exists only with a non-empty filter list, so FilterButton stays null
    // otherwise.
    if (filters && !filters->empty())
        filterRow = new YLayoutBottom(this);
    if (save)
    {
        auto* nameRow = new YContainer(this, "filenamerow");
        auto* nameLabel = new YStatic(nameRow, "filenamelabel", YPlainText(YTranslateMessage("Filename"), 24));
        nameLabel->SetLayoutRatio({0, 100});
        (new YLayoutLeft(nameRow))->AddControl(nameLabel);
        FileNameEdit = new YEdit(nameRow, "filename", YString());
        FileNameEdit->SetFlag(YFlagNoUpperCase);
        FileNameEdit->SetLayoutBorder({4, 4});
        FileNameEdit->SetHelp(YTranslateMessage("<name>Filename</name> contains current filename to save data to. "
                                                "It is filled when an existing file is selected and you may edit it."));
        nameRow->SetClientControl(FileNameEdit);
        nameRow->SetLayoutRatio({100, 0});
        (new YLayoutBottom(this))->AddControl(nameRow);
    }

    if (filterRow)
    {
        FilterButton =
            new YButton(this, "filter", YPlainText(YTranslateMessage("Filter"), 24), this, &YFileDialog::OnFilterClick);
        // A single filter leaves the button disabled; it then only names the filter.
        FilterButton->SetEnabled(filters->size() > 1);
        FilterButton->SetHelp(YTranslateMessage("<name>Filter button</name> changes current filter. It changes the "
                                                "listed files and may define the resulting extension."));
        filterRow->AddControl(FilterButton);
    }
    // This must run after FilterButton is built, because ApplyFilter uses the button whenever the
    // list is non-empty.
    ApplyFilter();

    Custom = new YContainer(this, "custom");
    customRow->AddControl(Custom);

    OkButton = new YButton(this, "ok", YMakeButtonContent(YString(), YStdIcon::Ok), this, &YFileDialog::OnOkClick);
    OkButton->SetMinimalClientSize({0, 24});
    OkButton->SetDefault();
    buttons->AddControl(OkButton);
    auto* cancel = new YButton(this, "cancel", YMakeButtonContent(YString(), YStdIcon::Cancel));
    // Cancel ends the run directly with its modal value and skips every check; ok goes through
    // OnOkClick.
    cancel->SetModalValue(static_cast<int32_t>(YModalValue::Cancel));
    cancel->SetMinimalClientSize({0, 24});
    buttons->AddControl(cancel);

    // Focus goes to the name line in save mode, else to the file list.
    UpdatePathLine();
    if (FileNameEdit)
        FileNameEdit->SetFocus();
    else
        Selector->GetFileList()->SetFocus();
}

YFileDialog::~YFileDialog()
{
    CurrentFilterList.clear();
}

YString YFileDialog::GetFileName() const
{
    if (Save)
    {
        // An existing file whose name differs only in case is that file, as where the name
        // came from a selected row.
        YString name = Naming.GetFileName(FileNameEdit->GetText());
        YFileListBox* list = Selector->GetFileList();
        for (int i = 0; i < list->GetItemCount(); i++)
            if (list->GetItem(i)->FileName.EqualsNoCase(name))
                return list->GetItem(i)->FileName;
        return name;
    }
    YFileListBoxItem* item = Selector->GetFileList()->GetSelectedItem();
    // No selection or a selected folder gives "", which CheckOk turns into the "select a file"
    // message.
    if (!item || item->IsFolder())
        return YString();
    return item->FileName;
}

YString YFileDialog::GetDirectory() const
{
    return Selector->GetFolder();
}

YString YFileDialog::GetPath() const
{
    return JoinPath(GetDirectory(), GetFileName());
}

void YFileDialog::ApplyFilter()
{
    // The list holds at most one filter, so the selector and Naming both see only the current one.
    CurrentFilterList.clear();
    if (!Filters || Filters->empty())
    {
        Selector->SetFilters(nullptr);
        if (FilterButton)
            FilterButton->SetVisible(false);
        return;
    }
    // The index is kept inside the list; with 3 filters, 5 becomes 2.
    CurrentIndex = std::clamp(CurrentIndex, 0, static_cast<int>(Filters->size()) - 1);
    CurrentFilterList.push_back((*Filters)[CurrentIndex]);
    Selector->SetFilters(&CurrentFilterList);
    // The button is known to exist here because the constructor creates it whenever the list is
    // non-empty.
    FilterButton->SetVisible(true);
    FilterButton->SetContent(YPlainText(CurrentFilterList.front().GetDisplayText(), 24));
}

void YFileDialog::SetCurrentFilter(int index)
{
    // An index outside the list leaves the current filter and listing as they are.
    if (!Filters || index < 0 || index >= static_cast<int>(Filters->size()))
        return;
    CurrentIndex = index;
    ApplyFilter();
}

void YFileDialog::ChooseFilter()
{
    // This does nothing with fewer than two filters or while the menu is still open. Otherwise a
    // new menu replaces the old one.
    if (!Filters || Filters->size() < 2 || (FilterMenu && FilterMenu->GetFlag(YFlagOpen)))
        return;
    FilterMenu = std::make_unique<YMenu>(nullptr, "FilterMenu");
    for (size_t i = 0; i < Filters->size(); i++)
        FilterMenu->AddItem(
            std::make_unique<YMenuItem>(YPlainText((*Filters)[i].GetDisplayText(), 24), static_cast<int64_t>(i)));
    // No modal loop: the choice comes with the menu's close.
    FilterMenu->OnClose.AddHandler(this, &YFileDialog::OnFilterMenuClose);
    FilterMenu->Show(this);
}

void YFileDialog::OnFilterMenuClose(YOnNotifyParams*)
{
    // Closing the menu without a choice keeps the current filter.
    if (FilterMenu && FilterMenu->GetChosenItem() != nullptr && FilterMenu->GetResult() >= 0)
        SetCurrentFilter(static_cast<int>(FilterMenu->GetResult()));
}

void YFileDialog::KeepOwnFilters()
{
    // A second call finds Filters already pointing at OwnFilters and returns, so it never copies
    // onto itself.
    if (!Filters || Filters == &OwnFilters)
        return;
    OwnFilters = *Filters;
    // The selector is not affected, because it lists by CurrentFilterList, which is already a
    // copy.
    Filters = &OwnFilters;
}

void YFileDialog::UpdatePathLine()
{
    YDirectoryTreeControl* tree = Selector->GetTree();
    PathEdit->SetText(tree->GetRelativePath(tree->GetSelected()));
}

bool YFileDialog::GoToDirectory(const YString& relativePath)
{
    YDirectoryTreeControl* tree = Selector->GetTree();
    // The check uses the root joined with the relative path. On failure the path line keeps
    // whatever was typed, because UpdatePathLine is skipped.
    if (!YFile::DirectoryExists(JoinPath(tree->GetRootPath(), relativePath)))
    {
        ShowMessageBoxError(
            YMessageContent(YStringFormatter(YTranslateMessage("Sorry, directory {0} is not accessible."))
                            << relativePath),
            this, YTranslateMessage("Error"));
        return false;
    }
    Selector->SelectFolder(relativePath);
    UpdatePathLine();
    // Marks the path line's state to be stored now that the user went somewhere.
    StorePath = true;
    return true;
}

void YFileDialog::ShowSelectedName()
{
    // Only save mode has a name line. A selected folder never overwrites the typed name.
    if (!Save)
        return;
    YFileListBoxItem* item = Selector->GetFileList()->GetSelectedItem();
    if (!item || item->IsFolder())
        return;
    // The name is shown without the filter's extension, so "data.csv" under a "csv" filter shows
    // "data". Selecting it all lets typing replace it.
    FileNameEdit->SetText(Naming.GetShownName(item->FileName));
    FileNameEdit->SetSelection(0, FileNameEdit->GetText().GetLength());
}

void YFileDialog::CheckOkAndFinish()
{
    YFileListBoxItem* item = Selector->GetFileList()->GetSelectedItem();
    // Save mode checks the typed text; open mode checks the selected file, or "" for a folder or
    // no selection.
    YString typedOrSelected = Save ? FileNameEdit->GetText() : (item && !item->IsFolder() ? item->FileName : YString());
    // Only SelectAFile stops here. AskToRewrite and Finish both reach Finish, which checks for an
    // existing file itself.
    if (Naming.CheckOk(GetDirectory(), typedOrSelected) == YFileDialogNaming::Outcome::SelectAFile)
    {
        ShowInformationDialog(YMessageContent(YTranslateMessage("You have to select a file.")), this, YString());
        return;
    }
    Finish(static_cast<int>(YModalValue::Ok));
}

void YFileDialog::Finish(int result)
{
    // The rewrite question is asked only for ok in save mode.
    if (result == static_cast<int>(YModalValue::Ok) && Save)
    {
        YString path = GetPath();
        if (PathExists(path))
        {
            // Asked without a loop: "Yes" finishes while this dialog is still there.
            AskYesNoDialog(
                YString(YStringFormatter(YTranslateMessage("Are you sure you want to rewrite file \"{0}\"?")) << path),
                this, false, YString(),
                [this, path, result](bool yes)
                {
                    // The answer may come after the dialog closed or after the name was edited, so
                    // the run ends only if the dialog is open and the path is still the one asked
                    // about.
                    if (yes && GetFlag(YFlagOpen) && GetPath() == path)
                        EndModal(result);
                });
            return;
        }
    }
    EndModal(result);
}

void YFileDialog::OnPathEnter(YOnNotifyParams*)
{
    GoToDirectory(PathEdit->GetText());
}

void YFileDialog::OnDirectoryChange(YOnNotifyParams*)
{
    UpdatePathLine();
}

void YFileDialog::OnFileClick(YOnNotifyParams*)
{
    ShowSelectedName();
}

void YFileDialog::OnFileOpen(YOnNotifyParams*)
{
    // Opening a folder goes into it. Opening a file fills the name line and then runs the same
    // check as ok.
    YFileListBoxItem* item = Selector->GetFileList()->GetSelectedItem();
    if (!item)
        return;
    if (item->IsFolder())
    {
        YDirectoryTreeControl* tree = Selector->GetTree();
        // The folder's path is the current folder's relative path joined with the item name.
        GoToDirectory(JoinPath(tree->GetRelativePath(tree->GetSelected()), item->FileName));
        return;
    }
    ShowSelectedName();
    CheckOkAndFinish();
}

void YFileDialog::OnOkClick(YOnClickParams*)
{
    CheckOkAndFinish();
}

void YFileDialog::OnFilterClick(YOnClickParams*)
{
    ChooseFilter();
}

void YFileDialog::GenerateHelp(YXmlItem& item)
{
    YControl::GenerateHelp(item);
    item.SetAttribute("controlname", YTranslateMessage("File selection window"));
    item.SetAttribute(
        "control",
        YTranslateMessage("<name>File selection window</name> serves to select a file to save data to or load from. "
                          "It contains a file selector: a directory tree you use to move across the file system, "
                          "the list of files in the selected directory, and a splitter between them that changes "
                          "the sizes of both."));
}

bool YFileDialog::StoreState(YXmlItem& element)
{
    YTreeLockGuard hold(this, false);
    YControl::StoreState(element);
    Selector->StoreState(*element.GetOrAddSubItem("Selector"));
    Custom->StoreState(*element.GetOrAddSubItem("Custom"));
    // The filter index is stored only when there is a choice to restore.
    if (Filters && Filters->size() > 1)
        element.SetAttributeInt("filterindex", CurrentIndex);
    YDirectoryTreeControl* tree = Selector->GetTree();
    element.SetAttribute("RootPath", tree->GetRootPath());
    element.SetAttribute("Path", tree->GetRelativePath(tree->GetSelected()));
    // In save mode the stored name carries the filter's extension, as GetFileName adds it.
    element.SetAttribute("FileName", GetFileName());
    return true;
}

void YFileDialog::LoadState(YXmlItem& element)
{
    YTreeLockGuard hold(this, true);
    YControl::LoadState(element);
    // StoreSelector is true until a load restores a FileName. Later loads then skip the selector
    // state and the name.
    if (StoreSelector)
        if (YXmlItem* selector = element.FindSubItem("Selector"))
            Selector->LoadState(*selector);
    if (YXmlItem* custom = element.FindSubItem("Custom"))
        Custom->LoadState(*custom);
    if (Filters && Filters->size() > 1 && element.FindAttribute("filterindex"))
        SetCurrentFilter(static_cast<int>(element.GetAttributeWithDefault("filterindex", "0").ToInteger(10)));
    if (StorePath)
    {
        if (element.FindAttribute("RootPath"))
            Selector->SetRootPath(element.GetAttributeWithDefault("RootPath", YString()), true);
        if (element.FindAttribute("Path"))
        {
            YString path = element.GetAttributeWithDefault("Path", YString());
            // An empty path stays at the root. A folder that is gone shows GoToDirectory's error
            // box.
            if (!path.IsEmpty())
                GoToDirectory(path);
        }
    }
    if (StoreSelector && element.FindAttribute("FileName"))
    {
        YString name = element.GetAttributeWithDefault("FileName", YString());
        Selector->SelectName(name);
        if (Save)
        {
            // The name is shown without the filter's extension, as ShowSelectedName does.
            FileNameEdit->SetText(Naming.GetShownName(name));
            FileNameEdit->SetSelection(0, FileNameEdit->GetText().GetLength());
        }
        StoreSelector = false;
    }
    // The path line is refreshed whatever was restored.
    UpdatePathLine();
}

bool YChooseFile(YControl* owner, const YString& name, bool save, const YString& title, const YFileFilterList* filters,
                 const YString& rootPath, YString& path)
{
    YCursorOverrideSuspend suspend;
    YFileDialog dialog(name, save, title, filters, rootPath);
    // Cancel or closing returns false and leaves path untouched.
    if (dialog.ShowModal(owner) != static_cast<int>(YModalValue::Ok))
        return false;
    path = dialog.GetPath();
    return true;
}

void YAskFile(YControl* owner, const YString& name, bool save, const YString& title, const YFileFilterList* filters,
              const YString& rootPath, std::function<void(const YString& path)> chosen)
{
    YCursorOverrideSuspend suspend;
    // The dialog lives on the heap because it outlives this call.
    auto dialog = std::make_unique<YFileDialog>(name, save, title, filters, rootPath);
    // The filters are copied because the caller's list may go before the dialog closes.
    dialog->KeepOwnFilters();
    // The raw pointer is taken before ownership moves into YShownDialogs; the callback reads the
    // path through it.
    YFileDialog* shown = dialog.get();
    YShownDialogs::Show(std::move(dialog), owner,
                        [shown, chosen = std::move(chosen)](int result)
                        {
                            // Only ok with a non-empty handler calls it.
                            if (result == static_cast<int>(YModalValue::Ok) && chosen)
                                chosen(shown->GetPath());
                        });
}
