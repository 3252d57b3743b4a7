/*
 * Builds the plug-in editor's toolbar on the right edge of the top control: channel mode, AGC with
 * its optional "Set", limiter, the A to H presets with A/B and morphing when the plug-in is the
 * branded type, clipboard copy and paste, and MIDI when the plug-in takes MIDI input. It also adds
 * the Settings and Random caption buttons and sets up the caption text. Build must come first and
 * records Top; OnEditorAttached then serves a pending style wizard and posts the platform report,
 * whose consent question waits until no wizard is open. Posted work holds a weak pointer to Alive
 * and does nothing once this toolbar is gone. RandomUndo keeps the settings from before the last
 * randomisation for one undo.
 */
#include "editor/toolbar/YPluginToolbar.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "editor/abcd/YABCDMorph.h"
#include "editor/documentation/YPluginDocumentation.h"
#include "editor/report/YPlatformReport.h"
#include "editor/toolbar/YPluginWindowOpeners.h"
#include "editor/toolbar/YPresetGainBatch.h"
#include "foundation/core/YException.h"
#include "foundation/threads/YMainThread.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YWindows.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YClipboard.h"
#include "gui/standard/YSelector.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "plugin/config/YAudioPluginConfiguration.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"

#include <iterator>
#include <string>

namespace
{

// Indexed by the plug-in's requested channel mode; GetChannelModeShortName answers "?" outside
// these twelve entries.
const char* const ToolbarChannelModeNames[] = {"L+R",  "L",      "R",      "M",      "S",      "M+S",
                                               "L+R-", "L (R0)", "R (L0)", "M (S0)", "S (M0)", "7.1"};

// A help text: a key of the module's documentation ("F_..."), or the text itself.
YString ToolbarHelp(const char* keyOrText)
{
    // "F_AGC" is loaded from the module's documentation, any text without the "F_" prefix is used
    // as given, and a missing module gives empty help.
    const YString text(keyOrText);
    if (!(text.Left(2) == YString("F_")))
        return text;
    YModule* module = YGetModule();
    return module != nullptr ? module->LoadDocumentation(text) : YString();
}

YContent ToolbarText(const YString& text)
{
    YContent content;
    content.Edit().SetText(text);
    content.Edit().TextFlags = YTextSingleLine | YTextVCenter | YTextCenter;
    return content;
}

YContent ToolbarIcon(YStdIcon icon)
{
    YContent content;
    content.Edit().SetStdIcon(icon);
    return content;
}

// The least client size of a button that shows only an icon.
constexpr int ToolbarIconSize = 16;

YButton* MakeToolbarButton(YControl* parent, const char* name, const YContent& content, const char* help)
{
    auto* button = new YButton(parent, name, content);
    button->SetHelp(ToolbarHelp(help));
    return button;
}

// Clears attributes, value and sub-items so that a reused element, such as RandomUndo, keeps
// nothing from its previous store.
void EmptyElement(YXmlItem& element)
{
    element.RemoveAllAttributes();
    element.SetValue(YString());
    element.RemoveAllSubItems();
}

} // namespace

// Branded is null when the plug-in is not the branded type; Build then leaves out the presets, A/B
// and morph controls, and their handlers do nothing.
YPluginToolbar::YPluginToolbar(YAudioEffectPluginToAudioPluginAdapter& plugin)
    : Plugin(plugin), Branded(dynamic_cast<YQuorvaneAudioEffectPlugin*>(&plugin)),
      Documentation(std::make_unique<YPluginDocumentationTimer>(plugin))
{
    Plugin.OnEditorRepaintRequest.AddHandler(this, &YPluginToolbar::OnEditorRepaintRequest);
}

YPluginToolbar::~YPluginToolbar()
{
    // Handlers are detached first, then the helpers are reset in this fixed order instead of by
    // the order of member destruction.
    RemoveAllHandlers();
    StyleWizard.reset();
    Question.reset();
    Documentation.reset();
    Report.reset();
}

