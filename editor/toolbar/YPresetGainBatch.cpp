/*
 * Runs the AGC batch. Run switches the automatic gain on and calls ProcessPresets, which walks the
 * presets by path. For each one it loads the preset, tidies the multiparameters and modulators,
 * checks the MIDI controllers, measures, and stores a copy with a capitalised name. All the copies
 * are then written in one ChangePresets call. RestoreAutomaticGain runs after success and after
 * any exception; a YException is shown as an error and Run answers 0.
 * YPresetBatchControllerPresets gives the MIDI presets' manager an owner that only loads.
 * YPresetBatchProgress maps each measurement's range onto one preset's unit of the bar.
 */
#include "editor/toolbar/YPresetGainBatch.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "editor/midi/YControllerEditor.h"
#include "foundation/core/YException.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/threads/YLockGuard.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YWaitCursor.h"
#include "gui/controls/YWindows.h"
#include "gui/dialogs/YProgressWindow.h"
#include "presets/YClipboardStore.h"
#include "streams/xml/YXmlItem.h"

#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// The sleep between two steps of the default measurement, while the host's audio runs.
constexpr int PresetBatchStepMilliseconds = 100;

// A preset's place and, once processed, the settings that replace it.
struct YPresetBatchEntry
{
    YString Path;
    // Starts as an empty "preset" item. It gets the preset's attributes and then StorePreset's
    // contents, and the final save assigns it to the preset at Path.
    YXmlItem Replacement{"preset"};
};

// Removes the links that are not enabled, last to first; the only link stays. A first link that
// goes takes the second one's whole definition. The caller holds the owner's lock.
template <class Links>
void RemoveDisabledPresetBatchLinks(Links& links)
{
    // Walking from the end keeps the lower indexes valid while links are deleted. Example: three
    // links with 0 and 1 disabled. At i=1 link 1 is deleted; at i=0 link 0 takes the former link
    // 2's definition, which is then deleted, leaving one link.
    for (int i = links.GetCount() - 1; i >= 0; --i)
    {
        if (links[i].ParameterEnabled || links.GetCount() == 1)
            continue;
        if (i > 0)
        {
            links.DeleteParameter(i, false, true);
            continue;
        }
        // The first slot stays and takes the second link's definition, with the texts of its Value
        // and MaxValue installed again; only then is the second link deleted.
        links[0].CopyFrom(links[1]);
        links.InstallValueText(links[0].Value);
        links.InstallValueText(links[0].MaxValue);
        links.DeleteParameter(1, false, true);
    }
}

[[noreturn]] void ThrowPresetBatchFailure(const char* pattern, const YString& name)
{
    // The pattern is translated first, then the preset's name fills its {0}.
    throw YException(YStringFormatter(YTranslateMessage(pattern)) << name);
}
}

// The MIDI settings' presets without their window: a load goes into the plug-in's controllers as
// the window's own load does.
class YPresetBatchControllerPresets
{
public:
    explicit YPresetBatchControllerPresets(YAudioEffectPluginToAudioPluginAdapter& plugin) : Plugin(plugin)
    {
        // The manager uses the MIDI controller editor's preset identifier, so it reads the same
        // presets as that editor's window.
        Manager.Attach(this, YControllerEditor::GetPresetIdentifier(plugin));
    }
    YPresetBatchControllerPresets(const YPresetBatchControllerPresets&) = delete;
    YPresetBatchControllerPresets& operator=(const YPresetBatchControllerPresets&) = delete;

    // Saving is refused, so this owner can only load.
    bool SavePreset(YXmlItem&, int, YControl*, bool) { return false; }
    bool LoadPreset(YXmlItem& preset, YControl*)
    {
        YXMLStoreContext context{false, &preset};
        Plugin.StoreControllers(context);
        return true;
    }

    YPresetManagerT<YPresetBatchControllerPresets> Manager;

private:
    YAudioEffectPluginToAudioPluginAdapter& Plugin;
};

