/*
 * Builds the editor's collapsible panel and keeps it in step with one plug-in adapter. The panel
 * holds multiparameter buttons, modulator (LFO) buttons and, when the plug-in has an arpeggiator,
 * an arp button. Build creates the controls and records them in Multis and Modulators. The value
 * buttons and check boxes are linked to the Values, Enables and ArpEnabled storage, so their
 * handlers find the clicked control's index by walking up its parents and copy the linked value
 * into the plug-in. Refresh goes the other way: it copies plug-in state into that storage and
 * repaints only what differs. Install routes learn-menu items and the presets opener through
 * static seams. Forget runs before each Build and in the destructor.
 */
#include "editor/modulators/YModulationPanel.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "editor/YPluginEditorFace.h"
#include "editor/midi/YLearnMenu.h"
#include "editor/modulators/YLFOEditor.h"
#include "editor/multiparameters/YMultiParameterEditor.h"
#include "editor/parameters/YMultiParameterValue.h"
#include "foundation/core/YException.h"
#include "gui/controls/YControlFlags.h"
#include "gui/controls/YWindows.h"
#include "gui/graphs/YGraphText.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/layouts/YLayoutSwitch.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YMenu.h"
#include "gui/standard/YStatic.h"
#include "gui/values/YValueNumber.h"
#include "modulation/arp/YArp.h"
#include "modulation/lfo/YModulatorSet.h"
#include "modulation/multi/YMultiParameter.h"
#include "modulation/targets/YModulationNames.h"
#include "module/YLibrary.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "module/YModule.h"

#include <algorithm>
#include <functional>

namespace
{

// Returns an empty string when there is no module, so help texts stay blank instead of failing.
YString PanelDocumentation(const char* key)
{
    YModule* module = YGetModule();
    return module != nullptr ? module->LoadDocumentation(key) : YString();
}

YContent IconContent(YStdIcon icon)
{
    YContent content;
    content.Edit().SetStdIcon(icon);
    return content;
}

// A small icon button at the right of an object's button.
YButton* MakeSmallButton(YControl* parent, const char* name, YStdIcon icon, const YString& help, bool background)
{
    // The button gets a minimal width of 24 and a zero horizontal layout ratio. It is placed in a
    // new right-side layout of its parent, which is the object's main button.
    auto* button = new YButton(parent, name, IconContent(icon));
    button->SetMinimalClientSize({24, button->GetMinimalClientSize().y});
    button->SetLayoutRatio({0, button->GetLayoutRatio().y});
    button->SetHelp(help);
    if (!background)
        button->SetShowBackground(false);
    (new YLayoutRight(parent))->AddControl(button);
    return button;
}

// Returns null when the plug-in is not this adapter type, and every caller returns early on null.
YAudioEffectPluginToAudioPluginAdapter* CoreOf(YAudioPlugin* plugin)
{
    return dynamic_cast<YAudioEffectPluginToAudioPluginAdapter*>(plugin);
}

YPluginEditorFace* EditorOf(YAudioEffectPluginToAudioPluginAdapter& plugin)
{
    return YPluginEditorFace::Of(plugin);
}

// The captions of the editor's panel, if it still has one: a learn menu lives with its object,
// longer than the editor that opened it.
std::function<void()> CaptionRefresh(YAudioEffectPluginToAudioPluginAdapter& plugin)
{
    // Only the plug-in reference is captured, and the editor is looked up on each call, so the
    // refresh does nothing once no editor or panel exists.
    return [&plugin]
    {
        if (YPluginEditorFace* editor = EditorOf(plugin); editor != nullptr && editor->GetModulationPanel() != nullptr)
            editor->GetModulationPanel()->ActualiseCaptions();
    };
}

// Matches by address against each slot in turn. It returns -1 for a multiparameter that is not one
// of this plug-in's, and callers must handle that.
int IndexOf(YAudioEffectPluginToAudioPluginAdapter& plugin, const YMultiParameter& multi)
{
    for (int i = 0; i < YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount; ++i)
        if (&plugin.GetMultiParameter(i) == &multi)
            return i;
    return -1;
}

// The multiparameter's own items of its learn menu: attach a MIDI controller, lock the settings
// windows, move its settings to another multiparameter's place.
class MultiParameterMenuItems : public YMultiParameter::MenuSeam
{
public:
    // Reorder items use ids ReorderFirst + k for target slot k, and Run subtracts ReorderFirst to
    // get k back. For example, id 22 means slot index 2, shown as "Multiparameter 3".
    static constexpr int AttachController = 10, Lock = 11, ReorderFirst = 20;

