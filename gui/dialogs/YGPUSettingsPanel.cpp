// The GPU settings panel: three radio boxes with information (full, basic, disabled); closing it
// applies the choice to the process-wide GPU mode, stores it and asks for a restart.
#include "foundation/core/YException.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YWindows.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"

namespace
{

struct YGPUChoice
{
    int Mode;
    const char* Caption;
    const char* Description;
};

// In the order the panel shows them.
const YGPUChoice GPUChoices[3] = {
    {1, "Full GPU acceleration", "Provides maximum speed, lets GPU perform as many drawing operations as possible."},
    {2, "Basic GPU acceleration",
     "GPU is used for drawing, but doesn't use modern technologies for maximum performance.<p>Use if you "
     "experience occasional problems with drawing, usual case for older ATI graphics cards."},
    {0, "Disabled", "Disables GPU acceleration, drawing is performed by CPU."},
};

const char* GPUModeMessage(int mode)
{
    if (mode == 0)
        return "GPU acceleration has been disabled. Please restart your host. Note that non-accelerated graphics will "
               "require much more CPU power and will probably look slightly different.";
    if (mode == 2)
        return "Basic GPU acceleration has been enabled. Please restart your host.";
    return "GPU acceleration has been enabled. Please restart your host.";
}

} // namespace

bool YWindows::ShowGPUSettings(YControl* owner)
{
    try
    {
        YWindow window(owner, "GPU", YTranslateMessage("GPU settings"));
        window.SetFlag(YFlagSaveSubControlState, false);
        window.SetFlag(YFlagAutoSaveState, false);
        auto* close = new YButton(&window, "buttonclose", 2);
        (new YLayoutBottom(&window))->AddControl(close);
        YCheckBox* boxes[3] = {};
        for (int i = 0; i < 3; i++)
        {
            const YGPUChoice& choice = GPUChoices[i];
            auto* box = new YCheckBoxWithInfo(&window, YString(), YTranslateMessage(choice.Caption),
                                              YTranslateMessage(choice.Description));
            box->SetRadioButton(true);
            box->SetLayoutBorder({5, 5});
            (new YLayoutTop(&window))->AddControl(box);
            boxes[choice.Mode] = box;
        }
        // The group's positions are the modes.
        YRadioGroup group;
        for (YCheckBox* box : boxes)
            group.Add(box);
        if (GPUMode >= 0 && GPUMode <= 2)
            group.Select(boxes[GPUMode]);
        window.ShowModal(YControl::OwnerCurrent);
        int chosen = -1;
        for (int mode = 0; mode < 3; mode++)
            if (group.GetChosen() == boxes[mode])
                chosen = mode;
        if (chosen == GPUMode)
            return false;
        GPUMode = chosen;
        SaveGPUSettings();
        ShowInformationDialog(YMessageContent(YTranslateMessage(GPUModeMessage(chosen))), owner, YString());
        return true;
    }
    catch (const YException& error)
    {
        ShowErrorDialog(error.GetMessage(), owner, YString());
        return false;
    }
}
