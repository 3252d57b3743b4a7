/*
 * Builds and drives the learn menu of an object with parameters to edit. Show either ends learning
 * that is already running, or builds a LearnMenuWindow. It stores that window in the object's
 * LearnMenu, adds the two learn items and the object's own items, and shows it. When the menu
 * closes with a chosen item, the window's handler passes the item id to Choose. Choose then starts
 * learning or forwards the id to the object's OnMenuCommand.
 */
#include "editor/midi/YLearnMenu.h"

#include "foundation/core/YException.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"
#include "gui/standard/YMenu.h"
#include "modulation/targets/YParameterToEditContainer.h"

namespace
{
// The menu with its item handler; the object owns it.
class LearnMenuWindow : public YMenu
{
public:
    // Keeps a reference to the object, so the object must outlive the menu stored in its
    // LearnMenu.
    LearnMenuWindow(YParameterToEditContainerBase& object, const std::function<void()>& refresh)
        : YMenu(nullptr, YString()), Object(object), Refresh(refresh)
    {
        OnClose.AddHandler(this, &LearnMenuWindow::OnMenuClosed);
    }

private:
    void OnMenuClosed(YOnNotifyParams*)
    {
        // Only a non-negative result is acted on.
        if (GetResult() >= 0)
            YLearnMenu::Choose(Object, GetResult(), Refresh);
    }

    YParameterToEditContainerBase& Object;
    std::function<void()> Refresh;
};

// An empty callback is allowed and simply does nothing.
void RefreshCaptions(const std::function<void()>& refresh)
{
    if (refresh)
        refresh();
}
} // namespace

namespace YLearnMenu
{

YMenu* Show(YParameterToEditContainerBase& object, YControl* clicked, const std::function<void()>& refresh)
{
    // A click while learning ends learning, runs the refresh and returns null, without showing a
    // menu.
    if (object.Learning)
    {
        object.EndLearn();
        RefreshCaptions(refresh);
        return nullptr;
    }
    auto* menu = new LearnMenuWindow(object, refresh);
    // The previous menu is freed before the new one takes its place.
    delete object.LearnMenu;
    object.LearnMenu = menu;
    const YString steps =
        YTranslateMessage("<p>Click this, then move any parameters and click the button again to finish.");
    // The ids of the two learn items are the Item values that Choose compares against. Any other
    // id, such as one added by FillMenu, goes to OnMenuCommand.
    menu->AddItem(std::make_unique<YMenuItem>(YTranslateMessage("Learn"),
                                              YTranslateMessage("Attaches any parameters including ranges.") + steps,
                                              int(YStdIcon::Tap), int64_t(Learn)));
    menu->AddItem(
        std::make_unique<YMenuItem>(YTranslateMessage("Clear & Learn"),
                                    YTranslateMessage("Clears current parameters and attaches new ones.") + steps,
                                    int(YStdIcon::Tap), int64_t(ClearAndLearn)));
    object.FillMenu(menu);
    menu->Show(clicked);
    return menu;
}

void Choose(YParameterToEditContainerBase& object, int64_t id, const std::function<void()>& refresh)
{
    if (id == Learn || id == ClearAndLearn)
    {
        // The flag tells BeginLearn whether to clear first. It is true only for ClearAndLearn.
        object.BeginLearn(id == ClearAndLearn);
        RefreshCaptions(refresh);
    }
    else
        object.OnMenuCommand(int(id));
}

} // namespace YLearnMenu
