// The plug-in core's "settings" document: its keys and defaults, the order in which a load
// applies them, the locks of a load, and the plug-in's own preset save and load.
#include "core/YAudioEffectPluginToAudioPluginAdapter.h"

#include "foundation/core/YException.h"
#include "foundation/core/YGuarded.h"
#include "foundation/math/YNumberLimits.h"
#include "foundation/text/YPresetPath.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/text/YStringScanner.h"
#include "foundation/text/YTranslationDictionary.h"
#include "foundation/threads/YLockGuard.h"
#include "modulation/store/YModulationAttributes.h"
#include "plugin/base/YChannelModes.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "presets/managers/YPresetNamePrompt.h"
#include "streams/xml/YXMLStoreContext.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <vector>

namespace
{
// The version a state without "Version" was written by.
constexpr int32_t UnversionedState = 0x50300;

// Integers with a default: written only when they differ, the default when missing.
void StoreWithDefault(YXmlItem& element, bool storing, const char* key, int32_t& value, int32_t defaultValue)
{
    // A store writes the key only when the value differs from the default and removes it
    // otherwise. A reused element therefore loses a stale attribute once the value is back at its
    // default, and a later load reads the default again.
    if (storing)
    {
        if (value == defaultValue)
            element.RemoveAttribute(key);
        else
            element.SetAttributeInt(key, value);
        return;
    }
    // A missing key gives the default; a present key is read as an integer and cut to 32 bits.
    const YAttribute* attribute = element.FindAttribute(key);
    value = attribute ? int32_t(attribute->Value.ToInteger()) : defaultValue;
}

void StoreWithDefault(YXmlItem& element, bool storing, const char* key, bool& value, bool defaultValue)
{
    // The flag goes through the integer form: true is 1 and false is 0. A flag equal to its
    // default leaves no attribute.
    int32_t number = value ? 1 : 0;
    StoreWithDefault(element, storing, key, number, defaultValue ? 1 : 0);
    // Only the low eight bits decide: a stored 2 reads as true, a stored 256 as false.
    if (!storing)
        value = (number & 0xFF) != 0;
}

void StoreText(YXmlItem& element, bool storing, const char* key, YString& value, const YString& defaultValue)
{
    if (storing)
    {
        // Text equal to the default is removed, so a load with the key missing gets the default
        // back. For CurrentPresetID that default is the empty text.
        if (value == defaultValue)
            element.RemoveAttribute(key);
        else
            element.SetAttribute(key, value);
        return;
    }
    const YAttribute* attribute = element.FindAttribute(key);
    value = attribute ? attribute->Value : defaultValue;
}

// "width,height"; a load also takes "width;height" and leaves the size when neither reads.
void StoreSize(YXmlItem& element, bool storing, const char* key, YVector2DT<int>& size)
{
    // A store always writes the attribute, whatever the size.
    if (storing)
    {
        element.SetAttribute(key, YStringFormatter("{0.6},{1.6}") << size.x << size.y);
        return;
    }
    const YAttribute* attribute = element.FindAttribute(key);
    if (attribute == nullptr)
        return;
    // The patterns are tried in order, and a pattern counts only when it filled both numbers. A
    // text that yields one number or none leaves the size unchanged.
    for (const char* pattern : {"{0},{1}", "{0};{1}"})
    {
        int width = INT_MIN, height = INT_MIN;
        YStringScanner(pattern, attribute->Value) >> width >> height;
        if (width != INT_MIN && height != INT_MIN)
        {
            size = YVector2DT<int>(width, height);
            return;
        }
    }
}

// Whether two elements have the same name, text, attributes (in order) and sub-elements.
bool SameElement(const YXmlItem& a, const YXmlItem& b)
{
    // Attributes compare by position, so the same attributes in another order count as different.
    // Sub-elements compare recursively, also by position.
    if (a.GetName() != b.GetName() || a.GetValue() != b.GetValue() || a.GetAttributeCount() != b.GetAttributeCount() ||
        a.GetSubItemCount() != b.GetSubItemCount())
        return false;
    for (int i = 0; i < a.GetAttributeCount(); ++i)
    {
        const YAttribute& x = *a.GetAttributes()[i];
        const YAttribute& y = *b.GetAttributes()[i];
        if (x.Name != y.Name || x.Value != y.Value)
            return false;
    }
    for (int i = 0; i < a.GetSubItemCount(); ++i)
        if (!SameElement(*a.GetSubItemAt(i), *b.GetSubItemAt(i)))
            return false;
    return true;
}

// Runs one part of a store or load; a failure ends that part only. False when it failed.
template <class Part>
bool RunPart(const char* name, Part part)
{
    // The lambda's true marks a part that ran to its end; the result says nothing else about what
    // the part did.
    return YGuarded(name, false,
                    [&]
                    {
                        part();
                        return true;
                    });
}
}