void YPluginToolbar::StartPlatformReport()
{
    try
    {
        // A report still running, or reports disabled, starts nothing; a finished report is
        // replaced by a new one. Any YException is swallowed, so a failing report never disturbs
        // the editor.
        if ((Report && !Report->IsDone()) || !YPlatformReport::IsEnabled())
            return;
        YModule* module = YGetModule();
        if (module == nullptr)
            return;
        Report.reset();
        Report = std::make_unique<YPlatformReportThread>(YPlatformReport::Describe(Plugin),
                                                         module->GetDataPath_File_User(YPlatformReport::FileName, true),
                                                         YPlatformReport::GetAddress());
        Report->Start();
    }
    catch (const YException&)
    {
    }
}

void YPluginToolbar::ServeStyleWizardRequest()
{
    YWindows* windows = YWindows::Get();
    if (windows == nullptr || !windows->IsStyleWizardRequested())
        return;
    // An AAX host's first start goes without the wizard.
    if (Plugin.GetHostFormat() == YString("AAX"))
    {
        // Taking the request consumes it, so the wizard is not offered later on this host either.
        windows->TakeStyleWizardRequest();
        return;
    }
    YMainThread::Post(
        [this, alive = std::weak_ptr<int>(Alive)]
        {
            YWindows* windows = YWindows::Get();
            // Everything is checked again when the posted call runs, since the editor may have
            // closed or been destroyed since posting. The request is taken only once all other
            // conditions hold.
            if (alive.expired() || Top == nullptr || !Plugin.IsEditorVisible() || windows == nullptr ||
                !windows->TakeStyleWizardRequest())
                return;
            try
            {
                StyleWizard.reset();
                // Finished: the choices become the plug-in's too, and the editor is built in them.
                StyleWizard = std::make_unique<YStyleWizardRun>(
                    Top,
                    [this]
                    {
                        // Saves the wizard's choices to the style configuration and rebuilds the
                        // editor in them.
                        if (YWindows* windows = YWindows::Get())
                            windows->SaveStyleConfiguration(-1);
                        Plugin.RecreateEditor();
                    },
                    [this, alive = std::weak_ptr<int>(Alive)]
                    {
                        // A question that waited for the wizard, once its closing is done.
                        YMainThread::Post(
                            [this, alive]
                            {
                                // ServeReport returns early while a wizard exists, so this second
                                // callback asks the question it held back once the wizard has
                                // closed.
                                if (!alive.expired())
                                    ServeReport();
                            });
                    });
            }
            catch (const YException& error)
            {
                ShowErrorDialog(error.GetMessage(), Top, YString());
            }
        });
}

void YPluginToolbar::OnEditorAttached()
{
    ServeStyleWizardRequest();
    // Build sets ReportDue, so a fresh editor posts the report step once it shows.
    if (!ReportDue)
        return;
    // After the host's call has returned and the editor shows; an editor closed meanwhile asks
    // nothing.
    YMainThread::Post(
        [this, alive = std::weak_ptr<int>(Alive)]
        {
            if (!alive.expired())
                ServeReport();
        });
}

void YPluginToolbar::ServeReport()
{
    // Nothing is asked before Build, while the editor is hidden, or while a style wizard is open.
    if (!ReportDue || Top == nullptr || !Plugin.IsEditorVisible() || GetStyleWizard() != nullptr)
        return;
    try
    {
        if (YPlatformReport::NeedsConsent())
        {
            // An open question is not asked twice. ReportDue is cleared only in the answer's
            // callback, so closing the editor before answering leaves the report due.
            if (GetQuestion() != nullptr)
                return;
            Question.reset();
            Question = std::make_unique<YPlatformReportQuestion>(Top,
                                                                 [this](bool allowed)
                                                                 {
                                                                     ReportDue = false;
                                                                     if (allowed)
                                                                         StartPlatformReport();
                                                                 });
            return;
        }
        // Without consent needed, the report still waits while a consent question is open
        // anywhere; otherwise it starts at once and is no longer due.
        if (YPlatformReportQuestion::IsOpen())
            return;
        ReportDue = false;
        StartPlatformReport();
    }
    catch (const YException&)
    {
    }
}