void YPresetBatchProgress::Begin(const YString&, double range)
{
    // A range of zero or less becomes 1, so SetProgress never divides by zero.
    Range = range > 0.0 ? range : 1.0;
}

void YPresetBatchProgress::SetProgress(double position)
{
    // The bar spans 0 to the preset count. Example: preset 2, range 40, position 10 puts the bar
    // at 2 + 10/40 = 2.25.
    Window.SetProgress(0, double(Preset) + position / Range);
}

YPresetGainBatch::YPresetGainBatch(YAudioEffectPluginToAudioPluginAdapter& plugin, YControl* owner)
    : Plugin(plugin), Owner(owner)
{
    // The default measurer takes 40 steps of 100 ms, about 4 s, which covers the automatic gain's
    // 3 s window. It then has the plug-in compute the corrected output gain.
    Measure = [this](YPresetBatchProgress& progress)
    {
        // The host keeps processing with the automatic gain on while the main thread waits.
        progress.Begin(YString(), MeasurementSteps);
        for (int step = 1; step <= MeasurementSteps; ++step)
        {
            // Each step moves the bar by 1/40 of this preset's unit.
            progress.SetProgress(step);
            std::this_thread::sleep_for(std::chrono::milliseconds(PresetBatchStepMilliseconds));
        }
        Plugin.ComputeOptimalOutputGain();
    };
}

YPresetGainBatch::~YPresetGainBatch() = default;

bool YPresetGainBatch::IsPredefinedController(int i, bool enabled, int number)
{
    // A disabled controller, a position outside 0..7, and number 1 are never predefined. Example:
    // at position 1, numbers 74 and 11 are defaults, and 20 is predefined.
    if (!enabled || i < 0 || i >= DefaultControllerPositions || number == 1)
        return false;
    return number != DefaultControllerNumbers[0][i] && number != DefaultControllerNumbers[1][i];
}

int YPresetGainBatch::Run()
{
    int written = 0;
    // Cleared so that each Run names only the presets of its own run.
    Report.Clear();
    try
    {
        // The wait cursor ends when this scope ends, before the error box or the report appears.
        YWaitCursor wait;
        EnableAutomaticGain();
        try
        {
            written = ProcessPresets();
        }
        catch (...)
        {
            RestoreAutomaticGain();
            throw;
        }
        RestoreAutomaticGain();
    }
    catch (const YException& failure)
    {
        ShowErrorDialog(failure.GetMessage(), Owner, YString());
        return 0;
    }
    // The report is shown only after a complete run.
    ShowReport();
    return written;
}

