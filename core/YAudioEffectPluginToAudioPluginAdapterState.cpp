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
#include "plugin/base/YChannelModes.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "streams/xml/YXMLStoreContext.h"

#include <algorithm>
#include <climits>

namespace
{
// The version a state without "Version" was written by.
constexpr int32_t UnversionedState = 0x50300;

// Integers with a default: written only when they differ, the default when missing.
void StoreWithDefault(YXmlItem& element, bool storing, const char* key, int32_t& value, int32_t defaultValue)
{
    if (storing)
    {
        if (value == defaultValue)
            element.RemoveAttribute(key);
        else
            element.SetAttributeInt(key, value);
        return;
    }
    const YAttribute* attribute = element.FindAttribute(key);
    value = attribute ? int32_t(attribute->Value.ToInteger()) : defaultValue;
}

void StoreWithDefault(YXmlItem& element, bool storing, const char* key, bool& value, bool defaultValue)
{
    int32_t number = value ? 1 : 0;
    StoreWithDefault(element, storing, key, number, defaultValue ? 1 : 0);
    if (!storing)
        value = (number & 0xFF) != 0;
}

void StoreText(YXmlItem& element, bool storing, const char* key, YString& value, const YString& defaultValue)
{
    if (storing)
    {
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
    if (storing)
    {
        element.SetAttribute(key, YStringFormatter("{0.6},{1.6}") << size.x << size.y);
        return;
    }
    const YAttribute* attribute = element.FindAttribute(key);
    if (attribute == nullptr)
        return;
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

// Runs one part of a store or load; a failure ends that part only. False when it failed.
template <class Part>
bool RunPart(const char* name, Part part)
{
    return YGuarded(name, false,
                    [&]
                    {
                        part();
                        return true;
                    });
}
}

// ---- Store ----

void YAudioEffectPluginToAudioPluginAdapter::StorePresetTriggers(YXmlItem& element, bool storing)
{
    static const char* const keys[2] = {"PreviousTrigger", "NextTrigger"};
    for (int k = 0; k < 2; ++k)
    {
        double& value = PresetTriggers[k].AsFloat.Value;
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
        const double loaded = attribute ? YClamp01(attribute->Value.ToDouble()) : 0.0;
        PresetTriggerPrevious[k] = loaded;
        YStoreValue(value, loaded);
    }
}

void YAudioEffectPluginToAudioPluginAdapter::Store(YXMLStoreContext& context)
{
    // A load holds the three locks throughout, as the audio thread reads the settings it sets.
    YLockGuard setup(context.Storing ? nullptr : &SetupLock);
    YLockGuard editor(context.Storing ? nullptr : &EditorLock);
    YLockGuard processing(context.Storing ? nullptr : &ProcessingLock);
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
                    Context.VersionNumber = version ? int32_t(version->Value.ToInteger()) : UnversionedState;
                }

                // 6.–9. Channel mode; surround needs more than two main inputs.
                if (storing)
                    element.SetAttribute("ChannelMode", YChannelModes::GetName(RequestedChannelMode));
                else if (const YAttribute* mode = element.FindAttribute("ChannelMode"))
                {
                    RequestedChannelMode = 0;
                    for (int i = 0; i < YChannelModes::Count; ++i)
                        if (!mode->Value.IsEmpty() && YChannelModes::GetName(i).EqualsNoCase(mode->Value))
                            RequestedChannelMode = i;
                }
                if (RequestedChannelMode == YChannelModes::Surround)
                {
                    if (storing)
                    {
                        YString switches;
                        for (bool on : RequestedSurroundChannels)
                            switches += on ? "1" : "0";
                        element.SetAttribute("SurroundChannelsEnable", switches);
                    }
                    else if (const YAttribute* switches = element.FindAttribute("SurroundChannelsEnable"))
                    {
                        const YString& text = switches->Value;
                        for (int c = 0; c < std::min(text.GetLength(), 8); ++c)
                            RequestedSurroundChannels[c] = text[c] != '0';
                    }
                }
                if (!storing)
                    if (const YAttribute* old = element.FindAttribute("EnableSurroundProcessing"))
                        RequestedChannelMode = old->Value.ToInteger() != 0 ? int32_t(YChannelModes::Surround) : 0;
                if (RequestedChannelMode == YChannelModes::Surround && MainInputChannels <= 2)
                    RequestedChannelMode = 0;

                // 10. Preset switching by controller and by program change.
                if (PresetTriggerAvailable)
                {
                    YXmlItem& controller = *element.GetOrAddSubItem("PreviousNextPresetController");
                    StoreWithDefault(controller, storing, "Enabled", PresetSwitchEnabled, false);
                    StoreWithDefault(controller, storing, "Controller", PresetSwitchController, 0);
                    StoreWithDefault(controller, storing, "Channel", PresetSwitchChannel, 0);
                    StorePresetTriggers(controller, storing);
                    YXmlItem& program = *element.GetOrAddSubItem("ProgramChange");
                    StoreWithDefault(program, storing, "Enabled", ProgramChangeEnabled, false);
                    if (ProgramChangeEnabled)
                    {
                        if (storing)
                            program.SetAttribute("Folder", ProgramChangeFolder);
                        else if (const YAttribute* folder = program.FindAttribute("Folder"))
                            ProgramChangeFolder = folder->Value;
                    }
                }

                // 11.–12.
                bool bypass = Bypass.load();
                StoreWithDefault(element, storing, "Bypass", bypass, false);
                if (!storing)
                    SetBypass(bypass);
                StoreWithDefault(element, storing, "MaxLFOBlockSize", ModulationBlockSize, 256);
                if (ModulationBlockSize < MinModulationBlockSize)
                    ModulationBlockSize = MinModulationBlockSize;

                // 13.–14. Editor sizes; a load applies them when the editor refreshes.
                if (!storing)
                    EditorSizeLoaded = true;
                StoreSize(element, storing, "EditorSizeEasy", EditorSizeEasy);
                StoreSize(element, storing, "EditorSize", EditorSize);
            });
    StoreSettings(context);
}