// What a load takes over, read aside.
struct YAudioEffectPluginToAudioPluginAdapter::PreparedSettings
{
    // Filled by the effect's PrepareLoad outside the exchange and handed to its ApplyLoad inside
    // it.
    std::vector<double> EffectValues;
    // Copies of the controller records with the load applied; no controller copies while a
    // preset load keeps the assignments.
    bool Controllers = false;
    // Swapped with the live records at the apply step. After that they hold the old settings,
    // which are freed with the prepared set once the exchange is over.
    std::unique_ptr<YController> ControllerCopies[ControllerCount];
    // Note controllers are always copied and swapped, whether or not a preset operation keeps the
    // controller assignments.
    std::unique_ptr<YNoteController> NoteControllerCopies[NoteControllerCount];
    // Multiparameters loaded aside; none where the settings hold no element (a reset).
    std::unique_ptr<YMultiParameter> MultiParameters[MultiParameterCount];
    // Settings that load in place, because they differ from the plug-in's.
    bool Modulators = false, Arp = false;
};

// ---- Store ----

void YAudioEffectPluginToAudioPluginAdapter::StorePresetTriggers(YXmlItem& element, bool storing)
{
    // Index 0 steps back and index 1 forward, matching the -1 and +1 that PrepareForProcessingOnce
    // passes to CheckPresetTrigger.
    static const char* const keys[2] = {"PreviousTrigger", "NextTrigger"};
    for (int k = 0; k < 2; ++k)
    {
        double& value = PresetTriggers[k].AsFloat.Value;
        // A zero value is left out, so a load with the key missing reads zero back.
        if (storing)
        {
            const double current = YLoadValue(value);
            if (current == 0)
                element.RemoveAttribute(keys[k]);
            else
                StoreDouble(element, keys[k], current);
            continue;
        }
        const YAttribute* attribute = element.FindAttribute(keys[k]);
        // A loaded value is clamped to 0..1: 1.7 becomes 1, and a missing key becomes 0.
        const double loaded = attribute ? YClamp01(attribute->Value.ToDouble()) : 0.0;
        // Setting the previous value equal to the loaded one means the next CheckPresetTrigger
        // sees no rise across the threshold. Loading a trigger that is already above it therefore
        // does not itself switch the preset.
        PresetTriggerPrevious[k] = loaded;
        YStoreValue(value, loaded);
    }
}

// The core keys go first, so the channel mode and modulation block size are in place when
// StoreSettings compares the set-up basis after a load.
void YAudioEffectPluginToAudioPluginAdapter::Store(YXMLStoreContext& context)
{
    {
        // A load sets these few keys in one short exchange, as the audio thread reads them.
        std::optional<Exchange> exchange;
        // A store only reads, and runs without an exchange.
        if (!context.Storing)
            exchange.emplace(*this);
        StoreCoreKeys(context);
    }
    StoreSettings(context);
}