    void Fill(YMultiParameter& multi, YObject* object) override
    {
        auto* menu = dynamic_cast<YMenu*>(object);
        YAudioEffectPluginToAudioPluginAdapter* plugin = CoreOf(multi.Owner);
        if (menu == nullptr || plugin == nullptr)
            return;
        // The index may be -1. In that case no slot is skipped below, and Run ignores the reorder
        // choice anyway.
        const int index = IndexOf(*plugin, multi);
        menu->AddSeparator();
        // The attach item is offered only when the plug-in has MIDI controller slots at all.
        if (YAudioEffectPluginToAudioPluginAdapter::ControllerCount > 0)
            menu->AddItem(std::make_unique<YMenuItem>(
                YTranslateMessage("Attach MIDI controller"),
                YTranslateMessage("Opens MIDI settings, selects a free parameter and activates MIDI learn.<p>Click "
                                  "this and then move the MIDI controller you want to assign."),
                int(YStdIcon::Midi), AttachController));
        menu->AddItem(std::make_unique<YMenuItem>(
            YTranslateMessage("Lock"),
            YTranslateMessage("Avoids the multiparameter settings from being displayed.<p>This setting is not stored "
                              "and is shared between all multiparameters."),
            int(YMultiParameter::SettingsLocked ? YStdIcon::Lock : YStdIcon::Unlock), Lock));
        for (int k = 0; k < YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount; ++k)
        {
            if (k == index)
                continue;
            // Slots are shown 1-based: k = 0 reads "Multiparameter 1". The name is appended in
            // parentheses when it is not empty.
            YString text = YTranslateMessage("Reorder -> Multiparameter ") + YString::FromInteger(k + 1);
            const YString& name = plugin->GetMultiParameter(k).Name;
            if (!name.IsEmpty())
                text += " ( " + name + " )";
            menu->AddItem(std::make_unique<YMenuItem>(text, int(YStdIcon::Rotate), ReorderFirst + k));
        }
    }

    void Run(YMultiParameter& multi, int id) override
    {
        YAudioEffectPluginToAudioPluginAdapter* plugin = CoreOf(multi.Owner);
        if (plugin == nullptr)
            return;
        const int index = IndexOf(*plugin, multi);
        // Lock flips the static flag, so it affects every multiparameter at once.
        if (id == Lock)
            YMultiParameter::SettingsLocked = !YMultiParameter::SettingsLocked;
        else if (id == AttachController)
        {
            try
            {
                // Attaching can throw YException. The failure is shown as an error dialog over the
                // editor's control, or with no parent when no editor is open.
                const int controller = YMultiParameterEditor::AttachMIDIController(
                    *plugin, YString("Multiparameter ") + YString::FromInteger(index + 1));
                // The MIDI settings opener is optional; without it the controller is attached but
                // no settings window opens.
                if (YMultiParameterEditor::MIDISettingsOpener != nullptr)
                    YMultiParameterEditor::MIDISettingsOpener(*plugin, controller);
            }
            catch (const YException& failure)
            {
                YPluginEditorFace* editor = EditorOf(*plugin);
                ShowErrorDialog(failure.GetMessage(), editor != nullptr ? editor->GetControl() : nullptr, YString());
            }
        }
        else if (id >= ReorderFirst &&
                 id < ReorderFirst + YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount && index >= 0)
        {
            // The slots are listed in order and passed with the source and target indices. For
            // example, id 23 chosen from slot 0 calls Reorder(list, count, 0, 3).
            YMultiParameter* list[YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount];
            for (int k = 0; k < YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount; ++k)
                list[k] = &plugin->GetMultiParameter(k);
            YMultiParameter::Reorder(list, YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount, index,
                                     id - ReorderFirst);
        }
        // Captions are redrawn after every command, whichever one ran.
        if (YPluginEditorFace* editor = EditorOf(*plugin))
            if (editor->GetModulationPanel() != nullptr)
                editor->GetModulationPanel()->ActualiseCaptions();
    }
};

// One instance serves every multiparameter because it keeps no state of its own; Install publishes
// its address as YMultiParameter::Menu.
MultiParameterMenuItems MultiParameterItems;

// The modulators menu's "Presets": the modulator-set presets window over the plug-in's editor.
void ShowModulatorSetPresets(YLFOsPresetBase& set)
{
    // Does nothing for a plug-in of another type. The window is parented to the editor's control
    // when an editor exists, and failures become an error dialog.
    YAudioEffectPluginToAudioPluginAdapter* plugin = CoreOf(set.Plugin);
    if (plugin == nullptr)
        return;
    YPluginEditorFace* editor = EditorOf(*plugin);
    YControl* parent = editor != nullptr ? editor->GetControl() : nullptr;
    try
    {
        plugin->GetModulatorSetPresetManager().ShowPresetWindow(parent, false);
    }
    catch (const YException& failure)
    {
        ShowErrorDialog(failure.GetMessage(), parent, YString());
    }
}

} // namespace

