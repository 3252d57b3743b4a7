// YPluginToolbar: the toolbar at the right edge of the plug-in's editor and its handlers: the
// channel-mode button, the AGC and limiter switches with the AGC "Set" button, the A-H selector
// with the A/B and morphing buttons, copy and paste of the settings, the MIDI button, and the
// "settings" and "random" caption buttons. The editor owns it for its whole life and has it build
// its controls into each new tree; the controls belong to the tree. Windows that other parts of
// the editor build open through YPluginWindowOpeners. Main thread only.
#pragma once

#include "editor/report/YPlatformReportQuestion.h"
#include "editor/shell/YEditorFirstRun.h"
#include "editor/toolbar/YPresetGainBatch.h"
#include "foundation/events/YEventTarget.h"
#include "streams/xml/YXmlItem.h"

#include <memory>

class YAudioEffectPluginToAudioPluginAdapter;
class YButton;
class YPlatformReportThread;
class YPluginDocumentationTimer;
class YControl;
class YQuorvaneAudioEffectPlugin;
class YSelector;
struct YOnClickParams;
struct YOnNotifyParams;

class YPluginToolbar : public YEventTarget
{
public:
    // The clipboard document's root: the settings of a plug-in, as copy writes them.
    static constexpr const char* ClipboardFormat = "YAudioPluginSettings";
    // Modifier bits of the random and "Set" buttons (the framework's composition of X modifiers).
    static constexpr uint8_t CommandKey = 0x10, OptionKey = 0x20, ShiftKey = 0x40;

    explicit YPluginToolbar(YAudioEffectPluginToAudioPluginAdapter& plugin);
    ~YPluginToolbar() override;

    // Builds the toolbar into a new tree below the editor's top control: the container at the
    // right edge, first among the top control's layouts, and the two caption buttons.
    void Build(YControl* top);
    // Forgets the controls of a tree that is being deleted.
    void Forget();

    // The channel-mode button shows the current channel mode's short name; the editor is laid
    // out again only when the text changed.
    void ActualiseChannelModeButton();
    // "L+R" ... "7.1" by channel mode; "?" outside the table.
    static const char* GetChannelModeShortName(int mode);

    // The handlers, reachable for tests and for the editor's own commands.
    void OnChannelModeButton(YOnClickParams* params);
    void OnAGCChange(YOnNotifyParams* params);
    void OnSetAGC(YOnClickParams* params);
    void OnLimiterChange(YOnNotifyParams* params);
    void OnActivePresetChange(YOnNotifyParams* params);
    void OnABButton(YOnClickParams* params);
    void OnPresetMorph(YOnClickParams* params);
    void OnCopySettings(YOnClickParams* params);
    void OnPasteSettings(YOnClickParams* params);
    void OnMIDIButton(YOnClickParams* params);
    void OnSettingsMenu(YOnClickParams* params);
    // The random command by the held keys (Shift: the last one taken back).
    void OnRandomButton(YOnClickParams* params);
    // The plug-in asks for a repaint: the whole editor while it shows.
    void OnEditorRepaintRequest(YEventParams* params);

    YControl* GetContainer() const { return Container; }
    YSelector* GetPresetSelector() const { return Presets; }
    YButton* GetChannelModeButton() const { return ChannelMode; }
    // Starts the platform report on its worker thread when the user allowed it and none runs.
    void StartPlatformReport();
    YPlatformReportThread* GetPlatformReport() const { return Report.get(); }
    // The editor shows in a host's window: soon afterwards, on the main thread, the report of
    // the editor's latest building starts, or the user is asked first when no answer is kept.
    // Nothing here waits for the user.
    void OnEditorAttached();
    // The editor leaves the host's window: a question still open closes unanswered.
    void OnEditorDetached();
    // The style wizard that the first start asked for, while it shows over this editor.
    YStyleWizardRun* GetStyleWizard() const
    {
        return StyleWizard && StyleWizard->IsShowing() ? StyleWizard.get() : nullptr;
    }
    // The question on the screen, null while none of this toolbar shows.
    YPlatformReportQuestion* GetQuestion() const
    {
        return Question && Question->IsShowing() ? Question.get() : nullptr;
    }
    // The screenshot and documentation run that the GUI settings may ask for.
    YPluginDocumentationTimer& GetDocumentationTimer() { return *Documentation; }
    // Whether the random undo store holds settings.
    bool HasRandomUndo() const { return RandomUndoSet; }
    // The measurement of one preset in the AGC batch (Shift, Control and Alt on "Set"); empty:
    // the batch's own, which waits on the host's audio.
    YPresetGainBatch::Measurer PresetBatchMeasurer;

    // Soon after the editor shows: the style wizard when one was asked for (by the first start,
    // by the settings menu), shown without a modal loop.
    void ServeStyleWizardRequest();

private:
    // The modifier keys of the editor's window.
    uint8_t GetModifiers() const;
    // The report due, or the question before it; while the style wizard shows (which takes the
    // editor's input), the question waits until the wizard closes.
    void ServeReport();
    // The editor's caption and help; the online preset exchange's switch, written when absent,
    // gives the preset manager its exchange address.
    void SetUpEditorCaption(YControl* top);

    YAudioEffectPluginToAudioPluginAdapter& Plugin;
    // The branded plug-in when the core is one (the A-H slots); null otherwise.
    YQuorvaneAudioEffectPlugin* Branded = nullptr;
    // Controls of the current tree (owned by it; null without one).
    YControl* Top = nullptr;
    YControl* Container = nullptr;
    YButton* ChannelMode = nullptr;
    YSelector* Presets = nullptr;
    // The switch buttons' states, written by the buttons before their handlers run.
    bool AGCShown = false, LimiterShown = false;
    // The settings before the last randomisation, and whether they can still be taken back.
    YXmlItem RandomUndo{"settings"};
    bool RandomUndoSet = false;
    // The report or question due at the next showing: set by each building of the toolbar.
    bool ReportDue = false;
    // The platform report of the latest editor creation; joined when replaced or with the toolbar.
    std::unique_ptr<YPlatformReportThread> Report;
    // The consent question this toolbar asked; kept until the next showing or the editor leaves.
    std::unique_ptr<YPlatformReportQuestion> Question;
    std::unique_ptr<YStyleWizardRun> StyleWizard;
    std::unique_ptr<YPluginDocumentationTimer> Documentation;
    // Expires with the toolbar, so that a question posted for it finds it gone; main thread.
    std::shared_ptr<int> Alive = std::make_shared<int>(0);
};
