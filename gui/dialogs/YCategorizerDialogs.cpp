/*
 * The state editor builds one column per category (up to 16) with one switch button per value (up
 * to 64). It keeps the buttons in a flat table indexed category*64+value, so clicks and redraws
 * can map a button back to a mask bit. A click toggles or sets a bit in the caller's masks record,
 * and then Actualise redraws every category and fires the change event. The item selector adds a
 * list: each Actualise runs the categorizer's Filter over the masks and refills the list with the
 * matched items, keeping each item's index on its row. The info editor shows a
 * YCategorizerItemInfo record and writes edits back into it, and the save dialog puts both editors
 * into a file dialog and passes the chosen relative name to SaveItem.
 */
#include "gui/dialogs/YCategorizerDialogs.h"

#include "foundation/core/YException.h"
#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/lists/YDirectoryTree.h"
#include "gui/lists/YFileSelector.h"
#include "gui/lists/YPlainText.h"
#include "gui/lists/YStringListBox.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YStatic.h"

// --- State editor ---

YCategorizerStateEditor::YCategorizerStateEditor(YControl* parent, const YString& name, YCategorizer& categorizer,
                                                 YCategorizerMasks* masks)
    : YControl(parent, name), Categorizer(categorizer), Masks(masks)
{
    SetControlType(static_cast<int>(YControlType::Panel));
    const auto& categories = categorizer.GetCategories();
    // Categories beyond CategoryCount get no column, which keeps every index inside the mask array
    // and the Buttons table.
    for (int i = 0; i < static_cast<int>(categories.size()) && i < YCategorizerMasks::CategoryCount; i++)
    {
        const YCategorizer::Category& category = categories[i];
        auto* column = new YContainer(this, category.Name);
        (new YLayoutLeft(this))->AddControl(column);
        auto* values = new YLayoutVertical(column);
        auto* label = new YLabel(column, "Label", YPlainText(category.Name, 24));
        label->SetLayoutRatio({100, 0});
        values->AddControl(label);
        // Values past 64 get no button because a uint64_t mask has only 64 bits; for example,
        // value 3 of category 2 is stored in Buttons[2*64+3] = Buttons[131].
        for (int j = 0; j < category.ValueNames.GetCount() && j < MaximalValues; j++)
        {
            auto* button = new YButton(column, category.ValueNames[j], YPlainText(category.ValueNames[j], 25), this,
                                       &YCategorizerStateEditor::OnButtonClick);
            button->SetLayoutRatio({100, 0});
            button->SetFlag(YFlagButtonIdleHighlight);
            values->AddControl(button);
            Buttons[i * MaximalValues + j] = button;
        }
        // Sets the new column's enabled and switched states from the masks as soon as its buttons
        // exist.
        ActualiseCategory(i);
    }
}

YButton* YCategorizerStateEditor::GetButton(int category, int value) const
{
    // Out-of-range pairs give null, and so do slots that were never filled because a category has
    // fewer than 64 values.
    if (category < 0 || category >= YCategorizerMasks::CategoryCount || value < 0 || value >= MaximalValues)
        return nullptr;
    return Buttons[category * MaximalValues + value];
}

void YCategorizerStateEditor::ActualiseCategory(int category)
{
    for (int j = 0; j < MaximalValues; j++)
        if (YButton* button = GetButton(category, j))
        {
            button->SetEnabled(Masks != nullptr);
            // Button j is switched on when bit j of its category's mask is set; for example, mask
            // 0b101 switches on buttons 0 and 2.
            button->SetSwitched(Masks && (Masks->Masks[category] >> j) & 1);
        }
}

void YCategorizerStateEditor::Actualise()
{
    // Uses the same bound as the constructor, so it never touches a category that has no buttons.
    const int count = std::min(static_cast<int>(Categorizer.GetCategories().size()), YCategorizerMasks::CategoryCount);
    for (int i = 0; i < count; i++)
        ActualiseCategory(i);
    // Fires even when nothing changed, so every call, including the item selector's layout pass,
    // reaches the listeners.
    ExecuteOnChange();
}