// Each key below is handled in one place for both directions; the Storing flag picks the
// direction.
void YAudioEffectPluginToAudioPluginAdapter::StoreCoreKeys(YXMLStoreContext& context)
{
    RunPart("YAudioEffectPluginToAudioPluginAdapter::Store",
            [&]
            {
                YXmlItem& element = *context.Element;
                const bool storing = context.Storing;

                // 5. Version.
                if (storing)
                    element.SetAttributeInt("Version", Context.VersionNumber);
                else
                {
                    const YAttribute* version = element.FindAttribute("Version");
                    // Without the key the number becomes UnversionedState, not zero.
                    Context.VersionNumber = version ? int32_t(version->Value.ToInteger()) : UnversionedState;
                }

                // 6.–9. Channel mode; surround needs more than two main inputs.
                if (storing)
                    element.SetAttribute("ChannelMode", YChannelModes::GetName(GetRequestedChannelMode()));
                else if (const YAttribute* mode = element.FindAttribute("ChannelMode"))
                {
                    // Mode 0 is the fallback: an empty or unknown name requests mode 0. Names
                    // compare without case, and the last matching index wins.
                    int requested = 0;
                    for (int i = 0; i < YChannelModes::Count; ++i)
                        if (!mode->Value.IsEmpty() && YChannelModes::GetName(i).EqualsNoCase(mode->Value))
                            requested = i;
                    SetRequestedChannelMode(requested);
                }
                // The surround switches are written and read only in surround mode; in other modes
                // they keep their values.
                if (GetRequestedChannelMode() == YChannelModes::Surround)
                {
                    if (storing)
                    {
                        YString switches;
                        // One character per channel, eight in all, e.g. "11110000" for the first
                        // four on.
                        for (int c = 0; c < 8; ++c)
                            switches += IsSurroundChannelRequested(c) ? "1" : "0";
                        element.SetAttribute("SurroundChannelsEnable", switches);
                    }
                    else if (const YAttribute* switches = element.FindAttribute("SurroundChannelsEnable"))
                    {
                        const YString& text = switches->Value;
                        // A shorter text sets only its leading channels, and any character other
                        // than '0' switches a channel on. For example, "1x0" turns channels 0 and
                        // 1 on and 2 off, and leaves 3 to 7 as they were.
                        for (int c = 0; c < std::min(text.GetLength(), 8); ++c)
                            SetSurroundChannelRequested(c, text[c] != '0');
                    }
                }
                // The older key, when present, overrides ChannelMode: non-zero asks for surround,
                // zero for mode 0.
                if (!storing)
                    if (const YAttribute* old = element.FindAttribute("EnableSurroundProcessing"))
                        SetRequestedChannelMode(old->Value.ToInteger() != 0 ? int(YChannelModes::Surround) : 0);
                // The check runs after both keys, so a loaded surround request on a plug-in with
                // one or two main inputs falls back to mode 0. A store meets the same check.
                if (GetRequestedChannelMode() == YChannelModes::Surround && GetMainInputChannels() <= 2)
                {
                    // A save meets it outside the load's exchange.
                    Exchange exchange(*this);
                    SetRequestedChannelMode(0);
                }

                // 10. Preset switching by controller and by program change.
                if (PresetTriggerAvailable)
                {
                    // GetOrAddSubItem also adds the elements on a load, so a state without them
                    // loads every default here.
                    YXmlItem& controller = *element.GetOrAddSubItem("PreviousNextPresetController");
                    StoreWithDefault(controller, storing, "Enabled", PresetSwitchEnabled, false);
                    StoreWithDefault(controller, storing, "Controller", PresetSwitchController, 0);
                    StoreWithDefault(controller, storing, "Channel", PresetSwitchChannel, 0);
                    StorePresetTriggers(controller, storing);
                    YXmlItem& program = *element.GetOrAddSubItem("ProgramChange");
                    StoreWithDefault(program, storing, "Enabled", ProgramChangeEnabled, false);
                    // The folder is stored and loaded only while program changes are on. On a load
                    // the check uses the Enabled value just read.
                    if (ProgramChangeEnabled)
                    {
                        if (storing)
                            program.SetAttribute("Folder", ProgramChangeFolder);
                        else if (const YAttribute* folder = program.FindAttribute("Folder"))
                            ProgramChangeFolder = folder->Value;
                    }
                }

                // 11.–12.
                bool bypass = IsBypassed();
                // The bypass goes through a local, so a load reaches the plug-in through
                // SetBypass.
                StoreWithDefault(element, storing, "Bypass", bypass, false);
                if (!storing)
                    SetBypass(bypass);
                // 256 is the default written and read. Values below MinModulationBlockSize are
                // raised after either direction, so InitProcessing's segment count, maxFrames /
                // ModulationBlockSize + 1, and the sub-block limits never see less than the
                // minimum.
                StoreWithDefault(element, storing, "MaxLFOBlockSize", ModulationBlockSize, 256);
                if (ModulationBlockSize < MinModulationBlockSize)
                    ModulationBlockSize = MinModulationBlockSize;

                // 13.–14. Editor sizes: a store takes the open editor's; a load applies them when
                // the editor refreshes or opens.
                if (storing)
                    TakeEditorSize();
                else
                    EditorSizeLoaded = true;
                // Both sizes are kept; KeptEditorSize decides which one a store refreshes and
                // which one a load applies.
                StoreSize(element, storing, "EditorSizeEasy", EditorSizeEasy);
                StoreSize(element, storing, "EditorSize", EditorSize);
            });
}

// A store writes the effect's own settings first and then the standard ones. A load prepares
// aside, applies under an exchange and lets the effect finish after it.
bool YAudioEffectPluginToAudioPluginAdapter::StoreSettings(YXMLStoreContext& context)
{
    const bool storing = context.Storing;
    // applied collects the results of the separate parts; whole holds the result of the run around
    // them.
    bool applied = true;
    const bool whole = RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreSettings",
                               [&]
                               {
                                   if (storing)
                                   {
                                       if (Effect)
                                           Effect->SaveToXML(context.Element);
                                       applied = StoreStandardSettings(context);
                                       return;
                                   }
                                   // Aside first: a failure there leaves the plug-in as it was.
                                   PreparedSettings prepared;
                                   // The preparation runs without the exchange, so blocks go on
                                   // while the state is read; only the apply step holds it.
                                   PrepareSettingsLoad(*context.Element, prepared);
                                   {
                                       Exchange exchange(*this);
                                       applied = ApplySettingsLoad(context, prepared, exchange);
                                   }
                                   // The effect follows its new values outside the exchange.
                                   if (Effect)
                                       applied = RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreSettings",
                                                         [&] { Effect->FinishLoad(); }) &&
                                                 applied;
                               });
    // The base's settings are stored or loaded in both directions, even when a part above failed.
    YAudioPlugin::Store(context);
    // True only when the run and every part it checked ended without failure.
    return whole && applied;
}

// ---- A load in two steps ----

