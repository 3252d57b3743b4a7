// The commands of the presets window: folders, presets, browsing and moving rows.
#include "editor/presets/YPresetFolderTree.h"
#include "editor/presets/YPresetWindow.h"
#include "editor/presets/YPresetWindowAsk.h"
#include "foundation/core/YException.h"
#include "foundation/core/YRandomState.h"
#include "foundation/text/YStringFormatter.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

// The text with the argument put in for {0}.
YString FormatOne(const YString& pattern, const YString& argument)
{
    // The formatter result converts back to YString; a pattern without {0} comes back unchanged.
    return YStringFormatter(pattern) << argument;
}

} // namespace

// Every command and every late answer from a dialog runs through here, so that each one starts
// from the file as it is now.
void YPresetWindow::RunCommand(const std::function<void()>& steps)
{
    try
    {
        // The file may have changed under the window: the folders and rows are made again from
        // what is there now, and the command waits for the user to look.
        Manager.LoadXML();
        // When the view had to be remade, the steps are skipped on purpose: they would act on a
        // selection the user has not seen yet.
        if (CatchUpWithTree())
        {
            YGetPresetWindowAsk().ShowInformation(
                Translated("The presets were changed by another instance of the plug-in. The window now shows them; "
                           "please try again."),
                this);
            return;
        }
        steps();
    }
    catch (const YException& error)
    {
        // Only YException is turned into an error box; any other exception leaves the handler.
        YGetPresetWindowAsk().ShowError(error.GetMessage(), this);
    }
}

// Wraps the manager's locked change so that it can find out whether the folders and rows still
// belong to the tree that was read.
bool YPresetWindow::ChangePresets(const std::function<bool()>& change)
{
    bool stale = false;
    // The element the manager passes is not used; the change works through the window's own folder
    // and row pointers.
    const bool changed = Manager.ChangePresets(
        [&](YXmlItem&)
        {
            // A read under the lock replaced the tree: the folders and rows point at nothing.
            if (Manager.GetTreeGeneration() != Generation)
            {
                stale = true;
                return false;
            }
            return change();
        });
    // The rebuild and the message come after the manager's call has returned, so no dialog is
    // shown from inside the change.
    if (stale)
    {
        RebuildTree();
        YGetPresetWindowAsk().ShowInformation(
            Translated("The presets were changed by another instance of the plug-in. The window now shows them; "
                       "please try again."),
            this);
    }
    // Callers skip their selection and Actualise steps when this is false, whether the change was
    // refused or the tree was stale.
    return changed;
}

// --- Folders ---

void YPresetWindow::OnAutoOpen(YOnClickParams*)
{
    Tree->SetAutoOpen(AutoOpen);
}

void YPresetWindow::OnOpenAll(YOnClickParams*)
{
    // Root can be null before any tree was built; opening then does nothing.
    if (Root != nullptr)
        Tree->SetAllOpen(Root, true, true);
}

void YPresetWindow::OnNewFolder(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            // Without a selected folder nothing is asked, since there would be no place for the
            // new folder.
            if (GetSelectedFolder() == nullptr)
                return;
            // Asked without a modal loop: the folder is added to the folder selected when the
            // name comes.
            YGetPresetWindowAsk().EnterText(Translated("Enter name of the new folder"), Translated("New folder "), this,
                                            [this](const YString& name)
                                            { RunCommand([this, name] { AddFolderToSelected(name); }); });
        });
}

// Runs when the name arrives, so the folder is looked up again at that point, not the one selected
// when the prompt opened.
void YPresetWindow::AddFolderToSelected(const YString& name)
{
    YPresetFolder* folder = GetSelectedFolder();
    if (folder == nullptr)
        return;
    YPresetFolder* added = nullptr;
    if (!ChangePresets(
            [&]
            {
                // The XML element and the tree node are made in the same change, so the tree and
                // the file agree if the change succeeds.
                YXmlItem* element = folder->Element->AddSubItem("Directory");
                element->SetAttribute("Name", name);
                added = new YPresetFolder();
                added->Name = name;
                added->Element = element;
                folder->AppendChild(added);
                return true;
            }))
        return;
    // added is only set when the change ran, so the early return above keeps a null pointer out of
    // the selection.
    Tree->SetSelected(added, false);
    Tree->Actualise();
    Actualise();
}