int YPresetGainBatch::ProcessPresets()
{
    YPresetManagerT<YAudioEffectPluginToAudioPluginAdapter>& manager = Plugin.PresetManager;
    manager.LoadXML();
    if (manager.IsFileUnreadable())
        manager.SaveXML(); // throws the file's own error and writes nothing

    // The presets by their paths: a load may read the file again and rebuild the tree.
    std::vector<std::unique_ptr<YPresetBatchEntry>> entries;
    {
        YPresetList list;
        YPresetManagerBase::CollectPresets(manager.GetPresetTree(), list, true);
        for (YXmlItem* preset : list)
        {
            entries.push_back(std::make_unique<YPresetBatchEntry>());
            entries.back()->Path = YPresetManagerBase::GetPresetPath(*preset);
        }
    }
    const int count = int(entries.size());
    // With no presets, no progress window appears and nothing is written; the empty report then
    // shows nothing.
    if (count == 0)
        return 0;

    YString title = YTranslateMessage("Processing presets");
    YContent description;
    description.Edit().SetText(title);
    YProgressWindow window(description, Owner, true, 1, title, 0.0, double(count), 0.0);
    window.ShowModeless();
    YPresetBatchProgress progress(window);

    for (int i = 0; i < count; ++i)
    {
        YPresetBatchEntry& entry = *entries[size_t(i)];
        progress.SetPreset(i);
        // The bar is set to the start of this preset's unit, and the measurement moves it within
        // that unit.
        window.SetProgress(0, double(i));

        // Load the preset and make it the current one.
        YXmlItem* preset = YPresetManagerBase::FindPreset(manager.GetPresetTree(), entry.Path);
        // A missing path stops the whole run before anything is saved.
        if (preset == nullptr)
            YThrowTranslated("Preset hasn't been found.");
        const YString name = preset->GetAttributeWithDefault("name", YString());
        if (!manager.LoadPreset(*preset, Owner))
            ThrowPresetBatchFailure("The preset \"{0}\" could not be loaded.", name);
        manager.MakeCurrentPreset(entry.Path, name);

        // Tidy the settings, measure and correct the output gain.
        TidyMultiParameters();
        TidyModulators();
        CheckControllers(name);
        // SetMeasurer can replace this measurement, for example with the toolbar's
        // PresetBatchMeasurer.
        Measure(progress);

        // Store the settings into a copy of the preset, its name capitalised.
        preset = YPresetManagerBase::FindPreset(manager.GetPresetTree(), entry.Path);
        if (preset == nullptr)
            YThrowTranslated("Preset hasn't been found.");
        for (const YAttribute* attribute : preset->GetAttributes())
            if (!attribute->Name.EqualsNoCase("compressed"))
                entry.Replacement.SetAttribute(attribute->Name, attribute->Value);
        if (!manager.StorePreset(entry.Replacement, count, Owner, true))
            ThrowPresetBatchFailure("The preset \"{0}\" could not be stored.", name);
        // The name is capitalised only when the stored copy has one.
        if (entry.Replacement.HasAttribute("name"))
            entry.Replacement.SetAttribute("name", entry.Replacement.GetAttribute().Capitalize());
    }
    window.SetProgress(0, double(count));

    // One save of the whole file: the old file stays whole when it fails.
    YString currentPath;
    manager.ChangePresets(
        [&](YXmlItem& root)
        {
            // Every preset is found before any changes, as a capitalised name may match another's.
            std::vector<YXmlItem*> targets;
            for (const auto& entry : entries)
            {
                YXmlItem* target = YPresetManagerBase::FindPreset(root, entry->Path);
                if (target == nullptr)
                    YThrowTranslated("Preset hasn't been found.");
                targets.push_back(target);
            }
            for (size_t i = 0; i < targets.size(); ++i)
                targets[i]->Assign(entries[i]->Replacement);
            // After the save, the last preset processed becomes the current one. It is found by
            // its path in the new tree, and its name comes from the capitalised copy.
            currentPath = YPresetManagerBase::GetPresetPath(*targets.back());
            return true;
        });
    manager.MakeCurrentPreset(currentPath, entries.back()->Replacement.GetAttributeWithDefault("name", YString()));
    return count;
}

void YPresetGainBatch::TidyMultiParameters()
{
    for (int i = 0; i < YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount; ++i)
    {
        YMultiParameter& multi = Plugin.GetMultiParameter(i);
        // Multiparameters without a name are skipped entirely.
        if (multi.Name.IsEmpty())
            continue;
        // The value its mode applies (the resting position of a switch or trigger, else the
        // knob's value) reaches the targets now, with no glide left to run.
        const int32_t mode = YLoadValue(multi.Mode);
        const double value = mode == MultiParameterSwitch || mode == MultiParameterTrigger
                                 ? multi.Position
                                 : YLoadValue(multi.Value.AsFloat.Value);
        {
            // The three writes happen inside one processing guard.
            YAudioPlugin::ProcessingGuard processing(Plugin);
            multi.CurrentValue = value;
            multi.ApplyValue(false);
            multi.Value.AppliedValue = value;
        }
        multi.Name = multi.Name.Capitalize();
        {
            // The helper requires the owner's lock, so MultiParameterLock is held while links are
            // removed. SyncLinkDefinitions runs after the lock is released.
            YLockGuard hold(MultiParameterLock);
            RemoveDisabledPresetBatchLinks(multi);
        }
        multi.SyncLinkDefinitions();
    }
}