void YAudioEffectPluginToAudioPluginAdapter::PrepareSettingsLoad(YXmlItem& element, PreparedSettings& prepared)
{
    if (Effect)
        Effect->PrepareLoad(element, prepared.EffectValues);
    // Modulators load in place only when their stored settings differ from the plug-in's. A state
    // without "LFOs" never matches, so it always loads them.
    prepared.Modulators = Modulators && !ModulatorsMatch(element);

    // Controllers load outside preset operations, and within one only while "DoNotLoadFromPresets"
    // is off. PresetOperationDepth is raised by SavePreset and LoadPreset.
    prepared.Controllers = PresetOperationDepth == 0 || !DoNotLoadFromPresets;
    if (prepared.Controllers)
    {
        YController* copies[ControllerCount];
        for (int i = 0; i < ControllerCount; ++i)
        {
            // Each copy starts as the live record, owner included, so the load works on a copy
            // that begins like the controller it will replace.
            prepared.ControllerCopies[i] = std::make_unique<YController>();
            prepared.ControllerCopies[i]->Owner = Controllers[i]->Owner;
            prepared.ControllerCopies[i]->CopySettings(*Controllers[i]);
            copies[i] = prepared.ControllerCopies[i].get();
        }
        YXmlItem* child = element.FindSubItem("Controllers");
        // When the state has no "Controllers", an empty element of that name stands in, so
        // StoreList always runs on the copies.
        YXmlItem empty("Controllers");
        YXMLStoreContext inner{false, child ? child : &empty};
        YController::StoreList(inner, copies, ControllerCount, "Controller", 0);
    }
    YNoteController* notes[NoteControllerCount];
    for (int i = 0; i < NoteControllerCount; ++i)
    {
        prepared.NoteControllerCopies[i] = std::make_unique<YNoteController>();
        prepared.NoteControllerCopies[i]->Owner = NoteControllers[i]->Owner;
        prepared.NoteControllerCopies[i]->CopySettings(*NoteControllers[i]);
        notes[i] = prepared.NoteControllerCopies[i].get();
    }
    YXmlItem* child = element.FindSubItem("NoteControllers");
    YXmlItem empty("NoteControllers");
    YXMLStoreContext inner{false, child ? child : &empty};
    YNoteController::StoreList(inner, notes, NoteControllerCount, "NoteController", 0);

    // Without "MultiParameters" every slot stays empty, and the apply step resets every
    // multiparameter.
    const YXmlItem* multis = element.FindSubItem("MultiParameters");
    for (int i = 0; i < MultiParameterCount && multis; ++i)
    {
        // The children are named by index, "MultiParameter0", "MultiParameter1" and so on. A
        // missing one leaves its slot empty, and its multiparameter is reset.
        const YXmlItem* source = multis->FindSubItem("MultiParameter" + YString::FromInteger(i));
        if (source == nullptr)
            continue;
        auto loaded = std::make_unique<YMultiParameter>();
        loaded->Owner = MultiParameters[i]->Owner;
        loaded->Index = MultiParameters[i]->Index;
        // The source is const while Store works through a context on a mutable element, so it
        // reads from a copy and the incoming state stays untouched.
        YXmlItem copy;
        copy.Assign(*source);
        YXMLStoreContext load{false, &copy};
        loaded->Store(load);
        prepared.MultiParameters[i] = std::move(loaded);
    }

    // The arpeggiator is compared only when the plug-in has one and the state holds an "Arp"
    // element. Otherwise prepared.Arp stays false and its settings are left alone.
    if (const YXmlItem* incoming = Arp ? element.FindSubItem("Arp") : nullptr)
    {
        // The current settings are written into a scratch element so they can be compared with the
        // incoming ones as XML.
        YXmlItem image("settings");
        YXMLStoreContext store{true, &image};
        {
            // Read whole, as blocks and the host's threads write them.
            Exchange exchange(*this);
            StoreArpSettings(store);
        }
        const YXmlItem* current = image.FindSubItem("Arp");
        // A missing current element, or any difference, loads the arpeggiator in place.
        prepared.Arp = current == nullptr || !SameElement(*current, *incoming);
    }
}

