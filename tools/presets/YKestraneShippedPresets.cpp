#include "tools/presets/YKestraneShippedPresets.h"

#include "core/YQuorvaneAudioEffectPlugin.h"
#include "foundation/core/YException.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "presets/YPresetManagerBase.h"
#include "foundation/text/YStringList.h"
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

// The shown text of a set value against the text it was set from: the same number within 2 %
// (a text reads in its own unit and is clamped to the range), or the same text.
bool ShowsAs(const std::string& text, const std::string& shown)
{
    char* textEnd = nullptr;
    char* shownEnd = nullptr;
    const double number = std::strtod(text.c_str(), &textEnd);
    const double shownNumber = std::strtod(shown.c_str(), &shownEnd);
    if (textEnd == text.c_str() || shownEnd == shown.c_str())
        return YString::CompareNoCase(YString::InitCopy(text.c_str()), YString::InitCopy(shown.c_str())) == 0;
    return std::abs(number - shownNumber) <= 0.02 * std::max(1.0, std::abs(number));
}

YXmlItem& FindOrAddFolder(YXmlItem& root, const YString& path)
{
    YStringList names;
    path.Split('~', names);
    YXmlItem* folder = &root;
    for (int n = 0; n < names.GetCount(); ++n)
    {
        const YString& name = names[n];
        YXmlItem* child = nullptr;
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

const std::vector<Preset>& GetPresets()
{
    return Presets;
}

const std::vector<FolderAttribute>& GetFolderAttributes()
{
    return FolderAttributes;
}

int FindHostIndex(YQuorvaneAudioEffectPlugin& plugin, const char* id)
{
    YAudioEffectPlugin* effect = plugin.GetEffect();
    for (int i = 0; effect != nullptr && i < effect->GetParameterCount(); ++i)
        if (effect->GetParameters()[i].Id == YString(id))
            if (YAudioPlugin::AutomationAdapter* adapter = plugin.FindEffectParameterAdapter(i))
                return adapter->FirstIndex;
    return -1;
}

void ApplyValues(YQuorvaneAudioEffectPlugin& plugin, const Preset& preset)
{
    YAudioEffectPlugin* effect = plugin.GetEffect();
    if (effect == nullptr)
        throw YException(YString("The plug-in has no effect."));
    for (int i = 0; i < effect->GetParameterCount(); ++i)
        if (YAudioPlugin::AutomationAdapter* adapter = plugin.FindEffectParameterAdapter(i))
            plugin.SetParameter(adapter->FirstIndex, false, plugin.GetParameterDefaultValue(adapter->FirstIndex));
    for (const Value& value : preset.Values)
    {
        const int index = FindHostIndex(plugin, value.Id);
        if (index < 0)
            throw YException(YString("The preset \"") + preset.Name + "\" names the unknown parameter \"" + value.Id +
                             "\".");
        plugin.SetParameter(index, false, plugin.ReadParameterText(index, value.Text));
        // The reading clamps to the range: the value must show as the text gave it.
        const YString shown = plugin.GetParameterValueName(index);
        if (!ShowsAs(value.Text, shown.ToStdString()))
            throw YException(YString("The preset \"") + preset.Name + "\" gives the parameter \"" + value.Id +
                             "\" the text \"" + value.Text + "\", which it shows as \"" + shown + "\".");
    }
}

void Build(YQuorvaneAudioEffectPlugin& plugin)
{
    YPresetManagerBase& manager = plugin.PresetManager;
    YXmlItem library("library");
    for (const Preset& preset : Presets)
    {
        ApplyValues(plugin, preset);
        // No current preset: a stored preset names none.
        manager.GetCurrentPreset() = YCurrentPreset();
        YXmlItem element("preset");
        if (!manager.StorePreset(element, 0, nullptr, true))
            throw YException(YString("The plug-in did not store the preset \"") + preset.Name + "\".");
        element.SetAttribute("name", preset.Name);
        YString info = preset.Info;
        info = info.IsEmpty() ? YString(AuthorLine) : info + "\n" + AuthorLine;
        element.SetAttribute("info", info);
        FindOrAddFolder(library, preset.Folder).AddSubItem("preset")->Assign(element);
    }
    for (const FolderAttribute& attribute : FolderAttributes)
        FindOrAddFolder(library, attribute.Folder).SetAttribute(attribute.Name, attribute.Value);
    manager.ChangePresets(
        [&library](YXmlItem& root)
        {
            root.RemoveAllSubItems();
            for (int i = 0; i < library.GetSubItemCount(); ++i)
                root.AddSubItem(library.GetSubItemAt(i)->GetName())->Assign(*library.GetSubItemAt(i));
            return true;
        });
}

} // namespace YKestraneShippedPresets