void YPresetWindow::OnRenameFolder(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            YPresetFolder* folder = GetSelectedFolder();
            // The root has no name to change and is never deleted; both commands stop here for it.
            if (folder == nullptr || folder == Root)
                return;
            // Answered later: the selected folder is taken again then, and only still under the
            // name asked about.
            YGetPresetWindowAsk().EnterText(Translated("Enter new name of the folder"), folder->Name, this,
                                            [this, old = folder->Name](const YString& name)
                                            { RunCommand([this, old, name] { RenameSelectedFolder(old, name); }); });
        });
}

void YPresetWindow::RenameSelectedFolder(const YString& old, const YString& name)
{
    YPresetFolder* folder = GetSelectedFolder();
    // The old name guards against a selection that moved while the prompt was open: with folders A
    // and B, asking about A and then selecting B makes the answer do nothing.
    if (folder == nullptr || folder == Root || folder->Name != old)
        return;
    if (!ChangePresets(
            [&]
            {
                folder->Element->SetAttribute("Name", name);
                folder->Name = name;
                return true;
            }))
        return;
    Tree->Actualise();
    Actualise();
}

void YPresetWindow::OnDeleteFolder(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            YPresetFolder* folder = GetSelectedFolder();
            if (folder == nullptr || folder == Root)
                return;
            const YString question = FormatOne(
                Translated(
                    "Are you sure you want to delete selected folder '{0}' including all presets and subfolders?"),
                folder->Name);
            // Answered later: the selected folder is taken again then.
            YGetPresetWindowAsk().AskYesNo(question, this, [this] { RunCommand([this] { DeleteSelectedFolder(); }); });
        });
}

void YPresetWindow::DeleteSelectedFolder()
{
    YPresetFolder* folder = GetSelectedFolder();
    if (folder == nullptr || folder == Root)
        return;
    if (!ChangePresets(
            [&]
            {
                // The selection and LastFolder are moved to the parent first, so neither points
                // into the branch once it is gone.
                YPresetFolder* parent = folder->Parent;
                Tree->SetSelected(parent, false);
                if (LastFolder == folder || (LastFolder != nullptr && LastFolder->IsDescendantOf(folder)))
                    LastFolder = parent;
                folder->Element->Delete();
                // The tree forgets every pointer into the branch (selection, first visible
                // row) before it deletes it.
                Tree->RemoveItem(folder, false);
                return true;
            }))
        return;
    Tree->Actualise();
    Actualise();
}

// --- Presets ---

void YPresetWindow::OnListSelection(YOnNotifyParams*)
{
    // The information pane is only updated when the view was still current; a catch-up already
    // redraws it.
    if (!CatchUpWithTree())
        UpdateInformation();
}

void YPresetWindow::OnActivate(YOnNotifyParams*)
{
    // Activating a row loads it in the same way the Load button does.
    OnLoad(nullptr);
}

void YPresetWindow::LoadRow(int row)
{
    // A row without a preset, such as a row past the end, loads nothing.
    YXmlItem* preset = List->GetPreset(row);
    if (preset == nullptr)
        return;
    // Taken before the load: its handlers may read the file again and replace the tree.
    const YString path = YPresetManagerBase::GetPresetPath(*preset);
    const YString name = preset->GetAttributeWithDefault("name", YString());
    Manager.LoadPreset(*preset, this);
    // Uses the path and name taken before the load, since the preset pointer may no longer be
    // valid after LoadPreset.
    Manager.MakeCurrentPreset(path, name);
}

void YPresetWindow::SelectAndLoad(int row)
{
    List->SetSelected(row, true);
    LoadRow(row);
}

void YPresetWindow::OnLoad(YOnClickParams*)
{
    // Loads the current row as it is, without changing the selection.
    RunCommand([this] { LoadRow(List->GetCurrentIndex()); });
}

void YPresetWindow::OnRandomPreset(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            const int count = List->GetItemCount();
            // An empty list draws nothing, so DrawIndex is never called with zero.
            if (count > 0)
                SelectAndLoad(static_cast<int>(YRandomState::DrawIndex(static_cast<std::uint32_t>(count))));
        });
}