bool YAudioEffectPluginToAudioPluginAdapter::ModulatorsMatch(const YXmlItem& element)
{
    const YXmlItem* incoming = element.FindSubItem("LFOs");
    // No "LFOs" element counts as a mismatch, so the modulators are loaded.
    if (incoming == nullptr)
        return false;
    // The settings the plug-in has now, read in a short exchange: blocks and the host's threads
    // write them under the processing lock. The settings leave out a modulator without an active
    // target; its whole settings are read too, as a load resets it.
    YXmlItem image("settings");
    // One scratch element per modulator, holding the whole settings of those that StoreLFO leaves
    // out.
    YXmlItem whole[YModulatorSet::MaxModulators];
    // Only the first MaxModulators are compared.
    const int count = std::min(Modulators->GetCount(), int(YModulatorSet::MaxModulators));
    const YXmlItem* current = nullptr;
    {
        Exchange exchange(*this);
        Modulators->StoreLFO(image, true);
        current = image.FindSubItem("LFOs");
        // A modulator whose "LFO<i>" child is missing from the image is stored whole. This happens
        // inside the same exchange, so both reads see one state.
        for (int i = 0; i < count && current != nullptr; ++i)
            if (current->FindSubItem("LFO" + YString::FromInteger(i)) == nullptr)
            {
                YXMLStoreContext store{true, &whole[i]};
                (*Modulators)[i].Store(store, true);
            }
    }
    // The compared parts must be equal element for element before the left-out modulators are
    // checked.
    if (current == nullptr || !SameElement(*current, *incoming))
        return false;
    // A modulator left out matches only when a copy of it stores the same after the reset and
    // the set-up.
    for (int i = 0; i < count; ++i)
    {
        // Modulators present in the image were already compared as part of "LFOs".
        if (current->FindSubItem("LFO" + YString::FromInteger(i)) != nullptr)
            continue;
        const YLFO& lfo = (*Modulators)[i];
        YXmlItem source, after;
        source.Assign(whole[i]);
        // The copy takes owner, index and sample rate from the live modulator, so its set-up
        // derives the same values.
        YLFO copy;
        copy.Owner = lfo.Owner;
        copy.Index = lfo.Index;
        copy.SampleRate = lfo.SampleRate;
        YXMLStoreContext load{false, &source};
        copy.Store(load, true);
        // The reset, and the detector settings the follower takes from it at the set-up.
        copy.InitSettings();
        copy.UpdateFollower();
        YXMLStoreContext store{true, &after};
        copy.Store(store, true);
        // A left-out modulator whose settings change under the reset and the set-up would change
        // when loaded, so the load must go through.
        if (!SameElement(whole[i], after))
            return false;
    }
    return true;
}