// The modulators menu; its choice runs once it has closed.
class YModulationPanel::ModulatorsMenuWindow : public YMenu
{
public:
    // The menu has no parent control. Its choice is acted on from the close handler, not while the
    // menu is still open.
    explicit ModulatorsMenuWindow(YModulationPanel& panel) : YMenu(nullptr, YString()), Panel(panel)
    {
        OnClose.AddHandler(this, &ModulatorsMenuWindow::OnMenuClosed);
    }

private:
    void OnMenuClosed(YOnNotifyParams*)
    {
        // A negative result means the menu closed without a choice, so nothing runs.
        if (GetResult() >= 0)
            Panel.RunModulatorsMenu(GetResult());
    }

    YModulationPanel& Panel;
};

// The plug-in reference is held for the panel's whole life, and the panel must not outlive that
// plug-in.
YModulationPanel::YModulationPanel(YAudioEffectPluginToAudioPluginAdapter& plugin) : Plugin(plugin) {}

YModulationPanel::~YModulationPanel()
{
    // RemoveAllHandlers runs first, then Forget drops the recorded controls and the LFOs' caption
    // pointers.
    RemoveAllHandlers();
    Forget();
}

void YModulationPanel::Install()
{
    // These are process-wide statics, so every multiparameter learn menu and every modulator
    // presets request goes through this file's functions from this point on.
    YMultiParameter::Menu = &MultiParameterItems;
    YLFOsPresetBase::PresetsOpener = &ShowModulatorSetPresets;
}

// Only pointers are dropped; no control is destroyed here. Values and Enables keep their contents
// until the next build reassigns them.
void YModulationPanel::Forget()
{
    if (YModulatorSet* set = Plugin.GetModulators())
        for (int i = 0; i < set->GetCount(); ++i)
            (*set)[i].CaptionButton = nullptr;
    Container = nullptr;
    Multis.clear();
    Modulators.clear();
    ArpButton = nullptr;
    ArpEnable = nullptr;
}

YControl* YModulationPanel::Build(YControl* parent)
{
    Forget();
    const int multis = YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount;
    YModulatorSet* set = Plugin.GetModulators();
    const int modulators = set != nullptr ? set->GetCount() : 0;
    // With neither multiparameters nor modulators, nothing is built and null is returned.
    if (multis == 0 && modulators == 0)
        return nullptr;

    auto* container = new YPanel(parent, "MultiLFOContainer");
    Container = container;
    // The caption depends on which sections exist. For example, 0 multiparameters and 4 modulators
    // give "Modulators".
    const char* caption = multis > 0 && modulators > 0 ? "Multiparameters & Modulators"
                          : modulators > 0             ? "Modulators"
                                                       : "Multiparameters";
    container->SetText(YTranslateMessage(caption), 1);
    container->SetLayoutRatio({container->GetLayoutRatio().x, 0});
    container->SetFlag(YFlagCollapsable, true);
    // The collapsed state is restored from the plug-in, and OnCollapsedChange writes it back
    // whenever it changes.
    container->SetCollapsed(Plugin.CollapsedMultiParamLFOPanel);
    container->OnChange.AddHandler(this, &YModulationPanel::OnCollapsedChange);
    auto* sections = new YLayoutClient(container, !Plugin.MultiLFOHorizontal);

    if (multis > 0)
    {
        auto* holder = new YContainer(container, "MultiParameters");
        holder->SetLayoutRatio({holder->GetLayoutRatio().x, 0});
        sections->AddControl(holder);
        // Rows follow the plug-in's buttons-per-row setting; zero or less means no row breaks for
        // this section.
        BuildMultiParameters(holder, Plugin.MultiParameterButtonsPerRow);
    }
    if (modulators > 0)
    {
        auto* holder = new YContainer(container, "LFOs");
        holder->SetLayoutRatio({holder->GetLayoutRatio().x, 0});
        sections->AddControl(holder);
        BuildModulators(holder, Plugin.ModulatorButtonsPerRow);
        // The arp button is built into the modulators section, so it is skipped entirely when
        // there are no modulators.
        if (Plugin.GetArp() != nullptr)
            BuildArp(holder);
    }
    // The buttons are created with empty text, so captions are filled in once all of them exist.
    ActualiseCaptions();
    return container;
}