void YPluginToolbar::OnEditorDetached()
{
    // Drops the wizard and question with the editor; ReportDue stays, so the next attach serves
    // the report again.
    StyleWizard.reset();
    Question.reset();
}

void YPluginToolbar::SetUpEditorCaption(YControl* top)
{
    try
    {
        if (YModule* module = YGetModule())
        {
            const YAudioPluginConfiguration configuration = YAudioPluginConfiguration::ForModule(*module);
            bool present = false;
            // A missing "OnlinePresetExchange" key is written as 0 so that the configuration shows
            // it; 0 leaves the preset exchange without an address.
            const int exchange = configuration.GetPluginInteger("OnlinePresetExchange", 0, &present);
            if (!present)
                configuration.SetPluginInteger("OnlinePresetExchange", 0);
            Plugin.PresetManager.SetExchangeAddress(exchange != 0 ? configuration.GetOnlineExchangeAddress()
                                                                  : YString());
        }
    }
    catch (const YException&)
    {
    }
    const YString name = Plugin.GetName();
    // Gives "<p singleline=1>name <normal>(version)", or only the name when the version is empty.
    YString text = YString("<p singleline=1>") + name;
    if (!Plugin.GetVersion().IsEmpty())
        text = text + " <normal>(" + Plugin.GetVersion() + ")";
    YContent caption;
    caption.Edit().SetSTMLText(text);
    top->SetCaptionContent(caption);
    YModule* module = YGetModule();
    top->SetHelp(module != nullptr ? module->LoadDocumentation(name) : YString());
}

const char* YPluginToolbar::GetChannelModeShortName(int mode)
{
    // Negative modes and mode 12 or higher give "?".
    if (mode < 0 || mode >= int(std::size(ToolbarChannelModeNames)))
        return "?";
    return ToolbarChannelModeNames[mode];
}

void YPluginToolbar::Forget()
{
    // Clears the pointers to the controls of a previous editor, so a rebuilt editor never reaches
    // controls that went with the old one.
    Top = Container = nullptr;
    ChannelMode = nullptr;
    Presets = nullptr;
}