bool YAudioEffectPluginToAudioPluginAdapter::ApplySettingsLoad(YXMLStoreContext& context, PreparedSettings& prepared,
                                                               Exchange& exchange)
{
    YXmlItem& element = *context.Element;
    // Modulators or an arpeggiator loaded in place change what blocks use, so the exchange is
    // marked as a set-up at once.
    const bool inPlace = prepared.Modulators || prepared.Arp;
    if (inPlace)
        exchange.AsSetUp();
    // The effect's values apply in their own part, so a failure there still lets the standard
    // settings load.
    const bool effect = RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreSettings",
                                [&]
                                {
                                    if (Effect)
                                        Effect->ApplyLoad(element, prepared.EffectValues);
                                });
    const bool standard = RunPart(
        "YAudioEffectPluginToAudioPluginAdapter::StoreStandardSettings",
        [&]
        {
            // 18. Modulators.
            if (prepared.Modulators)
                RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreLFO",
                        [&] { Modulators->StoreLFO(element, false); });

            // 19.–20. Controllers and their assignments, from the copies.
            RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreControllers",
                    [&]
                    {
                        // NoteControllersEnabled always loads; ControllersEnabled and the
                        // controller preset info load only with the controllers.
                        StoreWithDefault(element, false, "NoteControllersEnabled", NoteControllersEnabled, false);
                        if (prepared.Controllers)
                        {
                            StoreWithDefault(element, false, "ControllersEnabled", ControllersEnabled, true);
                            YXmlItem* child = element.FindSubItem("Controllers");
                            YXmlItem empty("Controllers");
                            YXMLStoreContext inner{false, child ? child : &empty};
                            YModulationAttributes::StoreCurrentPresetInfo(ControllersPreset, inner);
                            YModulationAttributes::StoreSwitch(inner, "DoNotLoadFromPresets", DoNotLoadFromPresets,
                                                               false);
                            // Swapping leaves the old settings in the copies; they are freed with
                            // the prepared set after the exchange.
                            for (int i = 0; i < ControllerCount; ++i)
                                Controllers[i]->SwapSettings(*prepared.ControllerCopies[i]);
                        }
                        for (int i = 0; i < NoteControllerCount; ++i)
                            NoteControllers[i]->SwapSettings(*prepared.NoteControllerCopies[i]);
                    });

            // 21. Multiparameters: the ones loaded aside swap in, the others are reset.
            RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreMultiParameters",
                    [&]
                    {
                        // The multiparameter lock is held as well as the exchange while the
                        // settings swap.
                        YLockGuard guard(MultiParameterLock);
                        for (int i = 0; i < MultiParameterCount; ++i)
                        {
                            YMultiParameter& multi = *MultiParameters[i];
                            if (prepared.MultiParameters[i])
                            {
                                // A multiparameter with no parameter gets one before taking the
                                // loaded settings.
                                if (multi.GetCount() == 0)
                                    multi.AddParameter();
                                multi.TakeLoadedSettings(*prepared.MultiParameters[i]);
                            }
                            else
                                multi.Reset();
                            // CurrentValue is set to the value the load or reset left, so it
                            // matches Value from the start.
                            multi.CurrentValue = YLoadValue(multi.Value.AsFloat.Value);
                        }
                    });

            // 22. Active presets.
            if (ActivePresetsAvailable)
                RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreActivePresets",
                        [&] { StoreActivePresets(element, false); });

            // 23. The arpeggiator, when its settings differ.
            if (prepared.Arp)
                RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreArp", [&] { StoreArpSettings(context); });

            // 24. The current preset of the plug-in's presets.
            RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreStandardSettings",
                    [&]
                    {
                        YCurrentPreset& current = PresetManager.GetCurrentPreset();
                        // The empty default means a state without the key clears the preset ID.
                        StoreText(element, false, "CurrentPresetID", current.ID, YString());
                        if (const YAttribute* name = element.FindAttribute("CurrentPresetName"))
                            current.Name = name->Value;
                        else
                        {
                            // Without a stored name, the name is the text after the last '~':
                            // "Bass~Warm" gives "Warm". An ID without '~' is used whole.
                            const int tilde = current.ID.FindLastCharacter('~');
                            current.Name = tilde >= 0 ? current.ID.Mid(tilde + 1) : current.ID;
                        }
                    });

            // 25. Meters: settings the meters measure by that differ load and initialise the sources
            // again; settings that differ only in the views' part load without.
            RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreMeters",
                    [&]
                    {
                        // A missing "Meters" adds an empty element, which is then compared like
                        // any other.
                        YXmlItem& incoming = *element.GetOrAddSubItem("Meters");
                        YXmlItem image("Meters");
                        YXMLStoreContext store{true, &image};
                        // The current meter settings are stored into an image first; an equal
                        // image leaves the meters untouched.
                        Meters.StoreSettings(store);
                        if (SameElement(image, incoming))
                            return;
                        // Settings that measure the same load only the views' part, without a
                        // set-up.
                        if (Meters.GetMeters().MeasuresAsBefore(incoming))
                        {
                            Meters.GetMeters().LoadViewSettings(incoming);
                            return;
                        }
                        // Otherwise the exchange is marked as a set-up before the sources are
                        // loaded again.
                        exchange.AsSetUp();
                        YXMLStoreContext meters{false, &incoming};
                        Meters.StoreSettings(meters);
                    });

            // 27. Editor panels.
            if (!KeepPanelStates)
            {
                // A plug-in without the right panel neither reads nor writes its key.
                if (HasRightPanel)
                    StoreWithDefault(element, false, "CollapsedRightPanel", CollapsedRightPanel, true);
                StoreWithDefault(element, false, "CollapsedMultiParamLFOPanel", CollapsedMultiParamLFOPanel, false);
            }
        });
    // Marked after every load, whether or not a part failed.
    SetReinitialized(true);
    // Processing is set up again only for what it depends on, or after settings loaded in place.
    if (inPlace || !(GetSetUpBasis() == LastSetUp))
    {
        // LastSetUp is recorded at the end of InitProcessing_LockedPart. A loaded MaxLFOBlockSize
        // of 128 where 256 was set changes ModulationBlockSize in the basis, so processing is set
        // up again.
        exchange.AsSetUp();
        InitProcessing();
    }
    // Failures of the inner parts are caught inside the standard run, so they do not make this
    // result false.
    return effect && standard;
}

bool YAudioEffectPluginToAudioPluginAdapter::StoreStandardSettings(YXMLStoreContext& context)
{
    return RunPart(
        "YAudioEffectPluginToAudioPluginAdapter::StoreStandardSettings",
        [&]
        {
            YXmlItem& element = *context.Element;
            const bool storing = context.Storing;

            // 18. Modulators.
            if (Modulators)
                RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreLFO",
                        [&] { Modulators->StoreLFO(element, storing); });

            // 19. Controllers: a preset load keeps them while "DoNotLoadFromPresets" is set.
            RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreControllers",
                    [&]
                    {
                        StoreWithDefault(element, storing, "NoteControllersEnabled", NoteControllersEnabled, false);
                        // A store always writes every controller key; a load reads them under the
                        // same rule PrepareSettingsLoad uses.
                        const bool controllers = storing || PresetOperationDepth == 0 || !DoNotLoadFromPresets;
                        if (controllers)
                            StoreWithDefault(element, storing, "ControllersEnabled", ControllersEnabled, true);
                        // 19.–20. The assignments themselves.
                        StoreControllerSettings(context, controllers);
                    });

            // 21. Multiparameters.
            RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreMultiParameters",
                    [&] { StoreMultiParameterSettings(context); });

            // 22. Active presets.
            if (ActivePresetsAvailable)
                RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreActivePresets",
                        [&] { StoreActivePresets(element, storing); });

            // 23. The arpeggiator, when the plug-in has one.
            RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreArp", [&] { StoreArpSettings(context); });

            // 24. The current preset of the plug-in's presets.
            RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreStandardSettings",
                    [&]
                    {
                        YCurrentPreset& current = PresetManager.GetCurrentPreset();
                        StoreText(element, storing, "CurrentPresetID", current.ID, YString());
                        if (!storing)
                        {
                            if (const YAttribute* name = element.FindAttribute("CurrentPresetName"))
                                current.Name = name->Value;
                            else
                                current.Name = YPresetPath::GetLastName(current.ID);
                        }
                    });

            // 25. Meters: the meter set's settings. A store only reads them, so blocks go on
            // meanwhile; a load initialises the sources again, which no block may see half-done.
            RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreMeters",
                    [&]
                    {
                        // A store takes no processing lock; a load holds it while the meters load.
                        std::optional<ProcessingGuard> processing;
                        if (!storing)
                            processing.emplace(*this);
                        YXMLStoreContext meters{storing, element.GetOrAddSubItem("Meters")};
                        Meters.StoreSettings(meters);
                    });

            // 27. Editor panels.
            if (storing || !KeepPanelStates)
            {
                // A store always writes the panel keys; a load skips them while KeepPanelStates is
                // set.
                if (HasRightPanel)
                    StoreWithDefault(element, storing, "CollapsedRightPanel", CollapsedRightPanel, true);
                StoreWithDefault(element, storing, "CollapsedMultiParamLFOPanel", CollapsedMultiParamLFOPanel, false);
            }
        });
}

