#include "gui/dialogs/YHelpViewer.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEventTarget.h"
#include "gui/controls/YWindows.h"
#include "gui/layouts/YLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCollapsableContainer.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

class HelpViewerWindow;

// Every viewer made and not yet deleted, open ones and closed ones waiting for deletion; GUI thread.
std::vector<std::unique_ptr<HelpViewerWindow>> Viewers;

// Whether the control is the window or one of its descendants (compared by address only).
bool IsInTree(YControl* root, YControl* control)
{
    if (root == control)
        return true;
    for (YControl* child : root->GetChildren())
        if (IsInTree(child, control))
            return true;
    return false;
}

// Deletes the viewers that have closed, except the one whose close is being delivered now.
void DeleteClosed(HelpViewerWindow* keep);

// Reacts to the viewer's close: a close by "Display in web browser" documents the help control.
class HelpViewerCloser : public YEventTarget
{
public:
    explicit HelpViewerCloser(HelpViewerWindow& viewer) : Viewer(viewer) {}
    ~HelpViewerCloser() override { RemoveAllHandlers(); }
    void OnClose(YOnNotifyParams*);

private:
    HelpViewerWindow& Viewer;
};

class HelpViewerWindow : public YViewerWindow
{
public:
    HelpViewerWindow(YControl* parent, const YContent& content, const YString& title, YControl* helpControl)
        : YViewerWindow(parent, "help", content, title), HelpControl(helpControl), Closer(*this)
    {
        SetMinimalClientSize({400, GetMinimalClientSize().y});
        SetFlag(YFlagAutoSaveState, false);
        SetFlag(YFlagMoveToScreenCenter);
        OnClose.AddHandler(&Closer, &HelpViewerCloser::OnClose);
        if (!helpControl)
            return;
        YContent text("", 24);
        text.Edit().SetText(YTranslateMessage("Display in web browser"));
        auto* generate = new YButton(this, "Generate", text);
        generate->SetModalValue(static_cast<int32_t>(YModalValue::Yes));
        generate->SetMinimalClientSize({0, 24});
        generate->SetHelp(YTranslateMessage(
            "<name>Display in web browser button</name> generates the documentation as HTML and opens it in your web "
            "browser. That way it may be easier for you to read and you can browse it offline without having the "
            "software open, on your mobile device for instance."));
        // First in the button bar, before "Ok".
        if (YControl* ok = FindControl("okbutton"))
            if (YLayout* bar = ok->GetPlacingLayout())
            {
                bar->RemoveControl(ok);
                bar->AddControl(generate);
                bar->AddControl(ok);
            }
    }

    // The help control while it and the window the viewer was shown over still exist, else null.
    YControl* GetLiveHelpControl()
    {
        YControl* owner = GetOwner();
        return HelpControl && owner && YWindows::Get() && YWindows::Get()->HasWindow(owner) &&
                       IsInTree(owner, HelpControl)
                   ? HelpControl
                   : nullptr;
    }

    bool Closed = false;

private:
    YControl* HelpControl;
    HelpViewerCloser Closer;
};

void HelpViewerCloser::OnClose(YOnNotifyParams*)
{
    Viewer.Closed = true;
    YControl* documented =
        Viewer.GetModalResult() == static_cast<int>(YModalValue::Yes) ? Viewer.GetLiveHelpControl() : nullptr;
    // The viewer is deleted later: its close is being delivered now.
    DeleteClosed(&Viewer);
    if (documented)
        if (YWindows* windows = YWindows::Get())
            windows->OpenDocumentation(documented);
}

void DeleteClosed(HelpViewerWindow* keep)
{
    std::vector<std::unique_ptr<HelpViewerWindow>> closed;
    for (auto& viewer : Viewers)
        if (viewer && viewer->Closed && viewer.get() != keep)
            closed.push_back(std::move(viewer));
    Viewers.erase(std::remove(Viewers.begin(), Viewers.end(), nullptr), Viewers.end());
}

void ShowViewer(const YContent& content, YControl* parent, const YString& title, YControl* helpControl)
{
    DeleteClosed(nullptr);
    YControl* owner = parent ? parent->GetWindow() : nullptr;
    auto viewer = std::make_unique<HelpViewerWindow>(owner, content, title, helpControl);
    HelpViewerWindow* shown = viewer.get();
    Viewers.push_back(std::move(viewer));
    // Shown as a modal window over its owner, without a loop: nothing waits for the user.
    shown->Show(owner);
}

} // namespace

namespace YHelpViewer
{

bool Show(const YString& document, YControl* helpControl, const YString& title)
{
    YContent content;
    content.Edit().SetSTMLText(document);
    ShowViewer(content, helpControl, title, helpControl);
    return false;
}

void ShowMessage(const YString& text, YControl* parent, const YString& title)
{
    YContent content("", 24);
    content.Edit().SetText(text);
    ShowViewer(content, parent, title, nullptr);
}

YControl* GetOpenViewer()
{
    for (auto viewer = Viewers.rbegin(); viewer != Viewers.rend(); ++viewer)
        if (!(*viewer)->Closed && (*viewer)->GetFlag(YFlagOpen))
            return viewer->get();
    return nullptr;
}

void DeleteAll()
{
    std::vector<std::unique_ptr<HelpViewerWindow>> all = std::move(Viewers);
    Viewers.clear();
}

} // namespace YHelpViewer
