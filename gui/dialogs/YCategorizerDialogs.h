// The categorizer on screen. YCategorizerStateEditor: one column of switch buttons per category,
// editing the caller's mask record. YCategorizerItemSelector: the state editor with a list of the
// entries the chosen values match; a click or double click on the list announces the choice.
// YCategorizerItemInfoEditor: the author information of an entry, editable or read-only.
// YCategorizerSaveDialog: the file dialog in save mode with both editors, saving an entry through
// the categorizer. The records stay the caller's; the controls point at them. GUI thread.
#pragma once

#include "gui/controls/YFrameworkControls.h"
#include "gui/dialogs/YCategorizer.h"
#include "gui/dialogs/YFileDialog.h"

class YButton;
class YEdit;
class YStaticLink;
class YStringListBox;

class YCategorizerStateEditor : public YControl
{
public:
    static constexpr int MaximalValues = 64;

    // Without masks every button is disabled.
    YCategorizerStateEditor(YControl* parent, const YString& name, YCategorizer& categorizer, YCategorizerMasks* masks);

    // The button of value j of category i, or null.
    YButton* GetButton(int category, int value) const;
    // The buttons of the category follow the masks.
    void ActualiseCategory(int category);
    // Every category, then the change event at once.
    void Actualise() override;

protected:
    YCategorizer& Categorizer;
    YCategorizerMasks* Masks;

private:
    void OnButtonClick(YOnClickParams* params);

    YButton* Buttons[YCategorizerMasks::CategoryCount * MaximalValues] = {};
};

class YCategorizerItemSelector : public YCategorizerStateEditor
{
public:
    YCategorizerItemSelector(YControl* parent, const YString& name, YCategorizer& categorizer,
                             YCategorizerMasks* masks);

    // The buttons, then the list of the matching entries (file names without extension).
    void Actualise() override;
    void ComputeRects() override;
    // Selects, without notification, the row of the entry's name.
    void SelectItem(const YString& name);
    // The selected entry's name (relative to the categorizer's folder), or "".
    YString GetSelectedItemName() const;
    YStringListBox* GetList() const { return List; }

    // Posted or run as the list's click or double click was; the sender is the list.
    YNotifyEvent ItemChosen;

private:
    void OnListClick(YOnClickParams* params);

    YStringListBox* List = nullptr;
};

class YCategorizerItemInfoEditor : public YContainer
{
public:
    YCategorizerItemInfoEditor(YControl* parent, const YString& name, bool editable);

    // The caller's record in use (typing writes into it at once); null: the editor's own.
    void SetItemInfo(YCategorizerItemInfo* record);
    const YCategorizerItemInfo& GetItemInfo() const { return *Record; }

private:
    void OnEditChange(YOnNotifyParams* params);
    void ShowRecord();

    YCategorizerItemInfo Own;
    YCategorizerItemInfo* Record = &Own;
    YEdit* Author = nullptr;
    YEdit* WWW = nullptr;
    YEdit* EMail = nullptr;
    YEdit* Info = nullptr;
    YStaticLink* WWWLink = nullptr;
    YStaticLink* EMailLink = nullptr;
};

class YCategorizerSaveDialog : public YFileDialog
{
public:
    // Over the categorizer's folder and file filters; info null: an empty record of its own.
    YCategorizerSaveDialog(const YString& name, const YString& title, YCategorizer& categorizer,
                           YCategorizerMasks& masks, YCategorizerItemInfo* info);

    // Saves the element as the chosen entry with the masks and the information.
    void Save(YXmlItem& element);
    YCategorizerStateEditor* GetStateEditor() const { return State; }
    YCategorizerItemInfoEditor* GetInfoEditor() const { return InfoEditor; }

private:
    YCategorizer& Categorizer;
    YCategorizerMasks& Masks;
    YCategorizerStateEditor* State = nullptr;
    YCategorizerItemInfoEditor* InfoEditor = nullptr;
};
