// The plug-in core's multiparameters, MIDI controller and note-controller assignments and the
// optional arpeggiator: their creation, host parameters, stepping per sub-block, MIDI input,
// settings, default controllers, randomisation and revalidation.
#include "core/YAudioEffectPluginToAudioPluginAdapter.h"

#include "foundation/core/YException.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/threads/YLockGuard.h"
#include "modulation/parameters/YParameterBaseCustom.h"
#include "modulation/parameters/YParameterValueTemplates.h"
#include "modulation/store/YModulationAttributes.h"
#include "modulation/targets/YModulationNames.h"
#include "streams/xml/YXMLStoreContext.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace
{
// Order keys of the host numbering.
constexpr int32_t MultiParameterLinkOrder = 3;
constexpr int32_t MultiParameterSpeedOrder = 80501;
constexpr int32_t MultiParameterMoreLinksOrder = 71;
constexpr int32_t ControllerOrder = 73;
constexpr int32_t ArpOrder = 0;

// The host parameter of a multiparameter's value: every change moves the targets at once.
class YMultiParameterValueAdapter : public YParameterFloatT<YParameterBaseCustom>
{
public:
    // The adapter keeps a reference, so the multiparameter must outlive it.
    explicit YMultiParameterValueAdapter(YMultiParameter& multi) : Multi(multi) {}

    // The base class stores the value first. The targets are then moved while the processing lock
    // is held, so the targets never change in the middle of a block.
    void SetParameter(int sub, bool fromProcessing, double value) override
    {
        YParameterFloatT<YParameterBaseCustom>::SetParameter(sub, fromProcessing, value);
        // The processing lock is recursive: a change inside a block holds it already.
        YAudioPlugin::ProcessingGuard processing(*Plugin);
        Multi.ApplyValue(false);
    }

    // The whole text, as the multiparameter shows it (a list target's names too).
    double ParseParameterValueName(int, const YString& text) override
    {
        double value = 0.0;
        // Text the multiparameter cannot read throws a YException that names both the text and the
        // multiparameter.
        if (!Multi.ReadValueText(text, value))
            throw YException(YStringFormatter(YTranslateMessage("\"{0}\" is not a value of {1}."))
                             << text << Multi.Value.Name);
        return value;
    }

private:
    YMultiParameter& Multi;
};

// The arpeggiator's switch: the arpeggiator remembers the state the host or the editor set.
class YArpEnabledAdapter : public YParameterBoolT<YParameterBaseCustom>
{
public:
    explicit YArpEnabledAdapter(YArp& arp) : Arp(arp) {}

    void SetParameter(int sub, bool fromProcessing, double value) override
    {
        YParameterBoolT<YParameterBaseCustom>::SetParameter(sub, fromProcessing, value);
        // The copy is refreshed from the switch value that the base call has just stored.
        Arp.EnabledCopy = YLoadValue(Arp.Enabled.AsSwitch.Value);
    }

private:
    YArp& Arp;
};

// For example, Numbered("Controller ", 3) gives "Controller 3".
YString Numbered(const char* text, int number)
{
    return YString(text) + YString::FromInteger(number);
}

void ReportOther(const char* name)
{
    ReportSystemException(MakeSystemExceptionText(name));
}
}

// ---- Creation and host parameters ----

void YAudioEffectPluginToAudioPluginAdapter::CreateMultiParametersAndControllers()
{
    for (int i = 0; i < MultiParameterCount; ++i)
    {
        // Each record gets a back pointer to this core and, for multiparameters, its position in
        // the array.
        MultiParameters[i] = std::make_unique<YMultiParameter>();
        MultiParameters[i]->Owner = this;
        MultiParameters[i]->Index = i;
    }
    for (int i = 0; i < ControllerCount; ++i)
    {
        Controllers[i] = std::make_unique<YController>();
        Controllers[i]->Owner = this;
        Controllers[i]->index = -1; // no target until one is chosen
    }
    for (int i = 0; i < NoteControllerCount; ++i)
    {
        NoteControllers[i] = std::make_unique<YNoteController>();
        NoteControllers[i]->Owner = this;
        // Note controllers also start without a target; ApplyNoteAssignments and
        // ReapplyKeyTracking skip any record whose index is negative.
        NoteControllers[i]->index = -1;
    }
}