void YPluginToolbar::Build(YControl* top)
{
    Forget();
    Top = top;
    auto* container = new YContainer(top, "container");
    Container = container;
    container->SetHelp("<name>Plugin toolbar</name> provides some global features, A-H presets and more.");
    auto* side = new YLayoutRight(top);
    side->AddControl(container);
    // First among the top control's layouts, so that it takes the whole right edge.
    const std::vector<YLayout*> layouts = top->GetLayouts();
    // Removing and re-adding every other layout moves it behind the new right-side layout.
    for (YLayout* layout : layouts)
        if (layout != side)
        {
            top->RemoveLayout(layout);
            top->AddLayout(layout);
        }
    auto* column = new YLayoutVertical(container);

    // The placeholder "AAA" matches no channel mode name, so ActualiseChannelModeButton below
    // always sets the real name.
    ChannelMode = MakeToolbarButton(container, "ChannelMode", ToolbarText("AAA"), "F_ChannelMode");
    ChannelMode->ClickEvent.AddHandler(this, &YPluginToolbar::OnChannelModeButton);
    column->AddControl(ChannelMode);

    // AGCShown is bound to the switch, so OnAGCChange reads the state the user just switched.
    AGCShown = Plugin.IsAutomaticGainEnabled();
    auto* agc = MakeToolbarButton(container, "AGC", ToolbarText("AGC"), "F_AGC");
    agc->SetSwitchable(true);
    agc->BindSwitched(YLinkedValue<bool>(&AGCShown));
    agc->OnChange.AddHandler(this, &YPluginToolbar::OnAGCChange);
    column->AddControl(agc);
    // "Set" only for an effect with an output gain: the report of a factor 1 answers so.
    double unchanged = 1.0;
    // A plug-in answering 0 for a factor of 1 gets no "Set" button.
    if (Plugin.CorrectOutputGain(&unchanged) != 0)
    {
        auto* set = MakeToolbarButton(agc, "SetAGC", ToolbarText(YTranslateMessage("Set")), "F_AGCSet");
        set->ClickEvent.AddHandler(this, &YPluginToolbar::OnSetAGC);
        (new YLayoutBottom(agc))->AddControl(set);
    }

    LimiterShown = Plugin.IsLimiterEnabled();
    auto* limiter = MakeToolbarButton(container, "Limiter", ToolbarText("Limiter"), "F_Limiter");
    limiter->SetSwitchable(true);
    limiter->BindSwitched(YLinkedValue<bool>(&LimiterShown));
    limiter->OnChange.AddHandler(this, &YPluginToolbar::OnLimiterChange);
    column->AddControl(limiter);

    if (Branded != nullptr)
    {
        Presets = new YSelector(container, "presets");
        for (const char* letter : {"A", "B", "C", "D", "E", "F", "G", "H"})
            Presets->AddItem(ToolbarText(letter));
        // PendingIndex is set to the active slot before binding, so the selector opens on the
        // current letter.
        Branded->PendingIndex = Branded->GetActiveSlot();
        Presets->BindSelected(YLinkedValue<int32_t>(&Branded->PendingIndex), false);
        // Four rows of two letters keep the toolbar narrow.
        Presets->SetGrid(true, 2);
        Presets->SetHelp(ToolbarHelp("F_AHPresets"));
        Presets->OnChange.AddHandler(this, &YPluginToolbar::OnActivePresetChange);
        column->AddControl(Presets);

        auto* ab = MakeToolbarButton(container, "AB", ToolbarText("A/B"), "F_AB");
        ab->ClickEvent.AddHandler(this, &YPluginToolbar::OnABButton);
        column->AddControl(ab);
        auto* morph = MakeToolbarButton(container, "Morph", ToolbarIcon(YStdIcon::Morphing), "F_AHMorphing");
        morph->SetMinimalClientSize({ToolbarIconSize, ToolbarIconSize});
        morph->ClickEvent.AddHandler(this, &YPluginToolbar::OnPresetMorph);
        column->AddControl(morph);
    }

    auto* cp = new YContainer(container, "cp");
    cp->SetLayoutBorder({0, 0});
    // One above the other: side by side they would widen the toolbar so much that the editor no
    // longer fits a screen 1280 pixels wide.
    auto* row = new YLayoutVertical(cp);
    auto* copy = MakeToolbarButton(cp, "copy", ToolbarIcon(YStdIcon::ClipboardCopy),
                                   "<name><img icon=clipboardcopy> button</name> copies current settings to clipboard. "
                                   "Other presets and upsampling settings are not copied.");
    copy->SetMinimalClientSize({ToolbarIconSize, ToolbarIconSize});
    copy->ClickEvent.AddHandler(this, &YPluginToolbar::OnCopySettings);
    row->AddControl(copy);
    auto* paste = MakeToolbarButton(cp, "paste", ToolbarIcon(YStdIcon::ClipboardPaste),
                                    "<name><img icon=clipboardpaste> button</name> pastes settings from clipboard into "
                                    "current preset.");
    paste->SetMinimalClientSize({ToolbarIconSize, ToolbarIconSize});
    paste->ClickEvent.AddHandler(this, &YPluginToolbar::OnPasteSettings);
    row->AddControl(paste);
    column->AddControl(cp);

    if (Plugin.AcceptsMIDIInput())
    {
        auto* midi = MakeToolbarButton(container, "MIDI", ToolbarText("MIDI"), "F_MIDI");
        midi->ClickEvent.AddHandler(this, &YPluginToolbar::OnMIDIButton);
        column->AddControl(midi);
    }

    // The controls keep the height they need; the space below them stays empty.
    for (YControl* child : container->GetChildren())
        child->SetLayoutRatio({child->GetLayoutRatio().x, 0});

    SetUpEditorCaption(top);
    ActualiseChannelModeButton();
    // Asked or sent once the editor shows: a host that only asks for the editor's size sees no
    // question.
    ReportDue = true;
    Documentation->Start();

    YContent settingsContent = ToolbarText(YTranslateMessage("Settings"));
    settingsContent.Edit().SetStdIcon(YStdIcon::Settings);
    auto* settings = new YCaptionButton("settings", settingsContent, ToolbarHelp("F_PluginSettings"));
    settings->OnClick.AddHandler(this, &YPluginToolbar::OnSettingsMenu);
    top->AddCaptionButton(settings);

    YContent randomContent = ToolbarText(YTranslateMessage("Random"));
    randomContent.Edit().SetStdIcon(YStdIcon::Randomize);
    auto* random = new YCaptionButton("random", randomContent, ToolbarHelp("F_PluginRandom"));
    random->OnClick.AddHandler(this, &YPluginToolbar::OnRandomButton);
    // Inserted at position 0, so Random comes before the existing caption buttons, while Settings
    // was added after them.
    top->InsertCaptionButton(0, random);
}

