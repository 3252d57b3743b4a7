/*
 * Turns the shipped preset tables into stored plug-in data by driving a live plug-in. ApplyValues
 * first resets every effect parameter to its default, then sets each named parameter from its
 * display text and checks the shown value against that text. Build applies each preset, stores it
 * through the preset manager into an in-memory library of nested "Directory" items made by
 * FindOrAddFolder, adds the folder attributes, and hands the library to ChangePresets.
 * BuildActivePresets applies each active preset, resets the multiparameters, sets the first
 * modulator and the controls, then packs the plug-in's whole stored settings into one "preset"
 * child of the list. Both builds leave the plug-in in the state of the last preset they applied.
 */
#include "tools/presets/YKestraneShippedPresets.h"

#include "core/YQuorvaneAudioEffectPlugin.h"
#include "foundation/core/YException.h"
#include "modulation/lfo/YLFO.h"
#include "modulation/lfo/YModulatorSet.h"
#include "modulation/multi/YMultiParameter.h"
#include "modulation/targets/YLFOParameter.h"
#include "modulation/targets/YModulationNames.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "presets/YPresetManagerBase.h"
#include "foundation/text/YStringList.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace YKestraneShippedPresets
{

namespace
{
// The presets by cabinet: the classic slow and fast settings of each, the brake and the ramp of
// the tall cabinet, the microphones close and far on the console, the dark and driven small box.
// The randomizer's pools span sensible ranges: a random preset takes each value from one of them.
const std::vector<Preset> Presets = {
    {"Walnut Tower",
     "Slow chorale",
     "The tall cabinet turning slowly: a gentle, wide swirl for ballads and pads.",
     {{"Model", "Walnut Tower"}}},
    {"Walnut Tower",
     "Fast tremolo",
     "The tall cabinet at full speed: the classic tremolo of a driving organ.",
     {{"Model", "Walnut Tower"}, {"Fast", "On"}}},
    {"Walnut Tower",
     "Brake",
     "Both rotors held almost still: the horn stands where it stopped and colours the sound without moving.",
     {{"Model", "Walnut Tower"}, {"RateSlow", "0.1 Hz"}, {"RateSlowBass", "0.25"}}},
    {"Walnut Tower",
     "Slow ramp",
     "Fast with a long acceleration: switched on and off, the rotors take their time to speed up and slow down.",
     {{"Model", "Walnut Tower"}, {"Fast", "On"}, {"Acceleration", "6000 ms"}}},
    {"Walnut Tower",
     "Driven",
     "The tall cabinet's own amplifier pushed into a warm crunch, turning slowly.",
     {{"Model", "Walnut Tower"},
      {"AmpEnabled", "On"},
      {"AmpType", "Vintage 1"},
      {"AmpDrive", "55%"},
      {"AmpCharacter", "50%"},
      {"Gain", "-3 dB"}}},
    {"Oak Console",
     "Slow chorale",
     "The open console turning slowly, its microphones far apart for a wide stereo.",
     {{"Model", "Oak Console"}, {"Width", "150%"}}},
    {"Oak Console",
     "Fast tremolo",
     "The open console at full speed with a bright horn.",
     {{"Model", "Oak Console"}, {"Fast", "On"}}},
    {"Oak Console",
     "Close miked",
     "Microphones close to the rotors: a strong, dry swirl with more of the horn's movement.",
     {{"Model", "Oak Console"}, {"Width", "70%"}, {"Dynamics", "130%"}, {"Absorption", "0%"}}},
    {"Oak Console",
     "Distant",
     "Microphones back in the room: a softer, rounder movement with less treble.",
     {{"Model", "Oak Console"},
      {"Width", "120%"},
      {"Dynamics", "60%"},
      {"Absorption", "35%"},
      {"EqEnabled", "On"},
      {"EqTreble", "-4 dB"},
      {"EqColor", "40%"}}},
    {"Oak Console",
     "Bright",
     "The console with more treble and less bass: a clear horn that cuts through a mix.",
     {{"Model", "Oak Console"}, {"EqEnabled", "On"}, {"EqBass", "-3 dB"}, {"EqTreble", "5 dB"}, {"EqColor", "30%"}}},
    {"Black Compact",
     "Slow chorale",
     "The small closed box turning slowly: a darker, narrower chorale.",
     {{"Model", "Black Compact"}}},
    {"Black Compact",
     "Fast tremolo",
     "The small closed box at full speed.",
     {{"Model", "Black Compact"}, {"Fast", "On"}}},
    {"Black Compact",
     "Dark",
     "The small box with the treble down and the bass up: a muffled, thick swirl.",
     {{"Model", "Black Compact"}, {"EqEnabled", "On"}, {"EqBass", "3 dB"}, {"EqTreble", "-6 dB"}, {"EqColor", "30%"}}},
    {"Black Compact",
     "Overdrive",
     "The small box's amplifier driven hard, oversampled, for a gritty rock organ; fast.",
     {{"Model", "Black Compact"},
      {"Fast", "On"},
      {"AmpEnabled", "On"},
      {"AmpType", "Vintage 2"},
      {"AmpDrive", "80%"},
      {"AmpCharacter", "65%"},
      {"Oversampling", "On"},
      {"Gain", "-6 dB"}}},
    {"Black Compact",
     "Wide stereo",
     "The small box with its microphones as far apart as they go and widened beyond: a big stereo image.",
     {{"Model", "Black Compact"}, {"Width", "190%"}}},

    // The randomizer: clean settings most of the time, driven ones now and then.
    {"Randomizer~Clean",
     "Tower slow",
     "",
     {{"Model", "Walnut Tower"}, {"Width", "90%"}, {"Dynamics", "100%"}, {"RateSlow", "0.7 Hz"}}},
    {"Randomizer~Clean",
     "Tower fast",
     "",
     {{"Model", "Walnut Tower"}, {"Fast", "On"}, {"Width", "110%"}, {"Balance", "-10%"}, {"RateFast", "6.5 Hz"}}},
    {"Randomizer~Clean",
     "Console wide",
     "",
     {{"Model", "Oak Console"}, {"Width", "150%"}, {"Dynamics", "120%"}, {"Absorption", "10%"}}},
    {"Randomizer~Clean",
     "Console bright",
     "",
     {{"Model", "Oak Console"},
      {"Fast", "On"},
      {"Balance", "10%"},
      {"EqEnabled", "On"},
      {"EqTreble", "3 dB"},
      {"RateFast", "6 Hz"}}},
    {"Randomizer~Clean",
     "Compact dark",
     "",
     {{"Model", "Black Compact"},
      {"Width", "80%"},
      {"Dynamics", "80%"},
      {"Absorption", "25%"},
      {"EqEnabled", "On"},
      {"EqTreble", "-3 dB"},
      {"RateSlow", "0.6 Hz"}}},
    {"Randomizer~Clean",
     "Compact fast",
     "",
     {{"Model", "Black Compact"}, {"Fast", "On"}, {"Width", "130%"}, {"Acceleration", "2000 ms"}}},
    {"Randomizer~Driven",
     "Tower crunch",
     "",
     {{"Model", "Walnut Tower"}, {"AmpEnabled", "On"}, {"AmpType", "Vintage 1"}, {"AmpDrive", "45%"}}},
    {"Randomizer~Driven",
     "Console drive",
     "",
     {{"Model", "Oak Console"},
      {"Fast", "On"},
      {"AmpEnabled", "On"},
      {"AmpType", "Modern"},
      {"AmpDrive", "60%"},
      {"AmpCharacter", "40%"}}},
    {"Randomizer~Driven",
     "Compact grit",
     "",
     {{"Model", "Black Compact"},
      {"AmpEnabled", "On"},
      {"AmpType", "Vintage 2"},
      {"AmpDrive", "70%"},
      {"AmpCharacter", "60%"},
      {"Width", "120%"}}},
};

// Clean settings three times as often as driven ones; each pool mixes its presets.
const std::vector<FolderAttribute> FolderAttributes = {
    {"Randomizer~Clean", "ProbabilityYKestrane", "75"},
    {"Randomizer~Driven", "ProbabilityYKestrane", "25"},
};

// The active presets a user starts from: each cabinet slow and fast with its speed button and a
// width knob, a chorale and a swirl of the first modulator over the width, both with a knob of the
// slow rate (which sets that rate). A control's target is none of the preset's values.
const char* const FastHelp = "<name>Fast</name> switches the rotors between slow and fast.";
// One help text is shared by every cabinet's Width knob below.
const char* const WidthHelp = "<name>Width</name> sets the distance of the microphones: narrow to wide.";
// Controls go to multiparameters in order: the first control starts a row and later ones share it.
// A Fast button stands at 1.0 exactly where the values set "Fast" to "On", so the button and the
// sound agree. Only "Swirl" sets Modulated.
const std::vector<ActivePreset> ActivePresets = {
    {"Walnut Tower slow",
     {{"Model", "Walnut Tower"}},
     {{"Fast", true, "Fast", "Off", "On", 0.0, FastHelp}, {"Width", false, "Width", "50%", "150%", 0.5, WidthHelp}}},
    {"Walnut Tower fast",
     {{"Model", "Walnut Tower"}, {"Fast", "On"}},
     {{"Fast", true, "Fast", "Off", "On", 1.0, FastHelp}, {"Width", false, "Width", "50%", "150%", 0.5, WidthHelp}}},
    {"Oak Console slow",
     {{"Model", "Oak Console"}},
     {{"Fast", true, "Fast", "Off", "On", 0.0, FastHelp}, {"Width", false, "Width", "50%", "150%", 0.5, WidthHelp}}},
    {"Oak Console fast",
     {{"Model", "Oak Console"}, {"Fast", "On"}},
     {{"Fast", true, "Fast", "Off", "On", 1.0, FastHelp}, {"Width", false, "Width", "50%", "150%", 0.5, WidthHelp}}},
    {"Black Compact slow",
     {{"Model", "Black Compact"}},
     {{"Fast", true, "Fast", "Off", "On", 0.0, FastHelp}, {"Width", false, "Width", "50%", "150%", 0.5, WidthHelp}}},
    {"Black Compact fast",
     {{"Model", "Black Compact"}, {"Fast", "On"}},
     {{"Fast", true, "Fast", "Off", "On", 1.0, FastHelp}, {"Width", false, "Width", "50%", "150%", 0.5, WidthHelp}}},
    {"Chorale",
     {{"Model", "Walnut Tower"}, {"Width", "150%"}},
     {{"Fast", true, "Fast", "Off", "On", 0.0, FastHelp},
      {"Slow rate", false, "RateSlow", "0.2 Hz", "1.2 Hz", 0.3,
       "<name>Slow rate</name> sets how fast the horn turns in the slow setting."}}},
    {"Swirl",
     {{"Model", "Oak Console"}},
     {{"Fast", true, "Fast", "Off", "On", 0.0, FastHelp},
      {"Slow rate", false, "RateSlow", "0.2 Hz", "1.2 Hz", 0.3,
       "<name>Slow rate</name> sets how fast the horn turns in the slow setting."}},
     true},
};

// The shown text of a set value against the text it was set from: the same number within 2 %
// (a text reads in its own unit and is clamped to the range), or the same text.
bool ShowsAs(const std::string& text, const std::string& shown)
{
    // std::strtod reads the leading number and ignores any unit after it, so "6000 ms" reads as
    // 6000. Its end pointer stays at the start when no number leads the text.
    char* textEnd = nullptr;
    char* shownEnd = nullptr;
    const double number = std::strtod(text.c_str(), &textEnd);
    const double shownNumber = std::strtod(shown.c_str(), &shownEnd);
    // If either text has no leading number, such as "On" or "Vintage 1", the texts must match
    // ignoring case; "on" and "On" pass.
    if (textEnd == text.c_str() || shownEnd == shown.c_str())
        return YString::CompareNoCase(YString::InitCopy(text.c_str()), YString::InitCopy(shown.c_str())) == 0;
    // The tolerance is 2 % of the given number but never less than 0.02. For "0.1 Hz" a shown
    // "0.12 Hz" passes, because the difference is 0.02. For "6000 ms" the shown value may differ
    // by up to 120. Units are not compared.
    return std::abs(number - shownNumber) <= 0.02 * std::max(1.0, std::abs(number));
}

// Walks the "~"-separated path from root, one "Directory" level per name, and creates the levels
// that are missing. For "Randomizer~Clean" it returns the "Clean" directory inside "Randomizer". A
// repeated path returns the same item, so presets and attributes of one folder collect in one
// place.
YXmlItem& FindOrAddFolder(YXmlItem& root, const YString& path)
{
    YStringList names;
    path.Split('~', names);
    YXmlItem* folder = &root;
    for (int n = 0; n < names.GetCount(); ++n)
    {
        const YString& name = names[n];
        YXmlItem* child = nullptr;
        // The element name is matched ignoring case, but the "Name" attribute must match exactly.
        // The search stops at the first match, so a duplicate directory is never reached.
        for (int i = 0; i < folder->GetSubItemCount() && child == nullptr; ++i)
        {
            YXmlItem* item = folder->GetSubItemAt(i);
            if (item->GetName().EqualsNoCase("Directory") && item->GetAttributeWithDefault("Name", "") == name)
                child = item;
        }
        if (child == nullptr)
        {
            child = folder->AddSubItem("Directory");
            child->SetAttribute("Name", name);
        }
        folder = child;
    }
    return *folder;
}
} // namespace

// The tables live at file scope, so the returned references stay valid for the whole program.
const std::vector<Preset>& GetPresets()
{
    return Presets;
}

const std::vector<FolderAttribute>& GetFolderAttributes()
{
    return FolderAttributes;
}

const std::vector<ActivePreset>& GetActivePresets()
{
    return ActivePresets;
}

// Scans the effect's parameters in order for an exactly equal Id. A match without an automation
// adapter is passed over and the scan goes on. Without an effect, or with no adapted match, the
// result is -1.
int FindHostIndex(YQuorvaneAudioEffectPlugin& plugin, const char* id)
{
    YAudioEffectPlugin* effect = plugin.GetEffect();
    for (int i = 0; effect != nullptr && i < effect->GetParameterCount(); ++i)
        if (effect->GetParameters()[i].Id == YString(id))
            if (YAudioPlugin::AutomationAdapter* adapter = plugin.FindEffectParameterAdapter(i))
                return adapter->FirstIndex;
    return -1;
}

// Build and BuildActivePresets apply presets one after another on one plug-in. Starting from the
// defaults keeps a value set by one preset from leaking into the next.
void ApplyValues(YQuorvaneAudioEffectPlugin& plugin, const Preset& preset)
{
    YAudioEffectPlugin* effect = plugin.GetEffect();
    if (effect == nullptr)
        throw YException(YString("The plug-in has no effect."));
    // Effect parameters without an automation adapter keep whatever value they had.
    for (int i = 0; i < effect->GetParameterCount(); ++i)
        if (YAudioPlugin::AutomationAdapter* adapter = plugin.FindEffectParameterAdapter(i))
            plugin.SetParameter(adapter->FirstIndex, false, plugin.GetParameterDefaultValue(adapter->FirstIndex));
    // Values are set in table order, so a later value for the same Id overrides an earlier one.
    for (const Value& value : preset.Values)
    {
        const int index = FindHostIndex(plugin, value.Id);
        if (index < 0)
            throw YException(YString("The preset \"") + preset.Name + "\" names the unknown parameter \"" + value.Id +
                             "\".");
        // The text is converted in the parameter's own units before it is set. "150%" for Width
        // therefore means 150 on the shown scale, whatever the normalised value is.
        plugin.SetParameter(index, false, plugin.ReadParameterText(index, value.Text));
        // The reading clamps to the range: the value must show as the text gave it.
        const YString shown = plugin.GetParameterValueName(index);
        // For example, "Width" "190%" passes only if Width's range reaches 190 % and shows it back
        // within the tolerance.
        if (!ShowsAs(value.Text, shown.ToStdString()))
            throw YException(YString("The preset \"") + preset.Name + "\" gives the parameter \"" + value.Id +
                             "\" the text \"" + value.Text + "\", which it shows as \"" + shown + "\".");
    }
}

namespace
{
// The host index of an effect parameter by its identifier, else of a host parameter by its whole
// identifier.
int FindTarget(YQuorvaneAudioEffectPlugin& plugin, const char* id)
{
    // Effect identifiers are tried first. Host identifiers are looked up only when no effect
    // parameter has that identifier.
    const int index = FindHostIndex(plugin, id);
    return index >= 0 ? index : plugin.FindParameterIndexByExactID(id);
}

// The first modulator moving the width between 70 % and 130 %, switched on as the host switches
// it; or off, without a target.
void SwitchModulator(YQuorvaneAudioEffectPlugin& plugin, bool on)
{
    // The check runs even when switching off, so every active preset needs a plug-in with at least
    // one modulator that has an enabled adapter.
    YModulatorSet* set = plugin.GetModulators();
    if (set == nullptr || set->GetCount() == 0 || (*set)[0].EnabledAdapter == nullptr)
        throw YException(YString("The plug-in has no modulator to switch."));
    YLFO& lfo = (*set)[0];
    // The first link of the first modulator is the one this code drives.
    YLFOParameter& link = lfo[0];
    if (on)
    {
        // Only switching on sets the link's target and range. Switching off just disables the link
        // and the modulator.
        const int width = FindTarget(plugin, "Width");
        link.SetParameter(width, plugin);
        link.FullRange = RangeInterval;
        // The range ends are read from display texts in Width's own units, like the control ranges
        // in SetControl.
        YStoreValue(link.Value.AsFloat.Value, plugin.ReadParameterText(width, "70%"));
        YStoreValue(link.MaxValue.AsFloat.Value, plugin.ReadParameterText(width, "130%"));
    }
    link.ParameterEnabled = on;
    // The on/off state goes through the modulator's host parameter as 1.0 or 0.0.
    plugin.SetParameter(lfo.EnabledAdapter->FirstIndex, false, on ? 1.0 : 0.0);
}

void SetControl(YQuorvaneAudioEffectPlugin& plugin, YMultiParameter& multi, const Control& control, bool sameRow,
                const char* preset)
{
    // The target is resolved before any field changes, so an unknown target throws and leaves the
    // multiparameter untouched.
    const int target = FindTarget(plugin, control.Target);
    if (target < 0)
        throw YException(YString("The active preset \"") + preset + "\" names the unknown parameter \"" +
                         control.Target + "\".");
    multi.Name = control.Name;
    multi.HelpText = control.Help;
    multi.GUISize = true;
    // The caller passes true for every control after the first, which puts all later controls on
    // the first one's row.
    multi.GUISameRow = sameRow;
    multi.Mode = control.Switch ? MultiParameterSwitch : MultiParameterNormal;
    // A button switches at once: the rotors' own acceleration makes the change gradual.
    if (control.Switch)
        YStoreValue(multi.SwitchTime.AsFloat.Value, 0.0);
    // Each control drives a single target through the multiparameter's first link.
    YMultiParameterParameter& link = multi[0];
    link.SetParameter(target, plugin);
    link.ParameterEnabled = true;
    link.FullRange = RangeInterval;
    // From and To become the link's lower and upper values, read in the target's units. For Width,
    // "50%" and "150%" give the two ends of the knob.
    YStoreValue(link.Value.AsFloat.Value, plugin.ReadParameterText(target, control.From));
    YStoreValue(link.MaxValue.AsFloat.Value, plugin.ReadParameterText(target, control.To));
    // The table value becomes the stored value, the default and the current value together.
    // Resetting the control therefore returns to the preset's setting.
    YStoreValue(multi.Value.AsFloat.Value, control.Value);
    YStoreValue(multi.Value.AsFloat.Default, control.Value);
    multi.CurrentValue = control.Value;
    // Values of 0.5 and above give position 1.0 and lower ones 0.0. A Fast button at 1.0 or a
    // Width knob at 0.5 gives 1.0; a Slow rate knob at 0.3 gives 0.0.
    multi.Position = control.Value >= 0.5 ? 1.0 : 0.0;
    // The target takes the control's value, so the preset sounds as its controls show.
    multi.ApplyValue(false);
}
} // namespace

void BuildActivePresets(YQuorvaneAudioEffectPlugin& plugin, YXmlItem& list)
{
    // Any earlier content, attributes included, is dropped before the list is rebuilt.
    list.RemoveAllSubItems();
    list.RemoveAllAttributes();
    list.SetName("ActivePresets");
    // MIDI controller assignments on, so the attribute stays out: a loaded preset keeps the
    // modulation wheel and controllers 21 and 22 on its controls.
    plugin.ControllersEnabled = true;
    for (const ActivePreset& active : ActivePresets)
    {
        // The temporary preset has no folder or info; its name only serves ApplyValues' error
        // messages.
        ApplyValues(plugin, Preset{"", active.Name, "", active.Values});
        // Every multiparameter is reset, not only the ones used. Controls of the previous active
        // preset therefore never carry over into the next one.
        for (int i = 0; i < YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount; ++i)
            plugin.GetMultiParameter(i).Reset();
        // Switching off for the presets without modulation clears what "Swirl" or an earlier run
        // switched on.
        SwitchModulator(plugin, active.Modulated);
        for (size_t i = 0; i < active.Controls.size(); ++i)
        {
            // The count is checked before GetMultiParameter is called with that index.
            if (int(i) >= YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount)
                throw YException(YString("The active preset \"") + active.Name + "\" has too many controls.");
            SetControl(plugin, plugin.GetMultiParameter(int(i)), active.Controls[i], i > 0, active.Name);
        }
        // As in Build, the settings are stored with no current preset.
        plugin.PresetManager.GetCurrentPreset() = YCurrentPreset();
        YXmlItem settings("settings");
        YXMLStoreContext store{true, &settings};
        if (!plugin.StoreSettings(store))
            throw YException(YString("The plug-in did not store the active preset \"") + active.Name + "\".");
        // What belongs to the instance and its editor, not to a sound.
        settings.RemoveSubItems("ActivePreset");
        for (const char* key : {"EditorSize", "EditorSizeEasy", "CurrentPresetID", "CurrentPresetName"})
            settings.RemoveAttribute(key);
        // The settings are compressed into memory, then rewound so SetBinaryValue reads them from
        // the start.
        YMemoryStream packed;
        settings.SaveCompressedToStream(packed, "utf-8");
        packed.Seek(0, 0);
        // Each active preset becomes one child named "preset", in the table's order. Its name goes
        // in the "Name" attribute.
        YXmlItem& preset = *list.AddSubItem("preset");
        preset.SetAttribute("Name", active.Name);
        preset.SetBinaryValue(packed, false);
    }
}

void Build(YQuorvaneAudioEffectPlugin& plugin)
{
    YPresetManagerBase& manager = plugin.PresetManager;
    // As in the active presets: loading a shipped preset leaves the MIDI controller assignments on.
    plugin.ControllersEnabled = true;
    // The whole library is built in memory first. The preset manager's own presets change only
    // once, at the end.
    YXmlItem library("library");
    for (const Preset& preset : Presets)
    {
        ApplyValues(plugin, preset);
        // No current preset: a stored preset names none.
        manager.GetCurrentPreset() = YCurrentPreset();
        YXmlItem element("preset");
        // Each preset is stored right after it is applied, so the stored element holds exactly
        // that preset's values on top of the defaults.
        if (!manager.StorePreset(element, 0, nullptr, true))
            throw YException(YString("The plug-in did not store the preset \"") + preset.Name + "\".");
        // Shipped presets carry "name" and "info" in lower case, while active presets use "Name".
        element.SetAttribute("name", preset.Name);
        YString info = preset.Info;
        // The author line follows the info after a newline. A randomizer preset with empty info
        // gets the author line alone.
        info = info.IsEmpty() ? YString(AuthorLine) : info + "\n" + AuthorLine;
        element.SetAttribute("info", info);
        // Assign copies the stored element into a new "preset" item of its folder.
        FindOrAddFolder(library, preset.Folder).AddSubItem("preset")->Assign(element);
    }
    // Attributes are added after all presets, on the same directories FindOrAddFolder returns for
    // those presets. A folder with no presets would be created empty.
    for (const FolderAttribute& attribute : FolderAttributes)
        FindOrAddFolder(library, attribute.Folder).SetAttribute(attribute.Name, attribute.Value);
    manager.ChangePresets(
        [&library](YXmlItem& root)
        {
            // The manager's root loses all its items. It then receives a copy of each top-level
            // library item under the same element name.
            root.RemoveAllSubItems();
            for (int i = 0; i < library.GetSubItemCount(); ++i)
                root.AddSubItem(library.GetSubItemAt(i)->GetName())->Assign(*library.GetSubItemAt(i));
            return true;
        });
}

} // namespace YKestraneShippedPresets