void YPresetWindow::OnPreviousPreset(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            const int count = List->GetItemCount();
            // Wraps backwards: with 5 rows and row 0 current, (5 + 0 - 1) % 5 is 4, the last row.
            if (count > 0)
                SelectAndLoad((count + List->GetCurrentIndex() - 1) % count);
        });
}

void YPresetWindow::OnNextPreset(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            const int count = List->GetItemCount();
            // Wraps forwards: with 5 rows and row 4 current, (4 + 1) % 5 is 0.
            if (count > 0)
                SelectAndLoad((List->GetCurrentIndex() + 1) % count);
        });
}

void YPresetWindow::OnAddPreset(YOnClickParams*)
{
    RunCommand([this] { AddPresetToSelectedFolder(false); });
}

void YPresetWindow::OnAddRandomPreset(YOnClickParams*)
{
    RunCommand([this] { AddPresetToSelectedFolder(true); });
}

void YPresetWindow::AddPresetToSelectedFolder(bool random)
{
    if (GetSelectedFolder() == nullptr)
        return;
    // The settings go into a free element now, so that no dialog runs while the file is locked;
    // the name comes from a prompt without a modal loop, and the preset goes into the folder
    // selected then.
    auto preset = std::make_shared<YXmlItem>("preset");
    const int count = List->GetItemCount();
    // The row count goes to the store as the preset's position; a refusal from the store leaves
    // nothing added and nothing asked.
    if (!Manager.StorePreset(*preset, count, this, true))
        return;
    if (random)
    {
        // A random name needs no prompt, so the preset is added straight away to the folder
        // selected now.
        preset->SetAttribute("name", Manager.GenerateRandomName());
        AddStoredPreset(*preset);
        return;
    }
    YString name = preset->GetAttributeWithDefault("name", YString());
    // With 3 rows and no stored name, the prompt offers "Preset 4".
    if (name.IsEmpty())
        name = Translated("Preset ") + YString::FromInteger(count + 1);
    YGetPresetWindowAsk().EnterNameAndInformation(Translated("Enter name of the new preset"), name,
                                                  preset->GetAttributeWithDefault("info", YString()), this,
                                                  [this, preset](const YString& newName, const YString& information)
                                                  {
                                                      // The shared pointer keeps the free element alive
                                                      // until the answer; the name and text are set on it
                                                      // outside the lock and copied in only by
                                                      // AddStoredPreset.
                                                      preset->SetAttribute("name", newName);
                                                      preset->SetAttribute("info", information);
                                                      RunCommand([this, preset] { AddStoredPreset(*preset); });
                                                  });
}

// Copies the finished element into the folder selected when it runs, under the lock.
void YPresetWindow::AddStoredPreset(const YXmlItem& preset)
{
    YPresetFolder* folder = GetSelectedFolder();
    if (folder == nullptr)
        return;
    YXmlItem* added = nullptr;
    if (!ChangePresets(
            [&]
            {
                added = folder->Element->AddSubItem("preset");
                added->Assign(preset);
                return true;
            }))
        return;
    Manager.MakeCurrentPreset(*added);
    // The window is ended with 2 only after the new preset has become the current one.
    EndModal(2);
}

void YPresetWindow::OnRandomRename(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            YXmlItem* preset = GetSelectedPreset();
            if (preset == nullptr)
                return;
            // The name is made before the change, so the locked step only writes it.
            const YString name = Manager.GenerateRandomName();
            if (ChangePresets(
                    [&]
                    {
                        preset->SetAttribute("name", name);
                        return true;
                    }))
                Actualise();
        });
}

void YPresetWindow::OnRenamePreset(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            YXmlItem* preset = GetSelectedPreset();
            if (preset == nullptr)
                return;
            // The current name and information are offered in the prompt, and the name is kept to
            // check the answer against.
            const YString name = preset->GetAttributeWithDefault("name", YString());
            const YString information = preset->GetAttributeWithDefault("info", YString());
            // Answered later: the selected preset is taken again then, and only still under the
            // name asked about.
            YGetPresetWindowAsk().EnterNameAndInformation(
                Translated("Rename preset"), name, information, this,
                [this, old = name](const YString& newName, const YString& newInformation)
                {
                    RunCommand(
                        [this, old, newName, newInformation]
                        {
                            YXmlItem* preset = GetSelectedPreset();
                            // If the selection moved to another preset, or this one was renamed
                            // while the prompt was open, the answer is dropped.
                            if (preset == nullptr || preset->GetAttributeWithDefault("name", YString()) != old)
                                return;
                            if (ChangePresets(
                                    [&]
                                    {
                                        preset->SetAttribute("name", newName);
                                        preset->SetAttribute("info", newInformation);
                                        return true;
                                    }))
                                Actualise();
                        });
                });
        });
}

