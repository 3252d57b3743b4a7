// YComboEdit: a one-line edit with a drop-down menu of suggested texts; choosing one puts its
// text into the edit, which stays freely editable.
#pragma once

#include "gui/standard/YEdit.h"

#include <memory>

class YButton;
class YMenu;

class YComboEdit : public YEdit
{
public:
    YComboEdit(YControl* parent, const YString& name, const YString& text = YString());
    ~YComboEdit() override;

    void LoadXML(YXmlItem& element) override;
    void GenerateHelp(YXmlItem& item) override;
    bool OnMessage(YWindowMessage& message) override;

    void SetItems(const std::vector<YString>& texts);
    void ShowMenu();
    YMenu* GetMenu() const { return Menu.get(); }
    YButton* GetMenuButton() const { return MenuButton; }

private:
    void OnMenuButton(YOnClickParams*) { ShowMenu(); }
    void OnMenuItem(YOnNotifyParams*);

    std::unique_ptr<YMenu> Menu;
    YButton* MenuButton = nullptr;
};
