// The GPU settings panel: three radio boxes with information (full, basic, disabled); closing it
// applies the choice to the process-wide GPU mode, stores it and asks for a restart.
#include "foundation/core/YException.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YWindows.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"

namespace
{

// One radio choice: the GPU mode it selects, plus its caption and description, which are passed
// through YTranslateMessage when the panel is built.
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

// Picks the restart message for a newly chosen mode: 0 and 2 have their own texts, and every other
// value, 1 included, gets the plain enabled text.
const char* GPUModeMessage(int mode)
{
    if (mode == 0)
        return "GPU acceleration has been disabled. Please restart your host. Note that non-accelerated graphics will "
               "require much more CPU power and will probably look slightly different.";
    if (mode == 2)
        return "Basic GPU acceleration has been enabled. Please restart your host.";
    return "GPU acceleration has been enabled. Please restart your host.";
}

// The panel's window; it keeps its radio group while it shows.
class YGPUSettingsWindow : public YWindow
{
public:
    explicit YGPUSettingsWindow(YControl* owner) : YWindow(owner, "GPU", YTranslateMessage("GPU settings"))
    {
        // Saving of sub-control state and automatic state is off, so the selection is set only
        // from YWindows::GPUMode below.
        SetFlag(YFlagSaveSubControlState, false);
        SetFlag(YFlagAutoSaveState, false);
        auto* close = new YButton(this, "buttonclose", 2);
        (new YLayoutBottom(this))->AddControl(close);
        for (int i = 0; i < 3; i++)
        {
            const YGPUChoice& choice = GPUChoices[i];
            auto* box = new YCheckBoxWithInfo(this, YString(), YTranslateMessage(choice.Caption),
                                              YTranslateMessage(choice.Description));
            box->SetRadioButton(true);
            box->SetLayoutBorder({5, 5});
            (new YLayoutTop(this))->AddControl(box);
            // Boxes is indexed by mode, not by display order: the rows show modes 1, 2, 0, so
            // Boxes ends up as {Disabled, Full, Basic}.
            Boxes[choice.Mode] = box;
        }
        // The group's positions are the modes.
        for (YCheckBox* box : Boxes)
            Group.Add(box);
        // A GPUMode outside 0..2 leaves no box selected, and then GetChosenMode gives -1 unless
        // the user picks one.
        if (YWindows::GPUMode >= 0 && YWindows::GPUMode <= 2)
            Group.Select(Boxes[YWindows::GPUMode]);
    }

    // The mode chosen, -1 for none.
    int GetChosenMode() const
    {
        // Compares the chosen box against each slot; for example, choosing "Basic GPU
        // acceleration" matches Boxes[2] and returns 2.
        for (int mode = 0; mode < 3; mode++)
            if (Group.GetChosen() == Boxes[mode])
                return mode;
        return -1;
    }

private:
    YCheckBox* Boxes[3] = {};
    YRadioGroup Group;
};

} // namespace

void YWindows::ShowGPUSettings(YControl* owner, std::function<void(bool changed)> closed)
{
    try
    {
        auto window = std::make_unique<YGPUSettingsWindow>(owner);
        // The raw pointer is taken before the window moves to YShownDialogs, so the close handler
        // can still read the choice.
        YGPUSettingsWindow* shown = window.get();
        // Without a modal loop (a host's loop goes on): the choice applies when the panel closes,
        // unless its owner went first.
        YShownDialogs::Show(std::move(window), owner,
                            [shown, owner, closed = std::move(closed)](int)
                            {
                                bool changed = false;
                                // GPUMode and changed are set before saving, so an exception from
                                // saving or from the message still reports changed to closed,
                                // after its error box.
                                try
                                {
                                    const int chosen = shown->GetChosenMode();
                                    // Only a change acts: with GPUMode 1 and Basic chosen, GPUMode
                                    // becomes 2, is saved when a YWindows instance exists, and the
                                    // basic-acceleration restart message shows over the owner.
                                    if (chosen != GPUMode)
                                    {
                                        GPUMode = chosen;
                                        changed = true;
                                        if (YWindows* windows = YWindows::Get())
                                            windows->SaveGPUSettings();
                                        ShowInformationDialog(
                                            YMessageContent(YTranslateMessage(GPUModeMessage(chosen))), owner,
                                            YString());
                                    }
                                }
                                catch (const YException& error)
                                {
                                    ShowErrorDialog(error.GetMessage(), owner, YString());
                                }
                                // closed runs once per close, whether or not anything changed or
                                // failed.
                                if (closed)
                                    closed(changed);
                            });
    }
    catch (const YException& error)
    {
        // A failure while building the panel or handing it over shows an error box over the owner
        // instead.
        ShowErrorDialog(error.GetMessage(), owner, YString());
    }
}