void YModulationPanel::BuildMultiParameters(YControl* parent, int perRow)
{
    const int count = YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount;
    // Values is sized before any value button is made, because each YMultiParameterValue keeps a
    // pointer to its Values slot. Its size must stay as assigned here while those buttons exist.
    Multis.assign(size_t(count), MultiControls());
    Values.assign(size_t(count), 0.0);
    YLayoutSide* row = nullptr;
    for (int i = 0; i < count; ++i)
    {
        YMultiParameter& multi = Plugin.GetMultiParameter(i);
        // A new row starts every perRow buttons; with perRow 4 that happens at i = 0, 4 and 8.
        // With perRow 0 or less, the buttons join the parent's last layout, if it has one.
        if (perRow > 0 && i % perRow == 0)
            row = new YLayoutTop(parent);
        MultiControls& controls = Multis[size_t(i)];
        auto* button = new YButton(parent, "multiparam" + YString::FromInteger(i), YGraphTextContent(YString(), 24));
        button->SetHelp(PanelDocumentation("F_MultiParameterButton"));
        button->ClickEvent.AddHandler(this, &YModulationPanel::OnMultiParameterClick);
        button->OnRightClick.AddHandler(this, &YModulationPanel::OnMultiParameterMenu);
        if (row != nullptr)
            row->AddControl(button);
        else if (!parent->GetLayouts().empty())
            parent->GetLayouts().back()->AddControl(button);
        controls.Button = button;

        // The small menu button sits inside the multiparameter button. Both its click and its
        // right click open the same learn menu as a right click on the main button.
        YButton* menu =
            MakeSmallButton(button, "Menu", YStdIcon::Menu, PanelDocumentation("F_MultiParameterSmartLearn"), false);
        menu->ClickEvent.AddHandler(this, &YModulationPanel::OnMultiParameterMenu);
        menu->OnRightClick.AddHandler(this, &YModulationPanel::OnMultiParameterMenu);

        // The editors strip is docked at the button's bottom. Its switch layout holds both the
        // value button and the toggle and shows one of them, as chosen by SelectValueOrSwitch.
        auto* editors = new YContainer(button, "MultiParamEditors");
        (new YLayoutBottom(button))->AddControl(editors);
        // The value is seeded from the multiparameter before the value button reads it through its
        // pointer.
        Values[size_t(i)] = multi.Value.AsFloat.Value;
        auto* value = new YValueButton(editors, "value", new YMultiParameterValue(&Values[size_t(i)], multi), true);
        value->SetLayoutPlacement(8);
        value->OnChange.AddHandler(this, &YModulationPanel::OnMultiParameterValue);
        controls.Value = value;
        auto* toggle = new YButton(editors, "switch", IconContent(YStdIcon::Enable));
        toggle->SetSwitchable(true);
        toggle->ClickEvent.AddHandler(this, &YModulationPanel::OnMultiParameterSwitch);
        controls.Switch = toggle;
        controls.Layout = new YLayoutSwitch(editors);
        controls.Layout->AddControl(value);
        controls.Layout->AddControl(toggle);
        SelectValueOrSwitch(i);
    }
}