void YAudioEffectPluginToAudioPluginAdapter::StoreActivePresets(YXmlItem& element, bool storing)
{
    // A store creates the child; a load only finds it.
    YXmlItem* child = storing ? element.GetOrAddSubItem("ActivePreset") : element.FindSubItem("ActivePreset");
    if (child == nullptr)
    {
        // A state without "ActivePreset" puts the editor in edit mode and leaves the other fields
        // as they were.
        EditMode = true;
        return;
    }
    // The default, and so what a missing "Edit" reads as, is the opposite of
    // LoadFirstPresetWithoutDefaults.
    StoreWithDefault(*child, storing, "Edit", EditMode, !LoadFirstPresetWithoutDefaults);
    if (storing)
    {
        // The name is always written, even when empty.
        child->SetAttribute("CurrentActivePresetName", CurrentActivePresetName);
        return;
    }
    // The index stays -1 when the key is missing or no active preset has that key, and the first
    // match wins. A missing key also leaves CurrentActivePresetName unchanged.
    CurrentActivePresetIndex = -1;
    if (const YAttribute* name = child->FindAttribute("CurrentActivePresetName"))
    {
        CurrentActivePresetName = name->Value;
        for (int i = 0; i < ActivePresets.GetCount(); ++i)
            if (ActivePresets[i].Key == CurrentActivePresetName)
            {
                CurrentActivePresetIndex = i;
                break;
            }
    }
}

YVector2DT<int>& YAudioEffectPluginToAudioPluginAdapter::KeptEditorSize()
{
    // The easy size belongs to the preset selector: active presets offered and enabled, with
    // ShownEditMode 0. Every other case uses EditorSize.
    const bool selector = ActivePresetsAvailable && ActivePresetsEnabled && ShownEditMode == 0;
    return selector ? EditorSizeEasy : EditorSize;
}

void YAudioEffectPluginToAudioPluginAdapter::TakeEditorSize()
{
    YAudioPluginEditor* editor = GetEditor();
    // Without a created editor, or with a zero or negative size, the kept size stays as loaded.
    if (editor == nullptr || !IsEditorCreated())
        return;
    int width = 0, height = 0;
    editor->GetSize(width, height);
    if (width > 0 && height > 0)
        KeptEditorSize() = YVector2DT<int>(width, height);
}

bool YAudioEffectPluginToAudioPluginAdapter::TakeLoadedEditorSize(int& width, int& height)
{
    const bool loaded = GetLoadedEditorSize(width, height);
    // The flag clears even when no size is returned, so a loaded size is offered at most once.
    EditorSizeLoaded = false;
    return loaded;
}

bool YAudioEffectPluginToAudioPluginAdapter::GetLoadedEditorSize(int& width, int& height)
{
    // Both outputs are zero whenever the result is false.
    width = height = 0;
    if (!EditorSizeLoaded)
        return false;
    const YVector2DT<int>& kept = KeptEditorSize();
    // A size that was never read, or was loaded as non-positive, is not offered.
    if (kept.x <= 0 || kept.y <= 0)
        return false;
    width = kept.x;
    height = kept.y;
    return true;
}

