/*
 * Connects the preset managers to the editor's windows. It builds the presets window, fills and
 * shows the presets menu, shows errors and progress, and registers the presets buttons' openers.
 * MakePresetWindow opens the window as a dialog or as an owned window, then tells the user about
 * an unreadable or empty preset file. RunPresetMenu builds a menu from the manager's preset tree
 * and passes back the chosen id once the menu closes. YInstallPresetsEditor hooks one static
 * instance of the editor and the two openers into the managers and the presets buttons.
 */
#include "editor/presets/YPresetsEditor.h"

#include "editor/presets/YPresetWindow.h"
#include "editor/presets/YPresetWindowAsk.h"
#include "foundation/core/YException.h"
#include "graphics/content/YContentData.h"
#include "gui/dialogs/YProgressWindow.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/presets/YPresetCaptionButtons.h"
#include "gui/standard/YMenu.h"
#include "presets/YPresetFileNotice.h"
#include "presets/YPresetManagerBase.h"

#include <algorithm>
#include <memory>
#include <vector>

YPresetManagerWindow* YPresetsEditor::MakePresetWindow(YPresetManagerBase& manager, YControl* sender, bool asDialog)
{
    auto window = std::make_unique<YPresetWindow>(manager);
    YControl* senderWindow = sender != nullptr ? sender->GetWindow() : nullptr;
    // Opens with Show when asked for a dialog, or when the sender's window is itself owned and
    // visible; otherwise it is owned by the sender's window, if there is one, and opens with
    // ShowWindow.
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
    // A file that does not read, or an empty one, shows no presets: the user is told why, over
    // the window.
    const YString unreadable = manager.GetUnreadableFileMessage();
    YString empty;
    try
    {
        // The empty-file check runs only for a readable file, so at most one message shows, and
        // the unreadable one wins.
        if (unreadable.IsEmpty())
            empty = GetEmptyPresetFileMessage(manager.GetFilePath());
    }
    catch (const YException&)
    {
        // A manager without a file has nothing to tell.
    }
    if (!unreadable.IsEmpty())
        YGetPresetWindowAsk().ShowError(unreadable, window.get());
    else if (!empty.IsEmpty())
        YGetPresetWindowAsk().ShowInformation(empty, window.get());
    // The unique_ptr gives up the window here so it is not destroyed on return; an exception from
    // the messages above would still destroy it.
    return window.release();
}

void YPresetsEditor::RunPresetMenu(YPresetManagerBase& manager, YControl* owner, bool allowEdit,
                                   std::function<void(int id)> chosen)
{
    auto menu = std::make_unique<YMenu>(nullptr, YString());
    int index = 0;
    for (YXmlItem* child : manager.GetPresetTree().GetSubItems())
    {
        // Only "preset" children (in any case) use up an index, so they get ids 0, 1, 2 in tree
        // order. With a limit of 3, a fourth preset ends the loop, while other children are
        // skipped without counting.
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
    // Close reports -1; the other rows report the manager's menu ids.
    rows.push_back({"Close", "Closes this menu.", YStdIcon::Close, -1});
    for (const Row& row : rows)
        menu->AddItem(std::make_unique<YMenuItem>(YTranslateMessage(row.Text), YTranslateMessage(row.Hint),
                                                  static_cast<int>(row.Icon), row.Id));
    // Without a modal loop (a host's loop goes on): the choice comes with the menu's close, while
    // the control it was shown at is there.
    YMenu* shown = menu.get();
    // The menu's ownership moves to YShownDialogs. The handler reads the result through the raw
    // pointer and ignores the int it is given.
    YShownDialogs::Show(std::move(menu), owner, owner,
                        [shown, chosen = std::move(chosen)](int)
                        {
                            if (chosen)
                                chosen(static_cast<int>(shown->GetResult()));
                        });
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

namespace
{

// A cancellable progress window with one stage counting the operation's steps.
class YPresetProgressWindow : public YPresetProgress
{
public:
    YPresetProgressWindow(YControl* owner, const YString& message, int steps)
    {
        YContent description("", 24);
        description.Edit().SetText(message);
        // The stage has at least one step, so a count of 0 or less becomes 1. Title is still empty
        // here, since nothing sets it.
        Window = std::make_unique<YProgressWindow>(description, owner, true, 1, Title, 0.0,
                                                   static_cast<double>(std::max(steps, 1)), 0.0);
        Window->ShowModeless();
    }
    void SetMessage(const YString& message) override
    {
        YContent content("", 24);
        content.Edit().SetText(message);
        Window->SetStageContent(content, 0);
    }
    // Each call passes one step of stage 0 to the window.
    void Advance() override { Window->SetStepProgress(0, 1); }

private:
    YString Title;
    std::unique_ptr<YProgressWindow> Window;
};

} // namespace

std::unique_ptr<YPresetProgress> YPresetsEditor::MakeProgress(YControl* owner, const YString& message, int steps)
{
    return std::make_unique<YPresetProgressWindow>(owner, message, steps);
}

namespace
{

// The presets bars' window: a failure is shown over the parent and leaves no window.
void OpenPresetsEditorWindow(YPresetManagerBase& manager, YControl* parent)
{
    try
    {
        manager.ShowPresetWindow(parent, false);
    }
    catch (const YException& error)
    {
        // Only YException is caught; its message shows over the parent.
        YGetPresetWindowAsk().ShowError(error.GetMessage(), parent);
    }
}

// The presets bars' menu: then hears non-zero when its "Presets" row asks for the window.
void OpenPresetsEditorMenu(YPresetManagerBase& manager, YControl* at, std::function<void(int window)> then)
{
    manager.ShowPresetMenu(at, false,
                           [then = std::move(then)](int wanted)
                           {
                               if (then)
                                   then(wanted > 0 ? 1 : 0);
                           });
}

} // namespace

void YInstallPresetsEditor()
{
    // A function-local static, so one editor lives until the process ends; each call registers the
    // same object and openers again.
    static YPresetsEditor editor;
    YSetPresetManagerEditor(&editor);
    YPresetButtons::SetWindowOpener(&OpenPresetsEditorWindow);
    YPresetButtons::SetMenuOpener(&OpenPresetsEditorMenu);
}
