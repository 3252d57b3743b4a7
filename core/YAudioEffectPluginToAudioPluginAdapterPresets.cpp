// Active presets, program-change presets and the randomisation commands of the plug-in core.
#include "core/YAudioEffectPluginToAudioPluginAdapter.h"

#include "foundation/core/YException.h"
#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "module/YModuleHelpers.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "streams/files/YFileStream.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"

#include <cmath>

// ---- The host's program list ----

void YAudioEffectPluginToAudioPluginAdapter::LoadPresetList(const YString& path)
{
    // The lock covers both reads, so a query on another thread never sees the list half replaced.
    std::lock_guard<std::mutex> lock(PresetListLock);
    // A file named before is read first: a failed read here leaves its list.
    ReadDeferredPresetList();
    ReadPresetList(path);
}

void YAudioEffectPluginToAudioPluginAdapter::DeferPresetList(const YString& path)
{
    // Any path still pending is read before the new one replaces it, so an earlier deferral is not
    // dropped; the new file is read only when a count, name or document is next asked for.
    std::lock_guard<std::mutex> lock(PresetListLock);
    ReadDeferredPresetList();
    DeferredPresetListPath = path;
}

// The caller must hold PresetListLock.
void YAudioEffectPluginToAudioPluginAdapter::ReadDeferredPresetList() const
{
    if (DeferredPresetListPath.IsEmpty())
        return;
    const YString path = DeferredPresetListPath;
    // The pending path is cleared before the read, so a file that fails to load is not tried again
    // by the next query.
    DeferredPresetListPath = YString();
    ReadPresetList(path);
}

// A missing or empty path, or any YException, returns quietly. The file is parsed into a local
// item, and PresetDocument and the names change only once the whole read succeeds, so a failed
// read leaves the previous list.
void YAudioEffectPluginToAudioPluginAdapter::ReadPresetList(const YString& path) const
{
    try
    {
        if (path.IsEmpty() || !PathExists(path))
            return;
        YXmlItem document(PresetDocument.GetName());
        YFileStream file(path, YFileStream::FlagRead);
        document.LoadFromCompressedStream(file);
        std::vector<YString> names;
        // Only children named "preset" (any case) give a name, and an absent name attribute gives
        // an empty one. For example, children preset A, bank, preset B give the names {A, B}.
        for (int i = 0; i < document.GetSubItemCount(); ++i)
        {
            const YXmlItem& child = *document.GetSubItemAt(i);
            if (child.GetName().EqualsNoCase("preset"))
                names.push_back(child.GetAttributeWithDefault("name", YString()));
        }
        PresetDocument.Assign(document);
        PresetListNames = std::move(names);
    }
    catch (const YException&)
    {
    }
}

int YAudioEffectPluginToAudioPluginAdapter::GetPresetListCount() const
{
    std::lock_guard<std::mutex> lock(PresetListLock);
    ReadDeferredPresetList();
    return int(PresetListNames.size());
}

YString YAudioEffectPluginToAudioPluginAdapter::GetPresetListName(int i) const
{
    std::lock_guard<std::mutex> lock(PresetListLock);
    ReadDeferredPresetList();
    // An index outside the list gives an empty name rather than failing.
    return i >= 0 && i < int(PresetListNames.size()) ? PresetListNames[size_t(i)] : YString();
}

const YXmlItem& YAudioEffectPluginToAudioPluginAdapter::GetPresetDocument() const
{
    std::lock_guard<std::mutex> lock(PresetListLock);
    ReadDeferredPresetList();
    return PresetDocument;
}

// ---- Active presets ----

YString YAudioEffectPluginToAudioPluginAdapter::GetActivePresetListPath() const
{
    // The file comes from the module's global data path when a module exists, otherwise from the
    // machine data folder.
    const YString name = PresetsName + "presets.active";
    if (const YModule* module = YGetModule())
        return module->GetDataPath_Global(name);
    return NormalizePath(JoinPath(GetSpecialFolderPath(YFolderMachineData), name));
}