void YAudioEffectPluginToAudioPluginAdapter::SetArp(std::unique_ptr<YArp> arp)
{
    if (arp)
    {
        // The arpeggiator shares this core's processing lock. Its presets are attached only when
        // nothing is attached yet, so an arpeggiator that arrives with its own presets keeps them.
        arp->ProcessingLock = &LendProcessingLock();
        if (arp->Presets.GetEditedObject() == nullptr)
            arp->Presets.Attach(arp.get(), PresetsName + "Arp");
    }
    ProcessingGuard processing(*this);
    // The assignment runs under the guard, so processing never sees a half-swapped arpeggiator.
    // Any previous arpeggiator is destroyed here, while the lock is still held.
    Arp = std::move(arp);
}

void YAudioEffectPluginToAudioPluginAdapter::InitMultiParameterPresets(YMultiParameter& multi)
{
    multi.Presets.Attach(&multi, PresetsName + "MultiParameter");
}

namespace
{
// A value adapter of the modulators' family over a definition of the modulation objects.
template <class Adapter>
Adapter* MakeAdapter(YAudioPlugin& plugin, YPluginParameter& definition, const YString& group, int32_t order)
{
    auto* adapter = new Adapter();
    adapter->SetUp(&plugin, &definition, group, order);
    // The adapter is marked Owned and registered with the plugin right away; the returned pointer
    // is only for the caller's convenience.
    adapter->Owned = true;
    plugin.AddAutomationAdapter(adapter);
    return adapter;
}

YAudioPlugin::AutomationAdapter* CreateAutomationAdapter(YAudioPlugin& plugin, YPluginParameter& definition,
                                                         const YString& group, int32_t order)
{
    // Any definition type other than these four gets no adapter, and nullptr is returned.
    switch (definition.Type)
    {
        case YPluginParameter::TypeFloat:
            return MakeAdapter<YParameterFloatT<YParameterBaseCustom>>(plugin, definition, group, order);
        case YPluginParameter::TypeInt:
            return MakeAdapter<YParameterIntT<YParameterBaseCustom>>(plugin, definition, group, order);
        case YPluginParameter::TypeEnum:
            return MakeAdapter<YParameterEnumT<YParameterBaseCustom>>(plugin, definition, group, order);
        case YPluginParameter::TypeSwitch:
            return MakeAdapter<YParameterBoolT<YParameterBaseCustom>>(plugin, definition, group, order);
        default: return nullptr;
    }
}

void NotRandomized(YPluginParameter& definition)
{
    // Only the randomised flag is cleared; every other flag bit stays as it was.
    definition.Flags &= ~YPluginParameter::FlagRandomized;
}

// The host names of the controllers' and the note controllers' settings ("Controller 3 Value"),
// record by record in the order of their definitions: the same in every instance, so they are
// made once and shared.
template <class Record>
std::vector<YString> MakeControllerNames(const char* prefix, int count,
                                         std::initializer_list<YPluginParameter Record::*> fields)
{
    const Record model;
    std::vector<YString> names;
    // One name is built for each record and field pair; for example, 4 records with 5 fields give
    // 20 names.
    names.reserve(size_t(count) * fields.size());
    for (int i = 0; i < count; ++i)
    {
        const YString numbered = Numbered(prefix, i + 1) + " ";
        for (YPluginParameter Record::*field : fields)
            names.push_back(numbered + (model.*field).Name);
    }
    return names;
}

// The order of these fields fixes both the order of the names and the order of registration, and
// both walks must follow the same list.
constexpr std::initializer_list<YPluginParameter YController::*> ControllerFields = {
    &YController::Enabled, &YController::Value, &YController::MaxValue, &YController::Range, &YController::Invert};
constexpr std::initializer_list<YPluginParameter YNoteController::*> NoteControllerFields = {
    &YNoteController::Enabled, &YNoteController::Value, &YNoteController::MaxValue};
}