uint8_t YPluginToolbar::GetModifiers() const
{
    // Without a top control no modifiers count, so the Shift undo and the batch gain run are never
    // reached.
    return Top != nullptr ? Top->GetKeyboardModifiers() : 0;
}

void YPluginToolbar::ActualiseChannelModeButton()
{
    if (ChannelMode == nullptr)
        return;
    const YString name(GetChannelModeShortName(Plugin.GetRequestedChannelMode()));
    // Compared ignoring case, so an unchanged mode triggers no relayout.
    if (ChannelMode->GetContent().GetText().EqualsNoCase(name))
        return;
    ChannelMode->SetContent(ToolbarText(name));
    if (Plugin.IsEditorVisible() && Top != nullptr)
        Top->Relayout();
}

void YPluginToolbar::OnChannelModeButton(YOnClickParams*)
{
    YPluginWindowOpeners::Open(YPluginWindowKind::ChannelModeMenu, Plugin, Top, -1, false);
}

void YPluginToolbar::OnAGCChange(YOnNotifyParams*)
{
    try
    {
        {
            // The guard covers only the setting; processing is reinitialised after it is released.
            // A YException is swallowed, any other exception is reported.
            YAudioPlugin::SetupGuard hold(Plugin);
            Plugin.SetAutomaticGainEnabled(AGCShown);
        }
        Plugin.InitProcessing();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YSpecialEventTarget::OnAGCChange"));
    }
}

void YPluginToolbar::OnLimiterChange(YOnNotifyParams*)
{
    try
    {
        {
            YAudioPlugin::SetupGuard hold(Plugin);
            Plugin.SetLimiterEnabled(LimiterShown);
        }
        Plugin.InitProcessing();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YSpecialEventTarget::OnLimiterChange"));
    }
}

void YPluginToolbar::OnSetAGC(YOnClickParams*)
{
    constexpr uint8_t batchKeys = CommandKey | OptionKey | ShiftKey;
    // All three keys must be held: Command and Shift alone compute the optimal output gain for the
    // current settings only.
    if ((GetModifiers() & batchKeys) == batchKeys)
    {
        YPresetGainBatch batch(Plugin, Top);
        if (PresetBatchMeasurer)
            batch.SetMeasurer(PresetBatchMeasurer);
        batch.Run();
        // The batch may change the AGC state, so the switch is read back from the plug-in and the
        // area redrawn.
        AGCShown = Plugin.IsAutomaticGainEnabled();
        if (Top != nullptr)
            Top->InvalidateVisibleArea();
        return;
    }
    try
    {
        Plugin.ComputeOptimalOutputGain();
    }
    catch (const YException& failure)
    {
        ShowErrorDialog(failure.GetMessage(), Top, YString());
    }
}

void YPluginToolbar::OnActivePresetChange(YOnNotifyParams*)
{
    if (Branded != nullptr)
        Branded->PerformChangeAHPreset();
}

