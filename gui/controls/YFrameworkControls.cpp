/*
 * Defines the framework's window, spacer and container controls. Each constructor only sets up
 * base-class state, and the documentation helper runs its steps in a fixed order: flags, show,
 * generate, close.
 */
#include "gui/controls/YFrameworkControls.h"

#include "gui/controls/YDocumentation.h"

YWindow::YWindow(YControl* owner, const YString& name, const YString& title, int flags) : YControl(nullptr, name)
{
    // The window starts at the origin with a 1×1 size, so its real size must come from later
    // layout or state.
    CreateWindow(owner, title, flags, {0, 0}, {1, 1}, false);
}

void YWindow::GenerateDocumentationAndClose(YControl* window, YDocumentationContext& context, const YString& key,
                                            int level)
{
    // Both flags are cleared before ShowWindow, so showing it for documentation neither records
    // saved state nor lets a deactivation close it midway.
    window->SetFlag(YFlagAutoSaveState, false);
    window->SetFlag(YFlagPopup, false);
    window->ShowWindow();
    YDocumentation::GenerateDocumentation(window, context, key, level);
    window->Close();
}

YSpacer::YSpacer(YControl* parent, const YString& name, const YSize& size) : YControl(parent, name)
{
    // Empty controls are skipped by both renderers, so a spacer never paints.
    ControlType = static_cast<int>(YControlType::Empty);
    MinimalClientSize = size;
    LayoutRatio = {0, 0};
}

YContainer::YContainer(YControl* parent, const YString& name) : YPanel(parent, name, false) {}