void YPresetWindow::OnReplacePreset(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            YXmlItem* preset = GetSelectedPreset();
            if (preset == nullptr)
                return;
            // The question names the preset only when the window shows preset names.
            const YString question =
                NamedPresets ? FormatOne(Translated("Are you sure you want to replace selected preset '{0}' ?"),
                                         preset->GetAttributeWithDefault("name", YString()))
                             : YString("Are you sure you want to replace selected preset?");
            // Answered later: the selected preset is taken again then.
            YGetPresetWindowAsk().AskYesNo(question, this, [this] { RunCommand([this] { ReplaceSelectedPreset(); }); });
        });
}

void YPresetWindow::ReplaceSelectedPreset()
{
    YXmlItem* preset = GetSelectedPreset();
    if (preset == nullptr)
        return;
    // The new settings go into a copy with the preset's own attributes first: a refusal leaves
    // the preset as it was.
    YXmlItem replacement("preset");
    // All attributes but "compressed" (in any case) are carried over first, so the name,
    // information and favourite mark survive the new settings.
    for (const YAttribute* attribute : preset->GetAttributes())
    {
        if (!attribute->Name.EqualsNoCase("compressed"))
            replacement.SetAttribute(attribute->Name, attribute->Value);
    }
    // Stores outside the lock; a refusal here returns before the file is touched, leaving the
    // preset as it was.
    if (!Manager.StorePreset(replacement, List->GetItemCount(), this, true))
        return;
    if (!ChangePresets(
            [&]
            {
                // Assign overwrites the preset in one locked step, so the preset pointer stays the
                // same for MakeCurrentPreset below.
                preset->Assign(replacement);
                return true;
            }))
        return;
    Manager.MakeCurrentPreset(*preset);
    EndModal(2);
}

void YPresetWindow::OnDeletePreset(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            YXmlItem* preset = GetSelectedPreset();
            // A selected preset is only deleted when a folder is selected as well.
            if (GetSelectedFolder() == nullptr || preset == nullptr)
                return;
            const YString question =
                NamedPresets ? FormatOne(Translated("Are you sure you want to delete selected preset '{0}' ?"),
                                         preset->GetAttributeWithDefault("name", YString()))
                             : YString("Are you sure you want to delete selected preset?");
            // Answered later: the selected preset is taken again then.
            YGetPresetWindowAsk().AskYesNo(question, this, [this] { RunCommand([this] { DeleteSelectedPreset(); }); });
        });
}

void YPresetWindow::DeleteSelectedPreset()
{
    YXmlItem* preset = GetSelectedPreset();
    if (GetSelectedFolder() == nullptr || preset == nullptr)
        return;
    // The row is read before the change, so the one removed is the row that showed the preset.
    const int row = List->GetCurrentIndex();
    if (!ChangePresets(
            [&]
            {
                // The row goes with its element, so that nothing reads the element again.
                List->RemoveItemAt(row);
                preset->Delete();
                return true;
            }))
        return;
    Actualise();
}