void YPluginToolbar::OnABButton(YOnClickParams*)
{
    if (Branded == nullptr || Presets == nullptr)
        return;
    const int previous = Branded->GetPreviousSlot();
    // Selects the previous slot, or index 1, letter B, when no previous slot is recorded.
    Presets->BindSelected(YLinkedValue<int32_t>(int32_t(previous >= 0 ? previous : 1)), true);
}

void YPluginToolbar::OnPresetMorph(YOnClickParams*)
{
    if (Branded == nullptr)
        return;
    try
    {
        YABCDMorph::Run(*Branded, Top, Presets);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("OnPresetMorph"));
    }
}

void YPluginToolbar::OnCopySettings(YOnClickParams*)
{
    try
    {
        // The settings are stored into an XML root named ClipboardFormat, serialised as UTF-8 into
        // memory, rewound and read back as UTF-8 text for the clipboard.
        YXmlItem settings(ClipboardFormat);
        YXMLStoreContext store{true, &settings};
        Plugin.StoreSettings(store);
        YMemoryStream text;
        settings.SaveToStream(text, true, "utf-8");
        text.Seek(0, 0);
        YString copied;
        copied.SetUTF8(std::string(text.GetCurrentData(), size_t(text.GetSize())).c_str());
        YClipboard::SetText(copied);
    }
    catch (const YException&)
    {
    }
}

void YPluginToolbar::OnPasteSettings(YOnClickParams*)
{
    try
    {
        const YString text = YClipboard::GetText();
        if (text.IsEmpty())
            return;
        YMemoryStream stream;
        const std::string bytes = text.ToStdString();
        stream.Write(bytes.data(), int(bytes.size()));
        stream.Seek(0, 0);
        YXmlItem settings;
        // Clipboard text that is not XML, or whose root is not named ClipboardFormat, is ignored
        // without a message.
        if (!settings.LoadFromStream(stream) || settings.GetName() != YString(ClipboardFormat))
            return;
        YXMLStoreContext load{false, &settings};
        Plugin.StoreSettings(load);
        // After loading, every parameter is sent as automation so the host sees the pasted values.
        Plugin.SendAllAutomation();
    }
    catch (const YException&)
    {
    }
}

void YPluginToolbar::OnMIDIButton(YOnClickParams*)
{
    YPluginWindowOpeners::Open(YPluginWindowKind::MIDISettings, Plugin, Top, -1, true);
}

void YPluginToolbar::OnSettingsMenu(YOnClickParams*)
{
    YPluginWindowOpeners::Open(YPluginWindowKind::SettingsMenu, Plugin, Top, -1, false);
}

void YPluginToolbar::OnEditorRepaintRequest(YEventParams*)
{
    if (Top != nullptr && Plugin.IsEditorVisible())
        Top->Invalidate();
}

void YPluginToolbar::OnRandomButton(YOnClickParams*)
{
    try
    {
        const uint8_t modifiers = GetModifiers();
        // Shift undoes instead of randomising. Example: two randomisations, then Shift restores
        // the settings from just before the second; a further Shift does nothing.
        if ((modifiers & ShiftKey) != 0)
        {
            // Takes the last randomisation back, once.
            if (!RandomUndoSet)
                return;
            RandomUndoSet = false;
            YXMLStoreContext load{false, &RandomUndo};
            Plugin.StoreSettings(load);
            Plugin.SendAllAutomation();
        }
        else
        {
            // Emptied before storing, so no attribute from an earlier randomisation stays in the
            // undo state.
            EmptyElement(RandomUndo);
            YXMLStoreContext store{true, &RandomUndo};
            Plugin.StoreSettings(store);
            RandomUndoSet = true;
            // The modifiers are passed on to the randomisation, which may use them to pick its
            // kind.
            Plugin.GenerateRandomSettingsDispatch(modifiers);
        }
        if (Top != nullptr)
            Top->Relayout();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("OnRandomButton"));
    }
}
