// What the plug-in's editor does at the first start: the first editor of the process is made to
// fit the screen, and the style wizard that a first start asked for shows over the editor as a
// window that the loop running the editor serves, so that no host call waits for the user.
// Main thread.
#pragma once

#include "foundation/events/YEventTarget.h"

#include <functional>
#include <memory>

class YAudioPlugin;
class YControl;
struct YOnNotifyParams;

// While the style configuration is not the plug-in's own (the check then marks it so, so that it
// runs once): makes the editor's top control fit the screen with room for a host's frame: Buttons
// mode, smaller style sizes, then the minimalistic style, the plug-in rebuilding its editor after
// each step. True when the check ran and the editor fits.
bool YFitEditorToScreenOnFirstRun(YAudioPlugin& plugin, YControl* top);

// The style wizard over the editor's window. Finished with "Finish" (Ok) the configuration is
// saved into the family's file and finished runs; closed runs first at every closing by the user
// (it must not call back into this object synchronously: finished may rebuild its owner). The
// object closes a wizard that still shows when it goes, without calling either.
class YStyleWizardRun : public YEventTarget
{
public:
    // Throws when the wizard cannot be built.
    YStyleWizardRun(YControl* editor, std::function<void()> finished, std::function<void()> closed = {});
    ~YStyleWizardRun() override;
    YStyleWizardRun(const YStyleWizardRun&) = delete;
    YStyleWizardRun& operator=(const YStyleWizardRun&) = delete;

    bool IsShowing() const { return Showing; }
    YControl* GetWindow() const { return Wizard.get(); }

private:
    void OnClosed(YOnNotifyParams* params);

    // The editor's control the wizard shows over; an error box shows over its window too.
    YControl* Editor;
    std::unique_ptr<YControl> Wizard;
    std::function<void()> Finished;
    std::function<void()> Closed;
    bool Showing = false;
};