void YPresetWindow::OnPresetMoved(YOnListItemParams<YVector2DT<int>>* params)
{
    RunCommand(
        [this, from = params->item.x, to = params->item.y]
        {
            YPresetFolder* folder = GetSelectedFolder();
            // The rows are already in their new order: the moved preset now stands at the target
            // row, beside the preset it was put before or after. Rows are a filtered view of the
            // folder, so the move is made beside that neighbour, never by row number.
            YXmlItem* moved = List->GetPreset(to);
            // A preset moved up has its neighbour in the row after it, and a preset moved down in
            // the row before: with rows A B C, dragging C from 2 to 0 gives C A B, and the
            // neighbour is A at row 1.
            YXmlItem* neighbour = to < from ? List->GetPreset(to + 1) : List->GetPreset(to - 1);
            // Both presets must still be direct children of the selected folder's element; any
            // other case leaves the file alone and only redraws.
            if (folder != nullptr && moved != nullptr && neighbour != nullptr && moved != neighbour &&
                moved->GetParent() == folder->Element && neighbour->GetParent() == folder->Element)
            {
                ChangePresets(
                    [&]
                    {
                        // Folders before presets, each group keeping its order.
                        std::vector<YXmlItem*> order(folder->Element->GetSubItems().begin(),
                                                     folder->Element->GetSubItems().end());
                        // The names of the elements are compared, not their name attributes:
                        // "Directory" sorts before "preset" without regard to case, so folders
                        // come first and the stable sort keeps each group in its order.
                        std::stable_sort(order.begin(), order.end(),
                                         [](const YXmlItem* a, const YXmlItem* b)
                                         { return YString::CompareNoCase(a->GetName(), b->GetName()) < 0; });
                        order.erase(std::find(order.begin(), order.end(), moved));
                        auto at = std::find(order.begin(), order.end(), neighbour);
                        // Inserted before the neighbour when moved up and after it when moved
                        // down; in the C A B example, C goes in front of A.
                        order.insert(to < from ? at : at + 1, moved);
                        // Each child is handed to the folder element again in the new order, so
                        // the file takes the order of the vector.
                        for (YXmlItem* child : order)
                            child->SetParent(folder->Element);
                        return true;
                    });
            }
            // Runs even when the move was not made, so the rows go back to the order held in the
            // file.
            Actualise();
        });
}

void YPresetWindow::OnFavourite(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            YXmlItem* preset = GetSelectedPreset();
            if (preset == nullptr)
                return;
            if (ChangePresets(
                    [&]
                    {
                        // Toggles the mark: a present Favourite attribute is removed, whatever its
                        // value, and an absent one is set to "1".
                        if (preset->FindAttribute("Favourite") != nullptr)
                            preset->RemoveAttribute("Favourite");
                        else
                            preset->SetAttribute("Favourite", "1");
                        return true;
                    }))
                Actualise();
        });
}

void YPresetWindow::OnSortPresets(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            YPresetFolder* folder = GetSelectedFolder();
            if (folder == nullptr)
                return;
            if (ChangePresets(
                    [&]
                    {
                        // Sorts the folder's children by their name attribute, inside the lock
                        // like every other change.
                        folder->Element->SortSubItems("name");
                        return true;
                    }))
                Actualise();
        });
}

void YPresetWindow::OnEditInformation(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            YXmlItem* preset = GetSelectedPreset();
            if (preset == nullptr)
                return;
            // Answered later: the selected preset is taken again then, and only still under the
            // name asked about.
            YGetPresetWindowAsk().EnterMultiLineText(
                Translated("Edit preset information"), preset->GetAttributeWithDefault("info", YString()), this,
                [this, old = preset->GetAttributeWithDefault("name", YString())](const YString& information)
                {
                    RunCommand(
                        [this, old, information]
                        {
                            YXmlItem* preset = GetSelectedPreset();
                            if (preset == nullptr || preset->GetAttributeWithDefault("name", YString()) != old)
                                return;
                            if (ChangePresets(
                                    [&]
                                    {
                                        preset->SetAttribute("info", information);
                                        return true;
                                    }))
                                Actualise();
                        });
                });
        });
}

void YPresetWindow::OnRefresh(YOnNotifyParams*)
{
    // The refresh only redraws and does not reload the file, so it does not go through RunCommand;
    // it catches YException itself.
    try
    {
        Actualise();
    }
    catch (const YException& error)
    {
        YGetPresetWindowAsk().ShowError(error.GetMessage(), this);
    }
}

void YPresetWindow::OnShowFavouriteClick(YOnClickParams*)
{
    OnRefresh(nullptr);
}

// Called outside RunCommand, so it catches YException here; it returns false for a null folder, no
// selected preset, a stale tree, a refused change or an error.
bool YPresetWindow::MoveSelectedPresetTo(YPresetFolder* folder)
{
    YXmlItem* preset = GetSelectedPreset();
    if (folder == nullptr || preset == nullptr)
        return false;
    bool moved = false;
    try
    {
        moved = ChangePresets(
            [&]
            {
                preset->SetParent(folder->Element);
                return true;
            });
    }
    catch (const YException& error)
    {
        YGetPresetWindowAsk().ShowError(error.GetMessage(), this);
    }
    return moved;
}