void YCategorizerStateEditor::OnButtonClick(YOnClickParams* params)
{
    if (!Masks)
        return;
    try
    {
        // Searches the whole table for the sender's slot; empty slots are null and never equal a
        // real sender.
        for (int index = 0; index < YCategorizerMasks::CategoryCount * MaximalValues; index++)
        {
            if (Buttons[index] != params->sender)
                continue;
            // Index 131 gives category 2 and value 3.
            const int i = index / MaximalValues, j = index % MaximalValues;
            const uint64_t bit = uint64_t(1) << j;
            // Multi-selection toggles only this bit; single selection replaces the whole mask, so
            // exactly this value is chosen, and clicking it again leaves it chosen.
            if (Categorizer.GetCategories()[i].MultiSelection)
                Masks->Masks[i] ^= bit;
            else
                Masks->Masks[i] = bit;
            break;
        }
        // Runs even if the sender was not found; a YException from the redraw or from listeners
        // stops here instead of leaving the click handler.
        Actualise();
    }
    catch (const YException&)
    {
    }
}

// --- Item selector ---

YCategorizerItemSelector::YCategorizerItemSelector(YControl* parent, const YString& name, YCategorizer& categorizer,
                                                   YCategorizerMasks* masks)
    : YCategorizerStateEditor(parent, name, categorizer, masks)
{
    List = new YStringListBox(this, "ListBox");
    List->SetControlType(static_cast<int>(YControlType::NoBackground));
    List->OnClick.AddHandler(this, &YCategorizerItemSelector::OnListClick);
    List->OnDoubleClick.AddHandler(this, &YCategorizerItemSelector::OnListClick);
    SetClientControl(List);
}

void YCategorizerItemSelector::ComputeRects()
{
    // Each layout pass also refreshes the buttons and the list of matches.
    YCategorizerStateEditor::ComputeRects();
    Actualise();
}

void YCategorizerItemSelector::Actualise()
{
    YCategorizerStateEditor::Actualise();
    // Without masks there is nothing to filter by, and the list keeps the rows it had.
    if (!Masks)
        return;
    try
    {
        // Filter sets each item's Matched flag, and the list is then rebuilt from empty.
        Categorizer.Filter(*Masks);
        List->DeleteAllItems();
        const auto& items = Categorizer.GetItems();
        for (size_t i = 0; i < items.size(); i++)
            if (items[i].Matched)
                List->AddItem(
                    new YStringListBoxItem(GetFileNameWithoutExtension(items[i].Name), 1, static_cast<int64_t>(i)));
        List->Actualise();
    }
    catch (const YException&)
    {
    }
}

void YCategorizerItemSelector::SelectItem(const YString& name)
{
    // Reduces the name the same way Actualise does, so it compares against the text the rows show.
    List->SetSelectedByText(GetFileNameWithoutExtension(name), false);
}

YString YCategorizerItemSelector::GetSelectedItemName() const
{
    const YStringListBoxItem* row = List->GetItem(List->GetCurrentIndex());
    const auto& items = Categorizer.GetItems();
    // Rejects a missing row, rows without kind 1, and indices that no longer fit because the item
    // list shrank since the last refill.
    if (!row || row->GetAttachedKind() != 1 || row->GetAttachedValue() < 0 ||
        row->GetAttachedValue() >= static_cast<int64_t>(items.size()))
        return YString();
    return items[static_cast<size_t>(row->GetAttachedValue())].Name;
}

void YCategorizerItemSelector::OnListClick(YOnClickParams*)
{
    YOnNotifyParams params;
    // Click and double click both reach listeners with the list as sender.
    params.sender = List;
    ItemChosen.Execute(params);
}

// --- Information editor ---

