#include "gui/dialogs/YDialogs.h"

#include "foundation/core/YException.h"
#include "gui/controls/YCursorOverrideSuspend.h"
#include "gui/controls/YWindows.h"
#include "gui/controls/YXmlLoader.h"
#include "gui/dialogs/YEditTextDialog.h"
#include "gui/dialogs/YColorButton.h"
#include "gui/dialogs/YColorEditor.h"
#include "gui/dialogs/YFileDialog.h"
#include "gui/dialogs/YHelpViewer.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/dialogs/YStyleWizard.h"
#include "gui/dialogs/YVector2DEditor.h"
#include "gui/graphs/YSampleAnalyzerPanel.h"
#include "gui/standard/YControlValue.h"
#include "gui/standard/YEdit.h"
#include "gui/values/YValue.h"
#include "presets/managers/YPresetNamePrompt.h"
#include "streams/xml/YXmlItem.h"

namespace
{

// Whether the control is the window or one of its descendants (compared by address only).
bool IsInWindow(YControl* root, YControl* control)
{
    if (root == control)
        return true;
    for (YControl* child : root->GetChildren())
        if (IsInWindow(child, control))
            return true;
    return false;
}

// The value controls' prompt: the text-entry dialog over the control's window. A choice among
// positions is the control's own position menu, shown while the prompt steps aside.
class YDialogValuePrompt : public YValuePrompt
{
public:
    // An entry never released goes with the process, not after the window system it was made in.
    ~YDialogValuePrompt() override { (void)Pending.release(); }
    // No modal loop: on a host's thread one would hold the host's loop until the user answers.
    void EnterText(YControlValue* control, bool maximum, const YString& prompt, const YString& text) override
    {
        EnterWithoutLoop(control, maximum, prompt, text);
    }

    void ChoosePosition(YControlValue* control, int /*count*/, int /*current*/) override
    {
        struct StepAside
        {
            YValuePrompt* Prompt;
            explicit StepAside(YValuePrompt* prompt) : Prompt(prompt) { YControlValue::SetPrompt(nullptr); }
            ~StepAside() { YControlValue::SetPrompt(Prompt); }
        } aside(this);
        control->ShowValueMenu();
    }

    // Deletes the entry left open or closed (before the window system goes).
    void Release() { Pending.reset(); }

private:
    // The dialog shows over the control's window and returns at once; "Ok" hands the text to the
    // control while it and that window are still there. One entry at a time.
    void EnterWithoutLoop(YControlValue* control, bool maximum, const YString& prompt, const YString& text)
    {
        // Asked again while its entry shows (the second click of a double click that reached the
        // control before the entry took the input): the entry stays as it is, with what was typed.
        if (Pending && Pending->GetFlag(YFlagOpen) && PendingControl == control && PendingMaximum == maximum &&
            Pending->GetOwner() == control->GetWindow())
        {
            Pending->BringToFront();
            return;
        }
        Pending.reset();
        PendingControl = control;
        PendingMaximum = maximum;
        YControl* window = control->GetWindow();
        YValue* value = maximum ? control->GetMaximum() : control->GetValue();
        YCursorOverrideSuspend suspend;
        auto dialog = std::make_unique<YEditTextDialog>(window, YMessageContent(prompt), text, true, YString(), nullptr,
                                                        false, YEditTextDialog::OneLine);
        if (value)
            value->ExtendEditDialog(*dialog);
        YEditTextDialog* shown = dialog.get();
        dialog->SetTextHandler(
            [shown, window, control, maximum](const YString& entered)
            {
                // A window that went leaves its owned windows without an owner.
                if (window == nullptr || shown->GetOwner() != window || !IsInWindow(window, control))
                    return;
                if (maximum)
                    control->OnMaximumText(entered);
                else
                    control->OnValueText(entered);
            });
        dialog->Show(window);
        Pending = std::move(dialog);
    }

