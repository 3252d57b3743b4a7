/*
 * Builds the plug-in settings window and wires each check box to a handler that applies its switch
 * at once. The constructor reads the current switches into byte fields that the boxes are linked
 * to, and each handler reads its field to learn the new state. The handlers write that state
 * either to the module's configuration files, reached through GetConfiguration, which throws when
 * there is no module, or straight to the plug-in. Handlers that touch the files catch YException
 * and show it in an error box over the window. The five protection boxes form a radio group, and
 * the chosen box's index picks a sub-block length that is stored into the plug-in.
 */
#include "editor/settings/YPluginSettingsWindow.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "editor/settings/YEditorTexts.h"
#include "foundation/core/YException.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YStatic.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "plugin/config/YAudioPluginConfiguration.h"

// These captions are indexed in step with ProtectionBlockSizes: index 0 pairs with the longest
// sub-block (2048) and index 4 with the shortest (1).
const char* const YPluginSettingsWindow::ProtectionNames[ProtectionCount] = {
    "Minimal protection", "Normal protection", "High protection", "Very high protection", "Extreme protection"};
// The constructor checks the box whose length equals the plug-in's current value, so a value
// missing from this table leaves no box checked.
const int32_t YPluginSettingsWindow::ProtectionBlockSizes[ProtectionCount] = {2048, 256, 32, 8, 1};

namespace
{
// Turns a plain caption into editor text content, shared by the check boxes and the exchange
// button.
YContent SettingsWindowCaption(const char* text)
{
    return YEditorTextContent(YString(text));
}
} // namespace

YPluginSettingsWindow::YPluginSettingsWindow(YAudioEffectPluginToAudioPluginAdapter& plugin)
    : YWindow(nullptr, "PluginSettings", YTranslateMessage("Settings")), Plugin(plugin)
{
    SetHelp(YTranslateMessage(
        "<name>Plugin settings window</name> offers more advanced settings and is available via the settings menu."));
    // Sub-control state is not saved for this window, so each build shows the states read below.
    SetFlag(YFlagSaveSubControlState, false);
    auto* column = new YLayoutVertical(this);

    // The switches as they are now.
    YModule* module = YGetModule();
    // Without a module the exchange box stays off and confirmations show as on; their handlers
    // would then fail in GetConfiguration and report it.
    if (module != nullptr)
    {
        const YAudioPluginConfiguration configuration = YAudioPluginConfiguration::ForModule(*module);
        // Any non-zero stored integer counts as enabled, and a missing key reads as the default 0,
        // which is off.
        ExchangeState = configuration.GetPluginInteger("OnlinePresetExchange", 0) != 0 ? 1 : 0;
        ConfirmationState = configuration.IsConfirmationEnabled() ? 1 : 0;
    }
    else
        ConfirmationState = 1;
    SampleAccurateState = Plugin.HasSampleAccurateEvents() ? 1 : 0;
    TabletState = YAudioPluginConfiguration::GetTabletMode() ? 1 : 0;

    auto* general = new YContainer(this, "general");
    general->SetLayoutRatio({general->GetLayoutRatio().x, 0});
    column->AddControl(general);
    // The exchange box and the "Exchange now!" button share one row.
    auto* exchangeRow = new YLayoutTop(general);
    OnlinePresetExchange =
        AddCheckBox(general, "enableonlinepresetexchange", "Enable online preset exchange", "F_OnlinePresetExchange",
                    &ExchangeState, &YPluginSettingsWindow::OnOnlinePresetExchangeChange);
    exchangeRow->AddControl(OnlinePresetExchange);
    auto* now = new YButton(general, "onlinepresetexchangenow", SettingsWindowCaption("Exchange now!"));
    now->SetLayoutRatio({0, now->GetLayoutRatio().y});
    now->ClickEvent.AddHandler(this, &YPluginSettingsWindow::OnExchangeNow);
    exchangeRow->AddControl(now);
    Confirmations =
        AddCheckBox(general, "showconfirmations", "Show confirmations for destructive actions", "F_ShowConfirmation",
                    &ConfirmationState, &YPluginSettingsWindow::OnShowConfirmationsChange);
    (new YLayoutTop(general))->AddControl(Confirmations);
    SampleAccurate =
        AddCheckBox(general, "sampleaccurateevents", "Sample-accurate event processing", "F_SampleAccurateEvents",
                    &SampleAccurateState, &YPluginSettingsWindow::OnSampleAccurateEventsChange);
    (new YLayoutTop(general))->AddControl(SampleAccurate);
    TabletMode = AddCheckBox(general, "TabletMode", "Tablet mode", "F_TabletMode", &TabletState,
                             &YPluginSettingsWindow::OnTabletModeChange);
    (new YLayoutTop(general))->AddControl(TabletMode);

    // The protection: one of five sub-block lengths.
    auto* protection = new YPanel(this, "Modulator");
    protection->SetText(YTranslateMessage("Automation & modulator protection"));
    protection->SetHelp(YEditorDocumentation("F_AutomationModulatorProtection"));
    protection->SetLayoutRatio({protection->GetLayoutRatio().x, 0});
    column->AddControl(protection);
    auto* grid = new YLayoutGrid(protection, 1, 0);
    // The current sub-block length is read once here, so a change made elsewhere shows only when
    // the window is built again.
    const int32_t current = YLoadValue(Plugin.ModulationBlockSize);
    for (int i = 0; i < ProtectionCount; ++i)
    {
        // One box is checked when current is in the table; for example, 256 checks "Normal
        // protection" at index 1.
        ProtectionStates[i] = ProtectionBlockSizes[i] == current ? 1 : 0;
        auto* box = new YCheckBox(protection, YString(), SettingsWindowCaption(ProtectionNames[i]),
                                  YLinkedValue<uint8_t>(&ProtectionStates[i]));
        // The group tracks which box was chosen, and OnProtectionChange reads that back.
        Protection.Add(box);
        box->OnChange.AddHandler(this, &YPluginSettingsWindow::OnProtectionChange);
        grid->AddControl(box);
        // The boxes are kept by index so that OnProtectionChange can map the chosen box back to
        // ProtectionBlockSizes.
        ProtectionBoxes[i] = box;
    }
}