void YAudioEffectPluginToAudioPluginAdapter::RegisterMultiParameterAutomation()
{
    for (int i = 0; i < MultiParameterCount; ++i)
    {
        YMultiParameter& multi = *MultiParameters[i];
        const YString group = Numbered("MultiParameter ", i + 1);
        // The first link is reached through multi[0]. The other three links have their settings in
        // the ParameterValues, ParameterMaxValues and ParameterRanges arrays.
        YMultiParameterParameter& first = multi[0];
        for (YPluginParameter* definition :
             {&multi.Value, &first.Value, &first.MaxValue, &first.Range, &multi.SwitchTime, &multi.Speed})
            NotRandomized(*definition);

        // The value: a host parameter named after the multiparameter, without group text.
        multi.Value.Name = group;
        // The value gets its own adapter rather than one from CreateAutomationAdapter. It is kept
        // in ValueAdapter, so CheckMultiParameterTransitions and RefreshMultiParameterControls can
        // report its changes to the host.
        auto* value = new YMultiParameterValueAdapter(multi);
        // The group text is empty so the host shows the bare name, for example "MultiParameter 2".
        value->SetUp(this, &multi.Value, YString(), multi.Value.OrderKey);
        value->Owned = true;
        multi.ValueAdapter = value;
        AddAutomationAdapter(value);

        for (YPluginParameter* definition : {&first.Value, &first.MaxValue, &first.Range, &multi.SwitchTime})
            CreateAutomationAdapter(*this, *definition, group, MultiParameterLinkOrder);
        CreateAutomationAdapter(*this, multi.Speed, group, MultiParameterSpeedOrder);
        // Each of the three further links registers its value, maximum and range under the same
        // group.
        for (int link = 0; link < 3; ++link)
            for (YPluginParameter* definition :
                 {&multi.ParameterValues[link], &multi.ParameterMaxValues[link], &multi.ParameterRanges[link]})
                CreateAutomationAdapter(*this, *definition, group, MultiParameterMoreLinksOrder);
    }
}

void YAudioEffectPluginToAudioPluginAdapter::RegisterControllerAutomation()
{
    // The names are built once, on the first call, and are shared by all instances; this relies on
    // the counts being the same in every instance.
    static const std::vector<YString> controllerNames =
        MakeControllerNames<YController>("Controller ", ControllerCount, ControllerFields);
    static const std::vector<YString> noteNames =
        MakeControllerNames<YNoteController>("Note controller ", NoteControllerCount, NoteControllerFields);
    // Name indexes advance in the same record-then-field order as MakeControllerNames. With 5
    // fields, field f of controller i takes name i * 5 + f.
    size_t name = 0;
    for (int i = 0; i < ControllerCount; ++i)
        for (YPluginParameter YController::*field : ControllerFields)
        {
            YPluginParameter& definition = (*Controllers[i]).*field;
            definition.Name = controllerNames[name++];
            CreateAutomationAdapter(*this, definition, "MIDI controllers", ControllerOrder);
        }
    name = 0;
    for (int i = 0; i < NoteControllerCount; ++i)
        for (YPluginParameter YNoteController::*field : NoteControllerFields)
        {
            YPluginParameter& definition = (*NoteControllers[i]).*field;
            definition.Name = noteNames[name++];
            CreateAutomationAdapter(*this, definition, "MIDI note controllers", ControllerOrder);
        }
}

void YAudioEffectPluginToAudioPluginAdapter::RegisterArpAutomation()
{
    // Without an arpeggiator no arpeggiator parameters are registered.
    if (!Arp)
        return;
    // The switch gets its own adapter so that every change also updates EnabledCopy.
    auto* enabled = new YArpEnabledAdapter(*Arp);
    enabled->SetUp(this, &Arp->Enabled, "Arpeggiator", ArpOrder);
    enabled->Owned = true;
    AddAutomationAdapter(enabled);
    for (YPluginParameter* definition :
         {&Arp->Steps, &Arp->Rate, &Arp->Octaves, &Arp->NoteLength, &Arp->Shuffle, &Arp->SequenceLength})
        CreateAutomationAdapter(*this, *definition, "Arpeggiator", ArpOrder);
}

