/*
 * Runs the first-start steps without blocking the host. The fit check is guarded by the shared
 * StyleConfigurationState, so it runs only while that state is below 1. YStyleWizardRun owns a
 * wizard window whose close event brings the result back to it.
 */
#include "editor/shell/YEditorFirstRun.h"

#include "foundation/core/YException.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YWindows.h"
#include "module/YLibrary.h"
#include "plugin/base/YAudioPlugin.h"

bool YFitEditorToScreenOnFirstRun(YAudioPlugin& plugin, YControl* top)
{
    YWindows* windows = YWindows::Get();
    // The fit is skipped when windows, top or per-plugin style settings are missing. Marking the
    // state 1 before the fit keeps a rebuilt editor from running it again.
    if (windows == nullptr || top == nullptr || !YWindows::PerPluginStyleSettings ||
        windows->StyleConfigurationState >= 1)
        return false;
    windows->StyleConfigurationState = 1;
    return windows->EnsureWindowFitsTheScreen(top, true, {0, 50}, [&plugin](YControl*) { plugin.RecreateEditor(); });
}

YStyleWizardRun::YStyleWizardRun(YControl* editor, std::function<void()> finished, std::function<void()> closed)
    : Editor(editor), Finished(std::move(finished)), Closed(std::move(closed))
{
    YWindows* windows = YWindows::Get();
    if (windows == nullptr)
        throw YException(YTranslateMessage("The style wizard is not available."));
    Wizard = windows->MakeStyleWizard();
    Wizard->OnClose.AddHandler(this, &YStyleWizardRun::OnClosed);
    Showing = true;
    Wizard->Show(editor != nullptr ? editor->GetWindow() : nullptr);
}

YStyleWizardRun::~YStyleWizardRun()
{
    RemoveAllHandlers();
    // Handlers are removed first, so closing the wizard here calls neither callback.
    if (Showing && Wizard)
        Wizard->CloseWindow();
    Wizard.reset();
}

void YStyleWizardRun::OnClosed(YOnNotifyParams*)
{
    if (!Showing)
        return;
    Showing = false;
    if (Closed)
        Closed();
    // Any close other than Ok stops after Closed, and nothing is saved.
    if (Wizard->GetModalResult() != int(YModalValue::Ok))
        return;
    try
    {
        if (YWindows* windows = YWindows::Get())
            windows->SaveStyleConfiguration(0);
        if (Finished)
            Finished();
    }
    catch (const YException& error)
    {
        ShowErrorDialog(error.GetMessage(), Editor != nullptr ? Editor->GetWindow() : nullptr, YString());
    }
}