void YModulationPanel::BuildModulators(YControl* parent, int perRow)
{
    YModulatorSet& set = *Plugin.GetModulators();
    const int count = set.GetCount();
    Modulators.assign(size_t(count), ModulatorControls());
    Enables.assign(size_t(count), 0);
    YLayoutSide* row = nullptr;
    // "LFOMenu" first at the right edge, before the rows are arranged.
    auto* menuButton = new YButton(parent, "LFOMenu", IconContent(YStdIcon::Menu));
    menuButton->SetMinimalClientSize({24, menuButton->GetMinimalClientSize().y});
    menuButton->SetLayoutRatio({0, menuButton->GetLayoutRatio().y});
    menuButton->SetHelp(YTranslateMessage("<name><img icon=process> button</name> displays additional menu containing "
                                          "features for modulator presets and randomization."));
    menuButton->ClickEvent.AddHandler(this, &YModulationPanel::OnModulatorsMenuClick);
    (new YLayoutRight(parent))->AddControl(menuButton);
    for (int i = 0; i < count; ++i)
    {
        YLFO& lfo = set[i];
        // Unlike multiparameters, perRow 0 or less puts each modulator on its own row. With perRow
        // 3, rows start at i = 0, 3 and 6.
        if (perRow <= 0 || i % perRow == 0)
            row = new YLayoutTop(parent);
        ModulatorControls& controls = Modulators[size_t(i)];
        auto* button = new YButton(parent, "lfo" + YString::FromInteger(i), YGraphTextContent(YString(), 24));
        button->SetHelp(PanelDocumentation("F_ModulatorButton"));
        button->ClickEvent.AddHandler(this, &YModulationPanel::OnModulatorClick);
        button->OnRightClick.AddHandler(this, &YModulationPanel::OnModulatorMenu);
        row->AddControl(button);
        controls.Button = button;
        // The LFO keeps this button as its caption button until Forget clears it.
        lfo.CaptionButton = button;

        YButton* menu =
            MakeSmallButton(button, "Menu", YStdIcon::Menu, PanelDocumentation("F_ModulatorSmartLearn"), false);
        menu->ClickEvent.AddHandler(this, &YModulationPanel::OnModulatorMenu);
        menu->OnRightClick.AddHandler(this, &YModulationPanel::OnModulatorMenu);

        // Enables holds bytes because each check box is linked to its uint8_t slot through
        // YLinkedValue, so its size must also stay fixed while the check boxes exist.
        Enables[size_t(i)] = lfo.Enabled.AsSwitch.Value ? 1 : 0;
        auto* enable = new YCheckBox(button, "enable" + YString::FromInteger(i), YContent("", 24),
                                     YLinkedValue<uint8_t>(&Enables[size_t(i)]));
        enable->SetLayoutRatio({0, 100});
        enable->OnChange.AddHandler(this, &YModulationPanel::OnModulatorEnable);
        (new YLayoutLeft(button))->AddControl(enable);
        controls.Enable = enable;
    }
}

void YModulationPanel::BuildArp(YControl* parent)
{
    // This is called only when Build has seen a non-null arp.
    YArp& arp = *Plugin.GetArp();
    auto* button = new YButton(parent, "Arp", YGraphTextContent("Arp", 24));
    button->SetHelp(PanelDocumentation("F_ArpButton"));
    button->ClickEvent.AddHandler(this, &YModulationPanel::OnArpClick);
    // The arp button joins the layout most recently added to the holder.
    if (!parent->GetLayouts().empty())
        parent->GetLayouts().back()->AddControl(button);
    ArpButton = button;
    YButton* randomize = MakeSmallButton(
        button, "Randomize", YStdIcon::Randomize,
        YTranslateMessage("<name><img icon=Randomize> Randomize button</name> generates random arpeggiator settings."),
        false);
    randomize->ClickEvent.AddHandler(this, &YModulationPanel::OnArpRandomize);
    // ArpEnabled is the byte the enable check box is linked to, and it is seeded from the arp's
    // switch.
    ArpEnabled = arp.Enabled.AsSwitch.Value ? 1 : 0;
    auto* enable = new YCheckBox(button, "Enable", YContent("", 24), YLinkedValue<uint8_t>(&ArpEnabled));
    enable->SetLayoutRatio({0, 100});
    enable->OnChange.AddHandler(this, &YModulationPanel::OnArpEnable);
    (new YLayoutLeft(button))->AddControl(enable);
    ArpEnable = enable;
}