YPluginSettingsWindow::~YPluginSettingsWindow()
{
    // Empties the radio group of its boxes before the window is torn down.
    Protection.Clear();
}

YCheckBox* YPluginSettingsWindow::AddCheckBox(YControl* parent, const char* name, const char* caption, const char* help,
                                              uint8_t* state, void (YPluginSettingsWindow::*handler)(YOnNotifyParams*))
{
    // The box is linked to *state, so that field must live as long as the box; every caller passes
    // a member of this window.
    auto* box = new YCheckBox(parent, name, SettingsWindowCaption(caption), YLinkedValue<uint8_t>(state));
    box->SetHelp(YEditorDocumentation(help));
    box->OnChange.AddHandler(this, handler);
    return box;
}

// Built anew on each call, so each handler works on the configuration as it is at that moment.
YAudioPluginConfiguration YPluginSettingsWindow::GetConfiguration()
{
    YModule* module = YGetModule();
    if (module == nullptr)
        throw YException(YString("The plug-in's configuration files are not available."));
    return YAudioPluginConfiguration::ForModule(*module);
}

void YPluginSettingsWindow::OnOnlinePresetExchangeChange(YOnNotifyParams*)
{
    try
    {
        const YAudioPluginConfiguration configuration = GetConfiguration();
        // The flag is stored first, then the preset manager gets the exchange address, or an empty
        // one when switched off; if the store throws, the manager keeps its old address.
        configuration.SetPluginInteger("OnlinePresetExchange", ExchangeState != 0 ? 1 : 0);
        Plugin.PresetManager.SetExchangeAddress(ExchangeState != 0 ? configuration.GetOnlineExchangeAddress()
                                                                   : YString());
    }
    catch (const YException& error)
    {
        ShowErrorDialog(error.GetMessage(), this, YString());
    }
}

void YPluginSettingsWindow::OnExchangeNow(YOnClickParams*)
{
    try
    {
        // Returns the number of presets added; a failure thrown as a YException goes to the error
        // box.
        const int added = YPresetManagerBase::PerformOnlineExchange(
            Plugin.PresetManager, GetConfiguration().GetOnlineExchangeAddress(), this);
        if (added > 0)
        {
            YString message = YTranslateMessage("{0} presets have been added.");
            // The count replaces the {0} placeholder after translation; for example, 3 gives "3
            // presets have been added."
            message.ReplaceNoCase("{0}", YString::FromInteger(added));
            ShowInformationDialog(YEditorTextContent(message), this, YString());
        }
        else
            ShowInformationDialog(YEditorTextContent(YTranslateMessage(
                                      "There are no new presets available. Note that presets are managed by our "
                                      "administrators and this is done usually once a week.")),
                                  this, YString());
    }
    catch (const YException& error)
    {
        ShowErrorDialog(error.GetMessage(), this, YString());
    }
}

void YPluginSettingsWindow::OnShowConfirmationsChange(YOnNotifyParams*)
{
    try
    {
        // Written straight to the configuration; the window keeps nothing but the box's state.
        GetConfiguration().SetConfirmationEnabled(ConfirmationState != 0);
    }
    catch (const YException& error)
    {
        ShowErrorDialog(error.GetMessage(), this, YString());
    }
}

void YPluginSettingsWindow::OnSampleAccurateEventsChange(YOnNotifyParams*)
{
    // Goes to the plug-in directly, with no configuration file involved, so it works even without
    // a module.
    Plugin.SetSampleAccurateEvents(SampleAccurateState != 0);
}

void YPluginSettingsWindow::OnTabletModeChange(YOnNotifyParams*)
{
    // The mode is set before the configuration is reached, so it still changes when there is no
    // module and the error box appears.
    YAudioPluginConfiguration::SetTabletMode(TabletState != 0);
    try
    {
        GetConfiguration().SetEditorMode();
    }
    catch (const YException& error)
    {
        ShowErrorDialog(error.GetMessage(), this, YString());
    }
}

void YPluginSettingsWindow::OnProtectionChange(YOnNotifyParams*)
{
    // A click on the checked box leaves it checked.
    YCheckBox* chosen = Protection.GetChosen();
    if (chosen == nullptr)
        return;
    if (chosen->GetState() != YCheckOn)
        Protection.Select(chosen);
    // The chosen box's index picks the length that is stored; for example, the fourth box stores
    // 8. The store also runs when the box was already checked.
    for (int i = 0; i < ProtectionCount; ++i)
        if (ProtectionBoxes[i] == chosen)
            YStoreValue(Plugin.ModulationBlockSize, ProtectionBlockSizes[i]);
}