    std::unique_ptr<YEditTextDialog> Pending;
    // What the entry shown last was asked for.
    YControlValue* PendingControl = nullptr;
    bool PendingMaximum = false;
};

YDialogValuePrompt DialogValuePrompt;

// The sample analyzer's audio file, chosen anywhere in the file system.
// Whether the style wizard in YWindows is the one installed here.
bool StyleWizardInstalled = false;

void ChooseSampleAnalyzerFile(YControl* owner, const YString& title, std::function<void(const YString& path)> chosen)
{
    static const YFileFilterList audioFiles = {YFileFilter::Make("Audio files", "aif;aiff;flac;mp3;wav")};
    YAskFile(owner, "AudioFileAnalysis", false, title, &audioFiles, "/", std::move(chosen));
}

} // namespace

void YInstallDialogs(YWindows& windows)
{
    // An empty title is a notice (the framework's "no help" message); a titled message an error.
    windows.MessageViewer = [](const YString& text, YControl* parent, const YString& title)
    {
        if (title.IsEmpty())
            ShowInformationDialog(YMessageContent(text), parent, YString());
        else
            ShowMessageBoxError(YMessageContent(text), parent, title);
    };
    windows.HelpViewer = &YHelpViewer::Show;
    windows.HelpMessageViewer = &YHelpViewer::ShowMessage;
    windows.QuestionViewer = [](const YString& question, YControl* parent, bool yesIsDefault, const YString& title)
    { return ShowMessageBoxYesNo(YMessageContent(question), parent, yesIsDefault, title); };
    windows.QuestionAsker = [](const YString& question, YControl* parent, bool yesIsDefault, const YString& title,
                               std::function<void(bool)> answer)
    { AskMessageBoxYesNo(YMessageContent(question), parent, yesIsDefault, title, std::move(answer)); };
    YControlValue::SetPrompt(&DialogValuePrompt);
    YPresetNamePrompt::InstallAsker(&AskPresetNameInDialog);
    SetTextPrompter(&EnterTextInDialog);
    SetTextAsker(&AskTextInDialog);
    YSampleAnalyzerPanel::SetFileChooser(&ChooseSampleAnalyzerFile);
    // A wizard set before (a test's) stays.
    if (!YWindows::StyleWizardFactory)
    {
        YWindows::StyleWizardFactory = [] { return std::unique_ptr<YControl>(new YStyleWizard("StyleWizard")); };
        StyleWizardInstalled = true;
    }
}

void YUninstallDialogs()
{
    YHelpViewer::DeleteAll();
    YShownDialogs::DeleteAll();
    DialogValuePrompt.Release();
    if (YControlValue::GetPrompt() == &DialogValuePrompt)
        YControlValue::SetPrompt(nullptr);
    YPresetNamePrompt::InstallAsker(nullptr);
    SetTextPrompter(nullptr);
    SetTextAsker(nullptr);
    YSampleAnalyzerPanel::SetFileChooser(nullptr);
    if (StyleWizardInstalled)
        YWindows::StyleWizardFactory = nullptr;
    StyleWizardInstalled = false;
}

void AskPresetNameInDialog(const YXmlItem& preset, int presetCount, YControl* parent, YPresetNamePrompt::Answer answer)
{
    YString name = preset.GetAttributeWithDefault("name", YString());
    if (name.IsEmpty())
        name = YTranslateMessage("Preset ") + YString::FromInteger(presetCount + 1);
    AskTextWithInformation(YMessageContent(YTranslateMessage("Name")), name, YTranslateMessage("Information"),
                           preset.GetAttributeWithDefault("info", YString()), true, parent,
                           YTranslateMessage("Enter name of the new preset"), nullptr, false, std::move(answer));
}

void YRegisterDialogControls(YXmlLoader& loader)
{
    loader.RegisterControl<YVector2DEditor>("vector2deditor");
    loader.RegisterControl<YColorEditor>("coloreditor");
    loader.RegisterControl<YColorSelectButton>("colorselectbutton");
}