void YAudioEffectPluginToAudioPluginAdapter::LoadActivePresets(bool noDefaults)
{
    // ShownEditMode is reset even when the method returns straight away.
    ShownEditMode = 255;
    if (!ActivePresetsAvailable)
        return;
    // Without LoadFirstPresetWithoutDefaults, a request for no defaults instead enters edit mode
    // with nothing selected, and clearing noDefaults stops the first preset from loading below.
    if (!LoadFirstPresetWithoutDefaults && noDefaults)
    {
        EditMode = true;
        CurrentActivePresetIndex = -1;
        noDefaults = false;
    }
    EditorSizeEasy = YVector2DT<int>();
    if (noDefaults)
        EditMode = false;
    if (!ActivePresetsFromFile)
        return;
    const YString path = GetActivePresetListPath();
    // A missing file marks active presets unavailable, so later calls stop at the first check.
    if (!PathExists(path))
    {
        ActivePresetsAvailable = false;
        return;
    }
    try
    {
        YXmlItem list;
        list.LoadFromFile(path);
        // The list's NamePrefix goes before every preset name. Entries are appended to
        // ActivePresets, and the body text is kept as it is until a preset is loaded.
        const YString prefix = list.GetAttributeWithDefault("NamePrefix", "");
        for (int i = 0; i < list.GetSubItemCount(); ++i)
        {
            const YXmlItem& preset = *list.GetSubItemAt(i);
            if (preset.GetName().EqualsNoCase("preset"))
                ActivePresets.Append(
                    YStringPair{prefix + preset.GetAttributeWithDefault("Name", ""), preset.GetValue()});
        }
    }
    catch (const YException& exception)
    {
        // Presets appended before the failure stay in the list.
        ShowSystemMessage(exception.GetMessage());
    }
    // The first entry is loaded only when noDefaults survived the check above.
    if (noDefaults)
    {
        CurrentActivePresetIndex = 0;
        LoadActivePreset();
    }
}

void YAudioEffectPluginToAudioPluginAdapter::LoadActivePreset()
{
    try
    {
        // An empty list or an index out of range leaves everything unchanged.
        if (ActivePresets.GetCount() == 0 || CurrentActivePresetIndex < 0 ||
            CurrentActivePresetIndex >= ActivePresets.GetCount())
            return;
        // The index is held aside and written back once the settings are applied, so the selection
        // ends on this entry.
        const int index = CurrentActivePresetIndex;
        // The body: hexadecimal text of a compressed or plain settings document.
        YXmlItem holder;
        holder.SetValue(ActivePresets[index].Value);
        YMemoryStream bytes;
        holder.GetBinaryValue(bytes, false);
        // The decoded bytes are written from the start, so the stream is rewound before it is
        // parsed.
        bytes.Seek(0, 0);
        YXmlItem settings;
        settings.LoadFromCompressedStream(bytes);
        // Loading must not move the selection.
        settings.RemoveAttribute("CurrentPresetIndex");
        settings.SetAttribute("CurrentPresetName", "");
        YXMLStoreContext context{false, &settings};
        StoreSettings(context);
        AssignDefaultControllers();
        CurrentActivePresetIndex = index;
        CurrentActivePresetName = ActivePresets[index].Key;
        EditMode = false;
        // The host hears it as any loaded preset: it reads every value again.
        SendAllAutomation();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        // A YException is dropped silently, while any other exception is reported. In both cases
        // the settings may be partly applied.
        ReportSystemException(MakeSystemExceptionText("LoadActivePreset"));
    }
}

// ---- Randomisation ----

namespace
{
// The frame of every randomisation: the host hears nothing while values change under the three
// locks, then every value once.
template <class Work>
void RunRandomization(YAudioEffectPluginToAudioPluginAdapter& plugin, const char* name, Work work)
{
    // The editor's panels stay folded or unfolded as the user left them, whatever the presets
    // the settings are built from say.
    const bool keep = plugin.KeepPanelStates;
    // KeepPanelStates is restored below even when the work throws, because every exception is
    // caught first.
    plugin.KeepPanelStates = true;
    plugin.BeginSuppressAutomation();
    try
    {
        // The guard is scoped inside the try, so it is released before suppression ends and the
        // values are sent.
        YAudioPlugin::SetupGuard setup(plugin);
        work();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText(name));
    }
    plugin.KeepPanelStates = keep;
    plugin.EndSuppressAutomation();
    // This is sent after suppression ends, so the host really receives every value.
    plugin.SendAllAutomation();
    plugin.RequestEditorRepaint();
}
}