YButton* YModulationPanel::GetMultiParameterButton(int i) const
{
    // These getters return null for an out-of-range index, and also before a build or after
    // Forget, when the lists are empty.
    return i >= 0 && i < int(Multis.size()) ? Multis[size_t(i)].Button : nullptr;
}

YValueButton* YModulationPanel::GetMultiParameterValue(int i) const
{
    return i >= 0 && i < int(Multis.size()) ? Multis[size_t(i)].Value : nullptr;
}

YButton* YModulationPanel::GetModulatorButton(int i) const
{
    return i >= 0 && i < int(Modulators.size()) ? Modulators[size_t(i)].Button : nullptr;
}

YCheckBox* YModulationPanel::GetModulatorEnable(int i) const
{
    return i >= 0 && i < int(Modulators.size()) ? Modulators[size_t(i)].Enable : nullptr;
}

int YModulationPanel::FindMultiParameter(YControl* control) const
{
    // The control, or its parent for "Menu" and its grandparent for "value" and "switch".
    for (int depth = 0; control != nullptr && depth < 3; ++depth, control = control->GetParent())
        for (size_t i = 0; i < Multis.size(); ++i)
            if (Multis[i].Button == control)
                return int(i);
    // At each of up to three levels the control is compared with every multiparameter button. A
    // null or unrelated control gives -1.
    return -1;
}

int YModulationPanel::FindModulator(YControl* control) const
{
    // Two levels cover the modulator button and its direct children, the small menu button and the
    // enable check box.
    for (int depth = 0; control != nullptr && depth < 2; ++depth, control = control->GetParent())
        for (size_t i = 0; i < Modulators.size(); ++i)
            if (Modulators[i].Button == control)
                return int(i);
    return -1;
}

void YModulationPanel::SelectValueOrSwitch(int i)
{
    MultiControls& controls = Multis[size_t(i)];
    YMultiParameter& multi = Plugin.GetMultiParameter(i);
    const int32_t mode = YLoadValue(multi.Mode);
    // Switch and Trigger modes show the toggle; every other mode shows the value button. Shown
    // records 1 for the value button and 2 for the toggle.
    const bool button = mode == MultiParameterSwitch || mode == MultiParameterTrigger;
    if (controls.Shown != (button ? 2 : 1))
    {
        // A change after the build lays the button out again.
        const bool relayout = controls.Shown != 0;
        controls.Shown = button ? 2 : 1;
        controls.Layout->Select(button ? static_cast<YControl*>(controls.Switch) : controls.Value, relayout);
    }
    // The toggle is set only when its state differs from what the multiparameter says it should
    // show.
    if (button && controls.Switch->IsSwitched() != multi.IsSwitchShownOn())
        controls.Switch->SetSwitched(multi.IsSwitchShownOn());
}

void YModulationPanel::ActualiseCaptions()
{
    for (size_t i = 0; i < Multis.size(); ++i)
    {
        YMultiParameter& multi = Plugin.GetMultiParameter(int(i));
        YContent content = YGraphTextContent(multi.GetCaptionText(int(i)), 24);
        // A multiparameter in MIDI learn gets a bold caption.
        if (multi.Learning)
            content.Edit().Font = int(YStdFont::Bold);
        // Only a changed caption repaints: the plug-in timer asks on every tick.
        const YContent& shown = Multis[i].Button->GetContent();
        if (shown.GetText() != content.GetText() || shown.GetData().Font != content.GetData().Font)
            Multis[i].Button->SetContent(content);
    }
    // Modulator captions are handled by the LFO editor code rather than here.
    YLFOEditor::ActualiseCaptions(Plugin);
}

void YModulationPanel::Refresh()
{
    // Before a build, or after Forget, there is nothing to refresh.
    if (Container == nullptr)
        return;
    for (size_t i = 0; i < Multis.size(); ++i)
    {
        YMultiParameter& multi = Plugin.GetMultiParameter(int(i));
        const double value = multi.Value.AsFloat.Value;
        // Exact comparison of doubles: only a value that differs is copied into the linked slot
        // and redrawn.
        if (Values[i] != value)
        {
            Values[i] = value;
            Multis[i].Value->Actualise();
        }
        // This runs on every refresh so that a mode change made elsewhere swaps between value
        // button and toggle.
        SelectValueOrSwitch(int(i));
    }
    if (YModulatorSet* set = Plugin.GetModulators())
        for (size_t i = 0; i < Modulators.size() && int(i) < set->GetCount(); ++i)
        {
            const uint8_t on = (*set)[int(i)].Enabled.AsSwitch.Value ? 1 : 0;
            if (Enables[i] != on)
            {
                Enables[i] = on;
                Modulators[i].Enable->Invalidate();
            }
        }
    // Names change with a preset, Random or a state the host sets.
    ActualiseCaptions();
}