YCategorizerItemInfoEditor::YCategorizerItemInfoEditor(YControl* parent, const YString& name, bool editable)
    : YContainer(parent, name)
{
    Author = new YEdit(this, "Author", YString());
    Author->SetMinimalClientSize({150, 0});
    // The author edit exists in both modes and is only made read-only when the editor is not
    // editable.
    Author->SetReadOnly(!editable);
    AddLabeledControl(YPlainText(YTranslateMessage("Author"), 24), Author);
    // Editable mode uses edits for WWW and e-mail, and read-only mode uses links, leaving WWW and
    // EMail null; ShowRecord tests WWW to tell the modes apart.
    if (editable)
    {
        WWW = new YEdit(this, "WWW", YString());
        AddLabeledControl(YPlainText(YTranslateMessage("WWW"), 24), WWW);
        EMail = new YEdit(this, "EMail", YString());
        AddLabeledControl(YPlainText(YTranslateMessage("E-mail"), 24), EMail);
        Info = new YMultiLineEdit(this, "Info");
        // Only editable mode attaches these handlers, so OnEditChange never meets null edits; each
        // change writes all four fields back.
        for (YEdit* edit : {Author, WWW, EMail, Info})
            edit->OnChange.AddHandler(this, &YCategorizerItemInfoEditor::OnEditChange);
    }
    else
    {
        WWWLink = new YStaticLink(this, "WWW");
        AddLabeledControl(YPlainText(YTranslateMessage("WWW"), 24), WWWLink);
        EMailLink = new YStaticLink(this, "EMail");
        AddLabeledControl(YPlainText(YTranslateMessage("E-mail"), 24), EMailLink);
        Info = new YMultiLineEdit(this, "Info");
        Info->SetReadOnly(true);
    }
    SetClientControl(Info);
    ShowRecord();
}

void YCategorizerItemInfoEditor::SetItemInfo(YCategorizerItemInfo* record)
{
    // Null falls back to the editor's own record.
    Record = record ? record : &Own;
    ShowRecord();
}

void YCategorizerItemInfoEditor::ShowRecord()
{
    // The record in use is read before the first text goes in: each change writes all four back.
    const YCategorizerItemInfo shown = *Record;
    Author->SetText(shown.Author);
    if (WWW)
    {
        WWW->SetText(shown.WWW);
        EMail->SetText(shown.EMail);
    }
    else
    {
        WWWLink->SetLink(shown.WWW);
        // An empty address hides its link instead of showing a blank one.
        WWWLink->SetVisible(!shown.WWW.IsEmpty());
        EMailLink->SetLink(shown.EMail);
        EMailLink->SetVisible(!shown.EMail.IsEmpty());
    }
    Info->SetText(shown.Info);
}

void YCategorizerItemInfoEditor::OnEditChange(YOnNotifyParams*)
{
    Record->Author = Author->GetText();
    Record->WWW = WWW->GetText();
    Record->EMail = EMail->GetText();
    Record->Info = Info->GetText();
}

// --- Save dialog ---

YCategorizerSaveDialog::YCategorizerSaveDialog(const YString& name, const YString& title, YCategorizer& categorizer,
                                               YCategorizerMasks& masks, YCategorizerItemInfo* info)
    : YFileDialog(name, true, title, &categorizer.GetFileFilters(), categorizer.GetFolder(), DefaultSelectorFlags),
      Categorizer(categorizer), Masks(masks)
{
    YContainer* custom = GetCustomContainer();
    auto* top = new YLayoutTop(custom);
    // The state editor works on the caller's masks directly, so Save passes whatever the buttons
    // have set.
    State = new YCategorizerStateEditor(custom, "State", categorizer, &masks);
    top->AddControl(State);
    InfoEditor = new YCategorizerItemInfoEditor(custom, "Info", true);
    // Null info makes the editor use its own empty record.
    InfoEditor->SetItemInfo(info);
    top->AddControl(InfoEditor);
}

void YCategorizerSaveDialog::Save(YXmlItem& element)
{
    YDirectoryTreeControl* tree = GetSelector()->GetTree();
    // The selected tree folder's relative path, joined with the entered file name, is the item
    // name passed to SaveItem.
    const YString name = JoinPath(tree->GetRelativePath(tree->GetSelected()), GetFileName());
    // A YException from SaveItem is not caught here and reaches the caller.
    Categorizer.SaveItem(name, Masks, InfoEditor->GetItemInfo(), element);
}
