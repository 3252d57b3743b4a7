// Helpers of the standard-control tests: a shown window with a row of controls, and a recorder
// of click and change events.
#pragma once

#include "YGuiTestSupport.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YStandardControls.h"

#include <functional>

// A window whose top layout holds the controls that the builder makes; shown at once.
struct YTestPanel
{
    std::unique_ptr<YWindow> Window;

    explicit YTestPanel(const std::function<void(YControl* window, YLayout* layout)>& build)
    {
        YRegisterStandardControls();
        Window = std::make_unique<YWindow>(nullptr, "panel", "Panel");
        Window->SetFlag(YFlagAutoSaveState, false);
        YLayout* layout = new YLayoutTop(Window.get());
        build(Window.get(), layout);
        Window->ShowWindow();
    }
    YControl* operator->() const { return Window.get(); }
};

// Records senders of click and change events in the order they arrive.
struct YEventLog : YEventTarget
{
    void OnClick(YOnClickParams* params)
    {
        Entries.push_back("click");
        Senders.push_back(params->sender);
    }
    void OnChange(YOnNotifyParams* params)
    {
        Entries.push_back("change");
        Senders.push_back(params->sender);
    }
    std::vector<std::string> Entries;
    std::vector<void*> Senders;
};

inline YSize CenterOf(YControl* control)
{
    YRectT<int> rect = control->GetRectInWindow();
    return {(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2};
}