// ---- Processing ----

void YAudioEffectPluginToAudioPluginAdapter::InitMultiParameterProcessing()
{
    // Held notes are counted from zero again, because processing starts afresh.
    NoteControllerHeldNotes = 0;
    for (auto& multi : MultiParameters)
    {
        multi->SampleRate = SampleRate;
        // CurrentValue starts at the stored value, so the first block does not glide from an old
        // value.
        multi->CurrentValue = YLoadValue(multi->Value.AsFloat.Value);
    }
    if (Arp)
        Arp->ResetProcessing();
}

bool YAudioEffectPluginToAudioPluginAdapter::CheckMultiParameterTransitions()
{
    // The values are taken before the transitions run, so the loop at the end can see which values
    // the block changed.
    double values[MultiParameterCount];
    for (int i = 0; i < MultiParameterCount; ++i)
        values[i] = YLoadValue(MultiParameters[i]->Value.AsFloat.Value);
    // A switch takes the side its target was moved to since the last block.
    for (auto& multi : MultiParameters)
        multi->FollowFirstTarget();
    // The first running motion of a multiparameter that is not learning ends the scan.
    bool moving = false;
    for (auto& multi : MultiParameters)
        if (multi->CheckTransition() && !multi->Learning)
        {
            moving = true;
            break;
        }
    // A value the block changed reaches the host as the multiparameter's.
    for (int i = 0; i < MultiParameterCount; ++i)
        if (YLoadValue(MultiParameters[i]->Value.AsFloat.Value) != values[i] && MultiParameters[i]->ValueAdapter)
            NoteParameterChange(MultiParameters[i]->ValueAdapter->FirstIndex);
    return moving;
}

void YAudioEffectPluginToAudioPluginAdapter::StepMultiParametersAndArp(int frames)
{
    // Every multiparameter is stepped by the sub-block length before the arpeggiator runs.
    for (auto& multi : MultiParameters)
        multi->Step(frames);
    if (Arp)
    {
        try
        {
            // Time information is passed only when NeedsTime is set; otherwise the arpeggiator
            // gets a null pointer.
            Arp->Process(frames, SampleRate, NeedsTime ? &CoreTimeInfo : nullptr, *this);
        }
        catch (const YException&)
        {
        }
        catch (...)
        {
            ReportOther("YArp::Process");
        }
    }
}

void YAudioEffectPluginToAudioPluginAdapter::RefreshMultiParameterControls()
{
    for (auto& multi : MultiParameters)
        if (multi->ValueChanged.exchange(false) && multi->ValueAdapter)
            multi->ValueAdapter->NotifyChange();
}

// ---- MIDI ----

void YAudioEffectPluginToAudioPluginAdapter::ApplyControllerAssignments(int channel, int controller, double value)
{
    if (!ControllersEnabled)
        return;
    for (auto& record : Controllers)
        if (record->Matches(channel, controller) && record->index >= 0)
            SetParameter(record->index, false, record->MapValue(value));
}