void YAudioEffectPluginToAudioPluginAdapter::ActualiseGUIAfterStore()
{
    RunPart("YAudioEffectPluginToAudioPluginAdapter::ActualiseGUIAfterStore",
            [&]
            {
                // A loaded size resizes the editor; a host's window that shows it follows.
                YAudioPluginEditor* editor = GetEditor();
                int width = 0, height = 0;
                if (editor != nullptr && TakeLoadedEditorSize(width, height))
                {
                    int oldWidth = 0, oldHeight = 0;
                    editor->GetSize(oldWidth, oldHeight);
                    // The size is read back after SetSize, and the host is told the size the
                    // editor then reports, only for a visible editor whose size changed.
                    editor->SetSize(width, height);
                    editor->GetSize(width, height);
                    if (IsEditorVisible() && (width != oldWidth || height != oldHeight))
                        ChangeEditorSize(width, height);
                }
            });
    // The base refresh runs in its own part, so it still runs when the resize failed.
    RunPart("YAudioEffectPluginToAudioPluginAdapter::ActualiseGUIAfterStore",
            [&] { YAudioPlugin::ActualiseGUIAfterStore(); });
}

// ---- Presets of the whole plug-in ----

bool YAudioEffectPluginToAudioPluginAdapter::EnterNewPresetName(YXmlItem& preset, int presetCount, YControl* parent,
                                                                bool quiet)
{
    // A quiet save keeps whatever name the preset has.
    if (quiet)
        return true;
    // With an installed prompt, its answer decides, and false stops the save.
    if (YPresetNamePrompt::IsInstalled())
        return YPresetNamePrompt::Ask(preset, presetCount, parent);
    // Without a dialog the new preset takes the name the dialog would offer.
    const YString* existing = nullptr;
    if (const YAttribute* name = preset.FindAttribute("name"))
        existing = &name->Value;
    // Without a prompt, a missing or empty name becomes the translated "Preset " plus the count
    // plus one: with 4 presets, "Preset 5".
    if (existing == nullptr || existing->IsEmpty())
        preset.SetAttribute("name", TranslateText(GetTranslationDictionary(), "Preset ", YString()) +
                                        YString::FromInteger(presetCount + 1));
    return true;
}

bool YAudioEffectPluginToAudioPluginAdapter::CreatePresetNameContent(const YXmlItem& preset, YString& content)
{
    // Returns false only when there is no "name" attribute.
    const YAttribute* name = preset.FindAttribute("name");
    if (name == nullptr)
        return false;
    content = name->Value.IsEmpty() ? YString("Unnamed preset") : name->Value;
    return true;
}

bool YAudioEffectPluginToAudioPluginAdapter::SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet)
{
    try
    {
        if (!EnterNewPresetName(preset, presetCount, parent, quiet))
            return false;
        // The depth marks a preset operation during the store, which PrepareSettingsLoad and
        // StoreStandardSettings test.
        ++PresetOperationDepth;
        YXMLStoreContext context{true, &preset};
        const bool stored = StoreSettings(context);
        --PresetOperationDepth;
        return stored;
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("Adapter::SavePreset"));
    }
    return false;
}

bool YAudioEffectPluginToAudioPluginAdapter::LoadPreset(YXmlItem& preset, YControl*)
{
    // Raised before loading so the controllers follow the DoNotLoadFromPresets rule. It is lowered
    // afterwards whether the load failed or not.
    ++PresetOperationDepth;
    bool loaded = false;
    try
    {
        YXMLStoreContext context{false, &preset};
        loaded = StoreSettings(context);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("Adapter::LoadPreset"));
    }
    --PresetOperationDepth;
    // Automation is sent after every load attempt, failed ones included.
    SendAllAutomation();
    return loaded;
}

void YAudioEffectPluginToAudioPluginAdapter::ChangePresetByStep(int step)
{
    // step is -1 or +1 when it comes from the preset triggers.
    PresetManager.LoadNextPreset(nullptr, step);
}

void YAudioEffectPluginToAudioPluginAdapter::ChangeAHPreset(int program)
{
    // Program changes are ignored while switched off.
    if (ProgramChangeEnabled)
        LoadProgramChangePreset(program);
}

void YAudioEffectPluginToAudioPluginAdapter::LoadProgramChangePreset(int program)
{
    PresetManager.LoadXML();
    // The folder is looked up by name and added when missing, so an unknown folder gives an empty
    // list and no load.
    YXmlItem* folder =
        PresetManager.GetPresetTree().GetOrAddSubItemByAttribute("Directory", "Name", ProgramChangeFolder);
    YPresetList presets;
    YPresetManagerBase::CollectPresets(*folder, presets, true);
    if (presets.GetCount() == 0)
        return;
    // The program number is clamped into the list: -3 loads the first preset, and 50 with 10
    // presets loads the tenth.
    YXmlItem& preset = *presets[std::min(std::max(program, 0), presets.GetCount() - 1)];
    // A failed load leaves the current preset as it was.
    if (!PresetManager.LoadPreset(preset, nullptr))
        return;
    YCurrentPreset& current = PresetManager.GetCurrentPreset();
    // The current preset records the path and name of the loaded one, and then the presets button
    // is refreshed.
    current.ID = YPresetManagerBase::GetPresetPath(preset);
    current.Name = preset.GetAttributeWithDefault("name", "");
    PresetManager.ActualisePresetsButton();
}