bool YAudioEffectPluginToAudioPluginAdapter::StoreSettings(YXMLStoreContext& context)
{
    const bool storing = context.Storing;
    bool effect = true, standard = true;
    const bool whole = RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreSettings",
                               [&]
                               {
                                   if (storing)
                                   {
                                       if (Effect)
                                           Effect->SaveToXML(context.Element);
                                       standard = StoreStandardSettings(context);
                                       return;
                                   }
                                   // A load keeps the audio thread out until processing is set up again, whatever failed.
                                   YLockGuard setup(SetupLock);
                                   YLockGuard editor(EditorLock);
                                   YLockGuard processing(ProcessingLock);
                                   effect = RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreSettings",
                                                    [&]
                                                    {
                                                        if (Effect)
                                                            Effect->LoadFromXML(context.Element);
                                                    });
                                   standard = StoreStandardSettings(context);
                                   Reinitialized.store(true);
                                   InitProcessing();
                               });
    YAudioPlugin::Store(context);
    return whole && effect && standard;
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

            // 25. Meters: the meter set's settings; a load initialises the sources again.
            RunPart("YAudioEffectPluginToAudioPluginAdapter::StoreMeters",
                    [&]
                    {
                        YLockGuard processing(ProcessingLock);
                        YXMLStoreContext meters{storing, element.GetOrAddSubItem("Meters")};
                        Meters.StoreSettings(meters);
                    });

            // 27. Editor panels.
            if (HasRightPanel)
                StoreWithDefault(element, storing, "CollapsedRightPanel", CollapsedRightPanel, true);
            StoreWithDefault(element, storing, "CollapsedMultiParamLFOPanel", CollapsedMultiParamLFOPanel, false);
        });
}

void YAudioEffectPluginToAudioPluginAdapter::StoreActivePresets(YXmlItem& element, bool storing)
{
    YXmlItem* child = storing ? element.GetOrAddSubItem("ActivePreset") : element.FindSubItem("ActivePreset");
    if (child == nullptr)
    {
        EditMode = true;
        return;
    }
    StoreWithDefault(*child, storing, "Edit", EditMode, !LoadFirstPresetWithoutDefaults);
    if (storing)
    {
        child->SetAttribute("CurrentActivePresetName", CurrentActivePresetName);
        return;
    }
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

void YAudioEffectPluginToAudioPluginAdapter::ActualiseGUIAfterStore()
{
    RunPart("YAudioEffectPluginToAudioPluginAdapter::ActualiseGUIAfterStore",
            [&] { YAudioPlugin::ActualiseGUIAfterStore(); });
}

// ---- Presets of the whole plug-in ----

bool YAudioEffectPluginToAudioPluginAdapter::EnterNewPresetName(YXmlItem& preset, int presetCount, YControl*,
                                                                bool quiet)
{
    if (quiet)
        return true;
    // Without a dialog the new preset takes the name the dialog would offer.
    const YString* existing = nullptr;
    if (const YAttribute* name = preset.FindAttribute("name"))
        existing = &name->Value;
    if (existing == nullptr || existing->IsEmpty())
        preset.SetAttribute("name", TranslateText(GetTranslationDictionary(), "Preset ", YString()) +
                                        YString::FromInteger(presetCount + 1));
    return true;
}

bool YAudioEffectPluginToAudioPluginAdapter::CreatePresetNameContent(const YXmlItem& preset, YString& content)
{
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
    SendAllAutomation();
    return loaded;
}

void YAudioEffectPluginToAudioPluginAdapter::ChangePresetByStep(int step)
{
    PresetManager.LoadNextPreset(nullptr, step);
}

void YAudioEffectPluginToAudioPluginAdapter::ChangeAHPreset(int program)
{
    if (ProgramChangeEnabled)
        LoadProgramChangePreset(program);
}

void YAudioEffectPluginToAudioPluginAdapter::LoadProgramChangePreset(int program)
{
    PresetManager.LoadXML();
    YXmlItem* folder =
        PresetManager.GetPresetTree().GetOrAddSubItemByAttribute("Directory", "Name", ProgramChangeFolder);
    YPresetList presets;
    YPresetManagerBase::CollectPresets(*folder, presets, true);
    if (presets.GetCount() == 0)
        return;
    YXmlItem& preset = *presets[std::min(std::max(program, 0), presets.GetCount() - 1)];
    if (!PresetManager.LoadPreset(preset, nullptr))
        return;
    YCurrentPreset& current = PresetManager.GetCurrentPreset();
    current.ID = YPresetManagerBase::GetPresetPath(preset);
    current.Name = preset.GetAttributeWithDefault("name", "");
    PresetManager.ActualisePresetsButton();
}