void YAudioEffectPluginToAudioPluginAdapter::ApplyNoteAssignments(YMIDINoteEvent* event)
{
    const int channel = event->Channel + 1;
    const bool on = event->Kind == YMIDINoteEvent::NoteOn;
    const int key = event->Key;
    if (ControllersEnabled)
        for (auto& record : Controllers)
        {
            // Numbers 130 and 131 are the velocity pseudo-controllers: 130 takes every note-on and
            // note-off, and 131 takes note-ons only.
            const bool velocity = record->Matches(channel, 130) || (on && record->Matches(channel, 131));
            if (velocity && record->index >= 0)
                SetParameter(record->index, false, record->MapValue(event->Value));
        }
    if (!NoteControllersEnabled)
        return;
    // The held count goes up on a note-on and down on any other kind of note event. It is only
    // counted while note controllers are enabled.
    NoteControllerHeldNotes += on ? 1 : -1;
    for (auto& note : NoteControllers)
    {
        if (!YLoadValue(note->Enabled.AsSwitch.Value) || !note->ListensTo(channel) || note->index < 0)
            continue;
        const double low = YLoadValue(note->Value.AsFloat.Value);
        const double high = YLoadValue(note->MaxValue.AsFloat.Value);
        switch (note->Mode)
        {
            case NoteControllerOnOff:
            case NoteControllerOnOffAllOctaves:
            {
                const bool matches =
                    note->Mode == NoteControllerOnOff ? key == note->Note : key % 12 == ((note->Note % 12) + 12) % 12;
                // A note-on sets the maximum and a note-off sets the minimum.
                if (matches)
                    SetParameter(note->index, false, on ? high : low);
                break;
            }
            case NoteControllerSwitch:
            case NoteControllerSwitchAllOctaves:
            {
                const bool matches =
                    note->Mode == NoteControllerSwitch ? key == note->Note : key % 12 == ((note->Note % 12) + 12) % 12;
                if (matches && on)
                    SetParameter(note->index, false, GetParameter(note->index) < 0.5 ? high : low);
                break;
            }
            default:
                // The remaining modes track the key on note-ons. The key is remembered so that
                // ReapplyKeyTracking can recompute the value after a pitch bend.
                if (on)
                {
                    SetParameter(note->index, false, note->KeyTrackingValue(key, PitchBend));
                    LastTrackedKey = key;
                }
                break;
        }
    }
}

void YAudioEffectPluginToAudioPluginAdapter::ReapplyKeyTracking(int channel)
{
    // Nothing is recomputed when no note is held or when no key has been tracked yet.
    if (!NoteControllersEnabled || NoteControllerHeldNotes <= 0 || LastTrackedKey < 0)
        return;
    for (auto& note : NoteControllers)
        if (YLoadValue(note->Enabled.AsSwitch.Value) && note->ListensTo(channel) && note->index >= 0 &&
            (note->Mode == NoteControllerLinear || note->Mode == NoteControllerLogarithmic))
            SetParameter(note->index, false, note->KeyTrackingValue(LastTrackedKey, PitchBend));
}

void YAudioEffectPluginToAudioPluginAdapter::ProcessNotePerform(YMIDINoteEvent* event, bool callNote)
{
    // While the arpeggiator runs, it takes the notes and plays the children itself.
    if (Arp && YLoadValue(Arp->Enabled.AsSwitch.Value))
    {
        // While the arpeggiator is on, the core still handles the note itself. The arpeggiator
        // then gets the same event, and the base ProcessNotePerform is skipped.
        ProcessNotePerformCore(event, callNote);
        Arp->ProcessNotePerformCore(event, callNote);
        return;
    }
    YAudioPlugin::ProcessNotePerform(event, callNote);
}

void YAudioEffectPluginToAudioPluginAdapter::ProcessSustainPerform(int32_t sampleOffset, int channel, bool down,
                                                                   double position)
{
    if (Arp && YLoadValue(Arp->Enabled.AsSwitch.Value))
    {
        // The children first get a pedal release. The arpeggiator then gets the real pedal state,
        // and finally the core's own sustain handling gets it too.
        ProcessChildrenSustain(sampleOffset, channel, false, position);
        Arp->ProcessSustain(sampleOffset, channel, down, position);
        ProcessSustain(sampleOffset, channel, down, position);
        return;
    }
    YAudioPlugin::ProcessSustainPerform(sampleOffset, channel, down, position);
}

// ---- Settings ----

