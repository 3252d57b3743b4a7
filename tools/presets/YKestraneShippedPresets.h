// The presets that come with the product: a table of the effect's settings by folder, each
// named and described, and the build of the preset file from it through the plug-in's own
// preset manager ("YKestranepresets.xml"). A preset starts from the effect's defaults and sets
// the parameters it names by their identifiers and display texts, so a text that is none of a
// parameter's values stops the build.
#pragma once

#include <string>
#include <vector>

class YQuorvaneAudioEffectPlugin;
class YXmlItem;

namespace YKestraneShippedPresets
{

// One parameter by the effect's identifier ("Width", "EqEnabled") and the text it shows.
struct Value
{
    const char* Id;
    const char* Text;
};

struct Preset
{
    // Folder names joined with "~" ("Walnut Tower", "Randomizer~Clean").
    const char* Folder;
    const char* Name;
    // The "info" text without the author line.
    const char* Info;
    std::vector<Value> Values;
};

// An attribute of a folder of the randomizer (weights, mixing).
struct FolderAttribute
{
    const char* Folder;
    const char* Name;
    const char* Value;
};

// The author line every preset's "info" ends with.
inline constexpr const char* AuthorLine = "Author: Quorvane";

const std::vector<Preset>& GetPresets();
const std::vector<FolderAttribute>& GetFolderAttributes();

// Sets every parameter of the effect to its default, then the preset's values. Throws a
// YException naming the parameter for an unknown identifier or a text it does not take.
void ApplyValues(YQuorvaneAudioEffectPlugin& plugin, const Preset& preset);
// The host index of the effect parameter with the identifier; -1 when there is none.
int FindHostIndex(YQuorvaneAudioEffectPlugin& plugin, const char* id);

// A control of an active preset: a named multiparameter, a button (Switch) or a knob (Normal),
// that drives one parameter (by the effect's identifier or a host parameter's whole identifier)
// between two display texts, standing at Value (0 to 1).
struct Control
{
    const char* Name;
    bool Switch;
    const char* Target;
    const char* From;
    const char* To;
    double Value;
    const char* Help;
};

// An active preset: a preset of the effect's values with up to two controls; Modulated switches
// the first modulator on (its target is the product's default).
struct ActivePreset
{
    const char* Name;
    std::vector<Value> Values;
    std::vector<Control> Controls;
    bool Modulated = false;
};

const std::vector<ActivePreset>& GetActivePresets();

// Fills list with the active-preset list ("YKestranepresets.active"): the root element
// "ActivePresets" with one child "preset" per active preset, its attribute "Name" and as its text
// the hexadecimal text of the compressed settings the plug-in stores for it. Throws a YException
// as ApplyValues does.
void BuildActivePresets(YQuorvaneAudioEffectPlugin& plugin, YXmlItem& list);

// Replaces the plug-in's preset library with the shipped presets in their folders, each
// stored by the plug-in's preset manager, and saves the preset file.
void Build(YQuorvaneAudioEffectPlugin& plugin);

} // namespace YKestraneShippedPresets