void YAudioEffectPluginToAudioPluginAdapter::RequestEditorRepaint()
{
    OnEditorRepaintRequest.PostIfIdle(&YEventProcessor::GetGlobal(), YEventParams());
}

void YAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsDispatch(uint8_t modifiers)
{
    // Bit 0x10 (command) scales randomisation down to a tenth. With active presets from a file,
    // none of them being edited, the multiparameters alone change. Otherwise exactly one of the
    // two bits chooses plain randomisation, and neither or both choose the smart mode. For
    // example, 0x20 gives plain at 1.0, 0x30 gives smart without full randomisation, and 0 gives
    // smart with it.
    const bool command = (modifiers & 0x10) != 0, option = (modifiers & 0x20) != 0;
    const double amount = command ? 0.1 : 1.0;
    if (ActivePresetsAvailable && ActivePresetsFromFile && !ActivePresets.IsEmpty() && !EditMode)
        GenerateRandomSettingsForMultiParameters(amount);
    else if (command != option)
        GenerateRandomSettings(amount);
    else
        GenerateRandomSettingsSmart(!command);
}

void YAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettings(double amount)
{
    RunRandomization(*this, "YAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettings",
                     [&]
                     {
                         // Each automation adapter moves by the same amount.
                         for (int i = 0; i < GetAutomationAdapters().GetCount(); ++i)
                             GetAutomationAdapters()[i]->Randomize(amount);
                         // Sub-systems change only for a full-strength run, so the 0.1 runs leave
                         // modulators and multiparameters alone.
                         if (std::fabs(amount - 1.0) < 1e-20)
                             GenerateSubSystemRandomSettings();
                         AfterRandomization();
                     });
}

void YAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsSmart(bool allowFull)
{
    RunRandomization(*this, "YAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsSmart",
                     [&]
                     {
                         // A preset built from the randomizer folders; fully random settings follow with the chance
                         // 1 in the number of presets it was built from (always when none was built).
                         const int candidates = PresetManager.LoadRandomPresetWithRandomizer();
                         // The upper bits of the draw decide. With 4 candidate presets, full
                         // randomisation follows when those bits modulo 4 are zero.
                         if (allowFull && (candidates == 0 || (NextRandomState() >> 16) % uint32_t(candidates) == 0))
                             GenerateRandomSettings(1.0);
                         // Effect may be absent, and then only its object randomisation is
                         // skipped.
                         if (Effect)
                         {
                             Effect->RandomizeParameterObjects();
                             Effect->RandomizeSubObjects();
                         }
                         GenerateSubSystemRandomSettings();
                         AfterRandomization();
                     });
}

// Every named multiparameter takes a random value and moves its targets; processing starts from
// the new values.
void YAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsForMultiParameters(double amount)
{
    RunRandomization(*this, "YAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsForMultiParameters",
                     [&]
                     {
                         for (auto& multi : MultiParameters)
                         {
                             // Multiparameters without a name are left as they are.
                             if (multi->Name.IsEmpty())
                                 continue;
                             multi->Value.Randomize(true, amount);
                             // Processing starts from the new value: the targets take it now.
                             multi->CurrentValue = YLoadValue(multi->Value.AsFloat.Value);
                             multi->ApplyValue(true);
                         }
                         // Processing is set up again after every target has taken its new value.
                         InitProcessing();
                         SetReinitialized(true);
                     });
}

// One draw decides between randomising the modulators and switching them off.
void YAudioEffectPluginToAudioPluginAdapter::GenerateRandomLFOSettings()
{
    // Without modulators a draw is still taken from the random state.
    if (Modulators)
        Modulators->GenerateRandomLFOSettings();
    else
        NextRandomState();
}

void YAudioEffectPluginToAudioPluginAdapter::GenerateSubSystemRandomSettings()
{
    try
    {
        // The modulators change only when the plug-in has input channels, while multiparameters
        // and the arpeggiator always change.
        if (GetInputChannelNames().GetCount() > 0)
            GenerateRandomLFOSettings();
        RandomizeMultiParametersAndArp();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("GenerateSubSystemRandomSettings"));
    }
}

void YAudioEffectPluginToAudioPluginAdapter::AfterRandomization()
{
    // With input channels the plug-in is reinitialised; otherwise only the output gain is computed
    // again for the new values.
    if (GetInputChannelNames().GetCount() > 0)
        Reinitialize();
    else
        ComputeOptimalOutputGain();
}