// ---- Handlers ----

void YModulationPanel::OnMultiParameterClick(YOnClickParams* params)
{
    const int i = FindMultiParameter(params != nullptr ? static_cast<YControl*>(params->sender) : nullptr);
    if (i < 0)
        return;
    // Opens the editor for this slot. Captions are redrawn right away rather than waiting for the
    // next Refresh.
    Plugin.GetMultiParameter(i).OpenEditor(i, true);
    ActualiseCaptions();
}

void YModulationPanel::OnMultiParameterMenu(YOnClickParams* params)
{
    auto* control = params != nullptr ? static_cast<YControl*>(params->sender) : nullptr;
    const int i = FindMultiParameter(control);
    // The learn menu is anchored to whichever control was clicked, either the main button or its
    // small menu button.
    if (i >= 0)
        YLearnMenu::Show(Plugin.GetMultiParameter(i), control, CaptionRefresh(Plugin));
}

void YModulationPanel::OnMultiParameterValue(YOnNotifyParams* params)
{
    const int i = FindMultiParameter(params != nullptr ? static_cast<YControl*>(params->sender) : nullptr);
    // An index beyond the plug-in's multiparameter count is also rejected before Values is read.
    if (i < 0 || i >= YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount)
        return;
    YMultiParameter& multi = Plugin.GetMultiParameter(i);
    // The value button has already written the new value into Values through its linked pointer.
    const double value = Values[size_t(i)];
    // Through the parameter interface, so that the host hears of it.
    if (YAudioPlugin::AutomationAdapter* adapter = multi.ValueAdapter)
    {
        Plugin.SetParameter(adapter->FirstIndex, false, value);
        // The host is sent the value read back from the plug-in after setting it, not the raw
        // input.
        Plugin.SendAutomation(adapter->FirstIndex, Plugin.GetParameter(adapter->FirstIndex));
    }
    else
    {
        // Without an automation adapter, the value is written directly while a ProcessingGuard is
        // held on the plug-in, and then applied.
        YAudioPlugin::ProcessingGuard hold(Plugin);
        multi.Value.AsFloat.Value = value;
        multi.ApplyValue(true);
    }
    // The text follows the value now applied (a first target's text is read after it moved).
    Multis[size_t(i)].Value->Actualise();
}

void YModulationPanel::OnMultiParameterSwitch(YOnClickParams* params)
{
    const int i = FindMultiParameter(params != nullptr ? static_cast<YControl*>(params->sender) : nullptr);
    if (i < 0)
        return;
    // Pressing goes through the multiparameter, so switch and trigger behaviour is its own.
    // Captions are updated right after.
    Plugin.GetMultiParameter(i).PressFromControl();
    ActualiseCaptions();
}

void YModulationPanel::OnModulatorClick(YOnClickParams* params)
{
    const int i = FindModulator(params != nullptr ? static_cast<YControl*>(params->sender) : nullptr);
    // Opens the LFO editor for the modulator found from the clicked control.
    if (i >= 0)
        YLFOEditor::Open(Plugin, i, true);
}

void YModulationPanel::OnModulatorMenu(YOnClickParams* params)
{
    auto* control = params != nullptr ? static_cast<YControl*>(params->sender) : nullptr;
    const int i = FindModulator(control);
    if (i >= 0)
        YLearnMenu::Show((*Plugin.GetModulators())[i], control, CaptionRefresh(Plugin));
}

void YModulationPanel::OnModulatorEnable(YOnNotifyParams* params)
{
    // The check box has already updated Enables[i] through its linked byte, and the index is
    // checked against the live set size.
    const int i = FindModulator(params != nullptr ? static_cast<YControl*>(params->sender) : nullptr);
    YModulatorSet* set = Plugin.GetModulators();
    if (i < 0 || set == nullptr || i >= set->GetCount())
        return;
    YLFO& lfo = (*set)[i];
    lfo.Enabled.AsSwitch.Value = Enables[size_t(i)] != 0;
    // Targets backed up or restored, and the host hears of the switch.
    lfo.ApplyEnabledChange();
    if (lfo.EnabledAdapter != nullptr)
        lfo.EnabledAdapter->SendAllAutomation();
    // The LFO's open editor is repainted to show the new enable state.
    if (lfo.Editor != nullptr)
        lfo.Editor->Invalidate();
}

