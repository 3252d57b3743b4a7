#include "editor/presets/YPresetsEditor.h"

#include "editor/presets/YPresetWindow.h"
#include "editor/presets/YPresetWindowAsk.h"
#include "foundation/core/YException.h"
#include "graphics/content/YContentData.h"
#include "gui/lists/YPlainText.h"
#include "gui/standard/YMenu.h"
#include "presets/YPresetManagerBase.h"

#include <memory>
#include <vector>

// --- Caption button ---

YPresetManagerCaptionButton::YPresetManagerCaptionButton(YPresetManagerBase& manager, const YString& name,
                                                         const YContent& content, bool opensMenu)
    : YCaptionButton(name, content), Manager(manager.GetLifeToken()), OpensMenu(opensMenu)
{
    OnClick.AddHandler(this, &YPresetManagerCaptionButton::OnButtonClick);
    manager.SetPresetsButton(this);
}

YPresetManagerCaptionButton::~YPresetManagerCaptionButton()
{
    YOnNotifyParams params;
    params.sender = this;
    OnDestroyed.Execute(params);
    if (YPresetManagerBase* manager = *Manager)
        manager->OnCaptionButtonDestroyed(this);
}

void YPresetManagerCaptionButton::ShowPresetsCaption(const YString& text, bool withPresetsIcon)
{
    YContent content = YPlainText(text, 24);
    if (withPresetsIcon)
        content.Edit().SetStdIcon(YStdIcon::Presets);
    SetContent(content);
    if (YControl* owner = GetOwner())
        owner->Relayout();
}

void YPresetManagerCaptionButton::OnButtonClick(YOnClickParams* params)
{
    YPresetManagerBase* manager = *Manager;
    if (manager == nullptr)
        return;
    auto* sender = static_cast<YControl*>(params->sender);
    if (sender == nullptr)
        sender = GetOwner();
    try
    {
        if (OpensMenu)
            manager->OnPresetsMenuClick(sender);
        else
            manager->OnPresetsButtonClick(sender, sender != nullptr && (sender->GetKeyboardModifiers() & 0x10) != 0);
    }
    catch (const YException& error)
    {
        YGetPresetWindowAsk().ShowError(error.GetMessage(), sender);
    }
}

// --- The editor layer's side ---

YPresetManagerWindow* YPresetsEditor::MakePresetWindow(YPresetManagerBase& manager, YControl* sender, bool asDialog)
{
    auto window = std::make_unique<YPresetWindow>(manager);
    YControl* senderWindow = sender != nullptr ? sender->GetWindow() : nullptr;
    if (asDialog || (senderWindow != nullptr && senderWindow->GetOwner() != nullptr && senderWindow->IsVisible()))
    {
        window->Show(sender);
    }
    else
    {
        if (senderWindow != nullptr)
            window->SetOwner(senderWindow);
        window->ShowWindow();
    }
    return window.release();
}

int YPresetsEditor::RunPresetMenu(YPresetManagerBase& manager, YControl* owner, bool allowEdit)
{
    auto menu = std::make_unique<YMenu>(nullptr, YString());
    int index = 0;
    for (YXmlItem* child : manager.GetPresetTree().GetSubItems())
    {
        if (index >= YPresetManagerBase::MenuPresetLimit)
            break;
        if (!child->GetName().EqualsNoCase("preset"))
            continue;
        YContent content;
        manager.MakePresetIcon(*child, content, owner);
        menu->AddItem(std::make_unique<YMenuItem>(content, index++));
    }
    struct Row
    {
        const char* Text;
        const char* Hint;
        YStdIcon Icon;
        int Id;
    };
    std::vector<Row> rows{
        {"Add", "Creates a new preset using current settings.", YStdIcon::Add, YPresetManagerBase::MenuAddId},
        {"Presets", "Displays a full presets window.", YStdIcon::Presets, YPresetManagerBase::MenuPresetsId}};
    if (allowEdit)
        rows.push_back(
            {"Edit", "Displays an editor for current settings.", YStdIcon::Pencil, YPresetManagerBase::MenuEditId});
    rows.push_back({"Close", "Closes this menu.", YStdIcon::Close, -1});
    for (const Row& row : rows)
        menu->AddItem(std::make_unique<YMenuItem>(YTranslateMessage(row.Text), YTranslateMessage(row.Hint),
                                                  static_cast<int>(row.Icon), row.Id));
    menu->ShowModal(owner);
    return static_cast<int>(menu->GetResult());
}

void YPresetsEditor::Relayout(YControl* owner)
{
    if (owner != nullptr)
        owner->Relayout();
}

void YPresetsEditor::ShowError(const YString& message, YControl* parent)
{
    YGetPresetWindowAsk().ShowError(message, parent);
}

void YInstallPresetsEditor()
{
    static YPresetsEditor editor;
    YSetPresetManagerEditor(&editor);
}
