/*
 * Builds the combo-edit from a plain edit, a down-triangle button laid at its right edge and a
 * menu the control owns. The button, or an Up or Down key press, calls ShowMenu, which drops the
 * menu under the field. When the menu closes, OnMenuItem copies the chosen item's text into the
 * edit. SetItems, also reached from LoadXML, rebuilds the menu from a list of texts, and each item
 * keeps its text for that copy.
 */
#include "gui/standard/YComboEdit.h"

#include "foundation/core/YException.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YMenu.h"
#include "streams/xml/YXmlItem.h"

YComboEdit::YComboEdit(YControl* parent, const YString& name, const YString& text)
    : YEdit(parent, name, text), Menu(std::make_unique<YMenu>(nullptr, YString()))
{
    YContent content;
    content.Edit().SetStdIcon(YStdIcon::DownTriangle);
    MenuButton = new YButton(this, "Menu", content, this, &YComboEdit::OnMenuButton);
    MenuButton->SetFlag(YFlagUseParentHelp);
    YSize minimal = MenuButton->GetMinimalClientSize();
    // Keeps the button at least 12 by 12 whatever its content measures: a measured 8 by 14 becomes
    // 12 by 14.
    MenuButton->SetMinimalClientSize({std::max(minimal.x, 12), std::max(minimal.y, 12)});
    Menu->OnClose.AddHandler(this, &YComboEdit::OnMenuItem);
    (new YLayoutRight(this))->AddControl(MenuButton);
}

YComboEdit::~YComboEdit() = default;

void YComboEdit::SetItems(const std::vector<YString>& texts)
{
    Menu->ClearItems();
    // Plain single-line texts, not rich text: a choice may hold any character.
    for (const YString& text : texts)
    {
        YContent content("", 24);
        content.Edit().SetText(text);
        auto item = std::make_unique<YMenuItem>(content, 0);
        item->Text = text;
        Menu->AddItem(std::move(item));
    }
}

void YComboEdit::LoadXML(YXmlItem& element)
{
    YEdit::LoadXML(element);
    // GetOrAddSubItem gives an empty list when the element has no items, so loading then clears
    // the menu rather than keeping earlier items.
    YXmlItem* items = element.GetOrAddSubItem("items");
    std::vector<YString> texts;
    for (int i = 0; i < items->GetSubItemCount(); i++)
    {
        YXmlItem* item = items->GetSubItemAt(i);
        // The name test ignores case, so Item and ITEM count too.
        if (!item->GetName().EqualsNoCase("item"))
            continue;
        texts.push_back(item->GetRequiredAttribute("text"));
    }
    SetItems(texts);
}

void YComboEdit::ShowMenu()
{
    // The list drops down under the whole field.
    YRect field = GetRectInWindow();
    YWindows* windows = YWindows::Get();
    YWindowSystem* system = windows ? windows->GetWindowSystem() : nullptr;
    // The field rectangle is relative to the window, so it is shifted by the window frame's
    // top-left corner. Without a window system or a window the offset is zero.
    const YRect frame = system && GetWindow() ? system->GetFrame(GetWindow()) : YRect{0, 0, 0, 0};
    Menu->ShowUnder(this, field.Offset({frame.x1, frame.y1}));
}

void YComboEdit::OnMenuItem(YOnNotifyParams*)
{
    // A negative result or no chosen item leaves the text untouched.
    if (Menu->GetResult() >= 0 && Menu->GetChosenItem())
        SetText(Menu->GetChosenItem()->Text);
}

bool YComboEdit::OnMessage(YWindowMessage& message)
{
    // Up and Down are consumed on both press and release, so YEdit::OnMessage never receives them;
    // only the press opens the menu.
    if ((message.type == YMsgKeyDown || message.type == YMsgKeyUp) &&
        (message.key == YKeyUp || message.key == YKeyDown))
    {
        if (message.type == YMsgKeyDown)
            ShowMenu();
        return true;
    }
    return YEdit::OnMessage(message);
}

void YComboEdit::GenerateHelp(YXmlItem& item)
{
    YEdit::GenerateHelp(item);
    item.SetAttribute("controlname", YTranslateMessage("Combo-edit"));
    item.SetAttribute("control", YTranslateMessage("Combo-edit control is editable like normal editor, however you can "
                                                   "use button located on the right side to show a menu containing "
                                                   "predefined values "));
    item.AddSubItem("controlitem")
        ->SetValue(
            YTranslateMessage("<control>Up, Down or Space key</control> or a click on the button shows the menu."));
}