void YPresetGainBatch::TidyModulators()
{
    YModulatorSet* modulators = Plugin.GetModulators();
    // A plug-in without modulators has nothing to tidy.
    if (modulators == nullptr)
        return;
    for (int i = 0; i < modulators->GetCount(); ++i)
    {
        // The lock is taken and released once for each modulator.
        YLockGuard hold(LFOLock());
        RemoveDisabledPresetBatchLinks((*modulators)[i]);
    }
}

void YPresetGainBatch::CheckControllers(const YString& presetName)
{
    // With note controllers on, the controllers stay as they are and nothing is reported.
    if (Plugin.NoteControllersEnabled)
        return;
    if (!Plugin.ControllersEnabled)
    {
        ResetControllers();
        return;
    }
    // Each controller that is not predefined calls ResetControllers before the next one is
    // checked. The first predefined controller adds the name and ends the check. Example:
    // controller 0 holds 11 and controller 1 holds 20, so there is one reset and then a report
    // entry.
    for (int i = 0; i < YAudioEffectPluginToAudioPluginAdapter::ControllerCount; ++i)
    {
        YController& controller = Plugin.GetController(i);
        if (IsPredefinedController(i, YLoadValue(controller.Enabled.AsSwitch.Value), controller.Controller))
        {
            // The names are joined by ", ".
            if (!Report.IsEmpty())
                Report += ", ";
            Report += presetName;
            return;
        }
        ResetControllers();
    }
}

void YPresetGainBatch::ResetControllers()
{
    // Made at the first reset and kept for the batch's life, so its manager is attached only once.
    if (ControllerPresets == nullptr)
        ControllerPresets = std::make_unique<YPresetBatchControllerPresets>(Plugin);
    YPresetManagerT<YPresetBatchControllerPresets>& manager = ControllerPresets->Manager;
    manager.LoadXML();
    YPresetList list;
    YPresetManagerBase::CollectPresets(manager.GetPresetTree(), list, true);
    // With no MIDI settings presets, the controllers are left unchanged.
    if (list.GetCount() == 0)
        return;
    YXmlItem& first = *list[0];
    if (!manager.LoadPreset(first, Owner))
        ThrowPresetBatchFailure("The MIDI settings preset \"{0}\" could not be loaded.",
                                first.GetAttributeWithDefault("name", YString()));
}

void YPresetGainBatch::ShowReport()
{
    if (Report.IsEmpty())
        return;
    // The report goes onto the clipboard even when no message viewer exists.
    YClipboardStore::SetClipboardText(Report);
    YWindows* windows = YWindows::Get();
    if (windows != nullptr && windows->MessageViewer)
        windows->MessageViewer(YTranslateMessage("Following presets had predefined MIDI:\n") + Report, Owner,
                               YString());
}

void YPresetGainBatch::EnableAutomaticGain()
{
    {
        // The settings change inside the setup guard, and processing is initialised again after
        // the guard ends.
        YAudioPlugin::SetupGuard setup(Plugin);
        Plugin.SetAutomaticGainEnabled(true);
        Plugin.SetAutomaticGainWindow(MeasurementWindow);
    }
    Plugin.InitProcessing();
}

void YPresetGainBatch::RestoreAutomaticGain()
{
    // A plug-in with input channels keeps the automatic gain on; only one without inputs switches
    // it off and is initialised again.
    if (Plugin.GetInputChannelNames().GetCount() > 0)
        return;
    {
        YAudioPlugin::SetupGuard setup(Plugin);
        Plugin.SetAutomaticGainEnabled(false);
    }
    Plugin.InitProcessing();
    Plugin.SetReinitialized(true);
}