void YModulationPanel::OnModulatorsMenuClick(YOnClickParams*)
{
    ShowModulatorsMenu();
}

void YModulationPanel::ShowModulatorsMenu()
{
    YModulatorSet* set = Plugin.GetModulators();
    // Each item's id is a YLFOsPresetBase menu constant, which RunModulatorsMenu passes back
    // unchanged to ExecuteMenuCommand.
    auto menu = std::make_unique<ModulatorsMenuWindow>(*this);
    // The "Enable modulators" icon is unchecked when there is no set.
    const bool enabled = set != nullptr && set->Enabled;
    menu->AddItem(std::make_unique<YMenuItem>(
        YTranslateMessage("Enable modulators"), YTranslateMessage("Enables or disables the modulators."),
        int(enabled ? YStdIcon::CheckBoxOn : YStdIcon::CheckBoxOff), int64_t(YLFOsPresetBase::MenuEnableModulators)));
    menu->AddItem(std::make_unique<YMenuItem>(
        YTranslateMessage("Randomize"),
        YTranslateMessage("Generates random settings for the modulators using full randomization."),
        int(YStdIcon::Randomize), int64_t(YLFOsPresetBase::MenuRandomize)));
    menu->AddItem(
        std::make_unique<YMenuItem>(YTranslateMessage("Randomize (only enabled)"),
                                    YTranslateMessage("Generates random settings, but only for enabled modulators."),
                                    int(YStdIcon::Randomize), int64_t(YLFOsPresetBase::MenuRandomizeEnabled)));
    menu->AddItem(std::make_unique<YMenuItem>(YTranslateMessage("Presets"),
                                              YTranslateMessage("Shows modulator presets."), int(YStdIcon::Presets),
                                              int64_t(YLFOsPresetBase::MenuPresets)));
    // The panel keeps the menu so it stays alive while shown. Opening a new menu replaces the
    // previous one.
    ModulatorsMenu = std::move(menu);
    YPluginEditorFace* editor = EditorOf(Plugin);
    ModulatorsMenu->Show(editor != nullptr ? editor->GetControl() : nullptr);
}

void YModulationPanel::RunModulatorsMenu(int64_t id)
{
    // After the command, Refresh copies changed values and enable states into the panel, and the
    // whole editor control is repainted.
    Plugin.GetModulatorSetPresets().ExecuteMenuCommand(int(id));
    Refresh();
    ActualiseCaptions();
    if (YPluginEditorFace* editor = EditorOf(Plugin); editor != nullptr && editor->GetControl() != nullptr)
        editor->GetControl()->Invalidate();
}

void YModulationPanel::OnArpClick(YOnClickParams*)
{
    // Both arp handlers do nothing when the plug-in has no arpeggiator.
    if (YArp* arp = Plugin.GetArp())
        arp->OpenEditor(Plugin, true);
}

void YModulationPanel::OnArpRandomize(YOnClickParams*)
{
    if (YArp* arp = Plugin.GetArp())
        arp->Presets.LoadRandomPresetWithRandomizer();
}

void YModulationPanel::OnArpEnable(YOnNotifyParams*)
{
    // The check box has already written ArpEnabled through its linked byte.
    YArp* arp = Plugin.GetArp();
    if (arp == nullptr)
        return;
    {
        // The guard lives in an inner scope, so it is released before the arp editor refreshes.
        YAudioPlugin::ProcessingGuard hold(Plugin);
        arp->Enabled.AsSwitch.Value = ArpEnabled != 0;
    }
    if (YArpEditorLink* editor = arp->GetEditor(); editor != nullptr && editor->IsEditorShown())
        editor->Refresh();
}

void YModulationPanel::OnCollapsedChange(YOnNotifyParams*)
{
    // The collapse state is stored on the plug-in so that the next Build restores it.
    if (Container != nullptr)
        Plugin.CollapsedMultiParamLFOPanel = Container->GetFlag(YFlagCollapsed);
}