void YAudioEffectPluginToAudioPluginAdapter::StoreControllerSettings(YXMLStoreContext& context, bool includeControllers)
{
    YXmlItem& element = *context.Element;
    if (includeControllers)
    {
        // Storing creates the element; loading only looks it up. A missing element is read as an
        // empty one.
        YXmlItem* child = context.Storing ? element.GetOrAddSubItem("Controllers") : element.FindSubItem("Controllers");
        YXmlItem empty("Controllers");
        YXMLStoreContext inner{context.Storing, child ? child : &empty};
        YModulationAttributes::StoreCurrentPresetInfo(ControllersPreset, inner);
        YController* records[ControllerCount];
        for (int i = 0; i < ControllerCount; ++i)
            records[i] = Controllers[i].get();
        YController::StoreList(inner, records, ControllerCount, "Controller", 0);
        YModulationAttributes::StoreSwitch(inner, "DoNotLoadFromPresets", DoNotLoadFromPresets, false);
    }
    // Note controllers are stored whether or not includeControllers is set.
    YXmlItem* notes =
        context.Storing ? element.GetOrAddSubItem("NoteControllers") : element.FindSubItem("NoteControllers");
    YXmlItem empty("NoteControllers");
    YXMLStoreContext inner{context.Storing, notes ? notes : &empty};
    YNoteController* records[NoteControllerCount];
    for (int i = 0; i < NoteControllerCount; ++i)
        records[i] = NoteControllers[i].get();
    YNoteController::StoreList(inner, records, NoteControllerCount, "NoteController", 0);
}

void YAudioEffectPluginToAudioPluginAdapter::StoreControllers(YXMLStoreContext& context)
{
    if (context.Storing)
    {
        StoreControllerSettings(context, true);
        return;
    }
    // Aside: copies of the live records take the element's settings.
    std::vector<std::unique_ptr<YController>> controllers;
    std::vector<std::unique_ptr<YNoteController>> notes;
    YController* controllerRecords[ControllerCount];
    YNoteController* noteRecords[NoteControllerCount];
    for (int i = 0; i < ControllerCount; ++i)
    {
        // Each copy starts from the live record's settings, so anything the element lacks keeps
        // its current value. The live records are not touched while the element is read.
        controllers.push_back(std::make_unique<YController>());
        controllers.back()->Owner = this;
        controllers.back()->CopySettings(*Controllers[i]);
        controllerRecords[i] = controllers.back().get();
    }
    for (int i = 0; i < NoteControllerCount; ++i)
    {
        notes.push_back(std::make_unique<YNoteController>());
        notes.back()->Owner = this;
        notes.back()->CopySettings(*NoteControllers[i]);
        noteRecords[i] = notes.back().get();
    }
    YXmlItem& element = *context.Element;
    YXmlItem emptyControllers("Controllers"), emptyNotes("NoteControllers");
    YXmlItem* found = element.FindSubItem("Controllers");
    // The loading context always has Storing set to false, because saving has already returned
    // above.
    YXMLStoreContext inner{false, found ? found : &emptyControllers};
    YModulationAttributes::StoreCurrentPresetInfo(ControllersPreset, inner);
    YController::StoreList(inner, controllerRecords, ControllerCount, "Controller", 0);
    YModulationAttributes::StoreSwitch(inner, "DoNotLoadFromPresets", DoNotLoadFromPresets, false);
    found = element.FindSubItem("NoteControllers");
    YXMLStoreContext notesContext{false, found ? found : &emptyNotes};
    YNoteController::StoreList(notesContext, noteRecords, NoteControllerCount, "NoteController", 0);
    // Then the exchange, each value stored whole.
    for (int i = 0; i < ControllerCount; ++i)
        Controllers[i]->SwapSettings(*controllers[size_t(i)]);
    for (int i = 0; i < NoteControllerCount; ++i)
        NoteControllers[i]->SwapSettings(*notes[size_t(i)]);
}

void YAudioEffectPluginToAudioPluginAdapter::StoreMultiParameterSettings(YXMLStoreContext& context)
{
    // The element is added when it is absent, even while loading.
    YXMLStoreContext inner{context.Storing, context.Element->GetOrAddSubItem("MultiParameters")};
    YMultiParameter* list[MultiParameterCount];
    for (int i = 0; i < MultiParameterCount; ++i)
        list[i] = MultiParameters[i].get();
    YMultiParameter::StoreList(inner, list, MultiParameterCount, "MultiParameter", 0);
    // After loading, CurrentValue is set to the loaded Value, so processing does not glide from
    // the old position.
    if (!context.Storing)
        for (auto& multi : MultiParameters)
            multi->CurrentValue = YLoadValue(multi->Value.AsFloat.Value);
}

void YAudioEffectPluginToAudioPluginAdapter::StoreArpSettings(YXMLStoreContext& context)
{
    if (!Arp)
        return;
    YXmlItem* child = context.Storing ? context.Element->GetOrAddSubItem("Arp") : context.Element->FindSubItem("Arp");
    // When the element is absent on load, the arpeggiator keeps its current settings.
    if (child == nullptr)
        return;
    YXMLStoreContext inner{context.Storing, child};
    Arp->Store(inner, true);
}

// ---- Active presets, randomisation, revalidation ----

void YAudioEffectPluginToAudioPluginAdapter::AssignDefaultControllers()
{
    // Defaults need active presets and at least one controller and one multiparameter.
    if (!ActivePresetsAvailable || ControllerCount < 1 || MultiParameterCount < 1)
        return;
    // The controller is bound to the multiparameter by name and given the range 0 to 1, then
    // enabled. A negative number leaves its controller number unchanged.
    auto assign = [&](YController& controller, int multi, int number)
    {
        controller.ParameterName = Numbered("MultiParameter ", multi + 1);
        controller.RebindParameter();
        YStoreValue(controller.Value.AsFloat.Value, 0.0);
        YStoreValue(controller.MaxValue.AsFloat.Value, 1.0);
        controller.FullRange = RangeInterval;
        if (number >= 0)
            controller.Controller = number;
        YStoreValue(controller.Enabled.AsSwitch.Value, true);
    };
    // The first controller keeps its own controller number and is bound to multiparameter 1, but
    // only while it is disabled.
    if (!YLoadValue(Controllers[0]->Enabled.AsSwitch.Value))
        assign(*Controllers[0], 0, -1);
    // The multiparameters that have targets take the controllers from the second one on, with
    // controller number j + 20. The first such multiparameter gets controller number 21 and the
    // next one 22.
    int j = 1;
    for (int i = 0; i < MultiParameterCount && j < ControllerCount; ++i)
    {
        if (!MultiParameters[i]->HasTargets())
            continue;
        if (!YLoadValue(Controllers[j]->Enabled.AsSwitch.Value))
            assign(*Controllers[j], i, j + 20);
        // j also advances past controllers that are already enabled, so existing assignments are
        // skipped rather than replaced.
        ++j;
    }
}

void YAudioEffectPluginToAudioPluginAdapter::RandomizeMultiParametersAndArp()
{
    {
        // The lock is held only while the multiparameters are reset, and not while the arpeggiator
        // loads a preset.
        YLockGuard guard(MultiParameterLock);
        for (auto& multi : MultiParameters)
            multi->Reset();
    }
    // The arpeggiator gets a random preset only while it is enabled.
    if (Arp && YLoadValue(Arp->Enabled.AsSwitch.Value))
        Arp->LoadRandomPreset(LendProcessingLock());
}

void YAudioEffectPluginToAudioPluginAdapter::RevalidateMultiParameterTargets()
{
    {
        // The targets are validated under the multiparameter lock. The controllers then rebind
        // their parameters outside that lock.
        YLockGuard guard(MultiParameterLock);
        for (auto& multi : MultiParameters)
            multi->ValidateTargets(*this);
    }
    for (auto& controller : Controllers)
        controller->RebindParameter();
    for (auto& note : NoteControllers)
        note->RebindParameter();
}

void YAudioEffectPluginToAudioPluginAdapter::DetachMultiParameterEditors()
{
    for (auto& multi : MultiParameters)
        multi->DetachEditor();
}
