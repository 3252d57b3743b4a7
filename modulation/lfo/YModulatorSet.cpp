/*
 * Coordinates a plug-in's modulators as one group. The set owns up to MaxModulators YLFO objects.
 * Attach hands each its owner and index and makes its MIDI reset part a child of the plug-in, and
 * RegisterLFOAutomation gives every setting a host adapter. On the audio thread a block runs
 * PrepareOnce, then Evaluate per sub-block, with ReleaseLinks when Evaluate kept the link lock.
 * The main thread's ApplyPendingChanges finishes what the audio thread left, comparing a follower
 * snapshot that InitProcessing takes. The global LFOLock guards every link list: the audio thread
 * only tries it, other paths wait for it.
 */
#include "modulation/lfo/YModulatorSet.h"

#include "foundation/core/YException.h"
#include "foundation/core/YGuarded.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/threads/YLockGuard.h"
#include "modulation/parameters/YParameterADSRT.h"
#include "modulation/parameters/YParameterSignalGeneratorT.h"
#include "modulation/parameters/YParameterValueTemplates.h"
#include "modulation/targets/YModulationStore.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/interface/YPluginContext.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>

namespace
{
// The custom value adapter of a modulator's definition.
YParameterBaseCustom* CreateAutomationAdapter(YAudioPlugin& plugin, YPluginParameter& definition,
                                              const YString& groupText, int orderKey)
{
    // The adapter class follows the definition's type; any other type throws YException before
    // anything is allocated or registered. The plug-in receives the adapter through
    // AddAutomationAdapter, and the pointer is returned so a caller can keep it for later sends.
    YParameterBaseCustom* adapter;
    switch (definition.Type)
    {
        case YPluginParameter::TypeSwitch: adapter = new YParameterBoolT<YParameterBaseCustom>(); break;
        case YPluginParameter::TypeEnum: adapter = new YParameterEnumT<YParameterBaseCustom>(); break;
        case YPluginParameter::TypeInt: adapter = new YParameterIntT<YParameterBaseCustom>(); break;
        case YPluginParameter::TypeFloat: adapter = new YParameterFloatT<YParameterBaseCustom>(); break;
        default: throw YException("Invalid plugin parameter type.");
    }
    adapter->SetUp(&plugin, &definition, groupText, orderKey);
    // A modulator keeps its settings in the state only while it has a target.
    adapter->InEveryState = false;
    plugin.AddAutomationAdapter(adapter);
    return adapter;
}

// Does the same for a composite object such as the signal generator or the ADSR. The adapter gets
// the object, the slot of its editor pointer and A::SubCount, and is kept out of every state in
// the same way.
template <class A, class T>
A* CreateSpecialAdapter(YAudioPlugin& plugin, T& object, YControl** editor, const char* name, const YString& groupText,
                        int orderKey)
{
    A* adapter = new A();
    adapter->SetUp(&plugin, &object, editor, name, groupText, orderKey, A::SubCount);
    adapter->InEveryState = false;
    plugin.AddAutomationAdapter(adapter);
    return adapter;
}

// The follower's settings whose change re-prepares every modulator.
double FollowerSetting(YLFO& lfo, int i)
{
    // The array's order defines the index k of PreparedFollower, so it must hold exactly
    // FollowerSettingCount entries; i has to lie in 0..FollowerSettingCount-1.
    YLFOFollower& f = lfo.Follower;
    YPluginParameter* settings[YModulatorSet::FollowerSettingCount] = {
        &f.LFOAmount, &f.Attack,   &f.Release,  &f.Hold,        &f.RMSLength,   &f.PhaseShift, &f.IntervalSize,
        &f.Threshold, &f.LevelMin, &f.LevelMax, &f.BandPassMin, &f.BandPassMax, &f.BandPassQ};
    return YLoadValue(settings[i]->AsFloat.Value);
}
}

// Count is clamped to 0..MaxModulators, so 5 gives 2 and -1 gives 0. Slots at Count and above stay
// empty, which is why every loop stops at Count.
YModulatorSet::YModulatorSet(int count) : Count(count < 0 ? 0 : (count > MaxModulators ? MaxModulators : count))
{
    for (int i = 0; i < Count; ++i)
    {
        Modulators[i] = std::make_unique<YLFO>();
        Modulators[i]->Index = i;
    }
}

// RemoveAllHandlers runs first, while the modulators are still alive.
YModulatorSet::~YModulatorSet()
{
    RemoveAllHandlers();
}

// Plugin is needed by ApplyPendingChanges, randomisation and learning, which return early while it
// is null. The cast hands the plug-in the YMIDIResetProcessor base of each YLFO as its child.
void YModulatorSet::Attach(YAudioPlugin& plugin)
{
    Plugin = &plugin;
    for (int i = 0; i < Count; ++i)
    {
        Modulators[i]->Owner = &plugin;
        Modulators[i]->Index = i;
        plugin.AddChild(static_cast<YMIDIResetProcessor*>(Modulators[i].get()));
    }
}

// ---- Processing ----

void YModulatorSet::InitProcessing(double sampleRate, int maxFrames)
{
    // Rate and frame count are kept so that ApplyPendingChanges can repeat the set-up with the
    // same values. Prepared allows the follower comparison from now on.
    PreparedRate = sampleRate;
    PreparedFrames = maxFrames;
    Prepared = true;
    for (int i = 0; i < Count; ++i)
    {
        Modulators[i]->InitProcessing(sampleRate, maxFrames);
        // The snapshot is taken after each modulator's own set-up, so it records the settings that
        // modulator's detector was built with.
        for (int k = 0; k < FollowerSettingCount; ++k)
            PreparedFollower[i][k] = FollowerSetting(*Modulators[i], k);
    }
}

bool YModulatorSet::IsActive() const
{
    // The set's switch overrides every modulator; otherwise a single enabled modulator that is not
    // learning makes the set active.
    if (!Enabled)
        return false;
    for (int i = 0; i < Count; ++i)
        if (YLoadValue(Modulators[i]->Enabled.AsSwitch.Value) && !Modulators[i]->Learning)
            return true;
    return false;
}

bool YModulatorSet::ListensToInput() const
{
    // Only modes that read the input count here. This method does not consult the set's Enabled
    // switch.
    for (int i = 0; i < Count; ++i)
    {
        const YLFO& lfo = *Modulators[i];
        const int32_t mode = YLoadValue(lfo.Mode);
        if (YLoadValue(lfo.Enabled.AsSwitch.Value) && !lfo.Learning &&
            (mode == LFOModeEnvelope || mode == LFOModeMIDIEnvelope || mode == LFOModePitch))
            return true;
    }
    return false;
}

// Works on each modulator in this order. First, a switch its handler could not apply is applied
// now. Then targets are restored in the block where the modulator turns off: it was on in the last
// block, is off now, and RestoreWhenDisabled is set. Finally the state is remembered. Example: on,
// off, off over three blocks restores once, in the second block.
void YModulatorSet::PrepareOnce()
{
    if (!Enabled)
        return;
    for (int i = 0; i < Count; ++i)
    {
        YLFO& lfo = *Modulators[i];
        const bool on = YLoadValue(lfo.Enabled.AsSwitch.Value);
        // A switch its handler could not apply at once (the link lock was busy).
        if (on != YLoadValue(lfo.EnabledApplied) && lfo.EnabledEchoPending.load())
            lfo.ApplyEnabledChange();
        if (!on && lfo.EnabledLastBlock && lfo.RestoreWhenDisabled)
            lfo.RestoreTargets();
        lfo.EnabledLastBlock = on;
    }
}

void YModulatorSet::Evaluate(const YLFO::Block& block, bool keepLinks)
{
    if (!Enabled)
        return;
    // Each call consumes one queued phase-sync advance, so three queued advances are spread over
    // the next three sub-blocks.
    if (block.Context && block.Context->PhaseSyncAdvances > 0)
    {
        --block.Context->PhaseSyncAdvances;
        YLFO::AdvancePhaseSyncGroups(*block.Context);
    }
    // One try of the shared link lock for the sub-block (unless an earlier one kept it), held for
    // every evaluation. When it is busy, each evaluation goes without it as well.
    struct Release
    {
        // Held is true when a lock kept by an earlier call is reused, or when Lock(0) returns 0,
        // which means the lock was taken now.
        YModulatorSet& Set;
        bool Held;
        bool Keep;
        // Runs after every modulator has been evaluated. Without keepLinks, a held lock is
        // released and LinksKept is cleared. With keepLinks, the lock stays held and LinksKept is
        // set, so the next Evaluate skips the try. When the try failed, nothing changes.
        ~Release()
        {
            if (Held && !Keep)
            {
                Set.LinksKept = false;
                LFOLock().Unlock();
            }
            else if (Held)
                Set.LinksKept = true;
        }
    } release{*this, LinksKept || LFOLock().Lock(0) == 0, keepLinks};
    for (int i = 0; i < Count; ++i)
    {
        YLFO& lfo = *Modulators[i];
        // Held tells each modulator whether the links are locked for it.
        if (YLoadValue(lfo.Enabled.AsSwitch.Value) && !lfo.Learning)
            lfo.Advance(block, release.Held);
    }
}

// Does nothing unless an Evaluate with keepLinks left the lock held.
void YModulatorSet::ReleaseLinks()
{
    if (!LinksKept)
        return;
    LinksKept = false;
    LFOLock().Unlock();
}

// With the set switched off nothing is modulated, so any index list passes. A busy link lock gives
// false instead of waiting. Otherwise every enabled link of a running modulator that has a target
// index must appear among indices, found by a linear search. With count 0, any such link gives
// false, and the search stops at the first link outside the list.
bool YModulatorSet::TargetsWithin(const int32_t* indices, int count)
{
    if (!Enabled)
        return true;
    YLock& links = LFOLock();
    if (links.Lock(0) != 0)
        return false;
    bool within = true;
    for (int i = 0; i < Count && within; ++i)
    {
        YLFO& lfo = *Modulators[i];
        if (!YLoadValue(lfo.Enabled.AsSwitch.Value) || lfo.Learning)
            continue;
        for (int t = 0; t < lfo.GetCount() && within; ++t)
        {
            const YLFOParameter& link = lfo[t];
            if (link.ParameterEnabled && link.index >= 0)
                within = std::find(indices, indices + count, link.index) != indices + count;
        }
    }
    links.Unlock();
    return within;
}

// Without Plugin there is no processing guard to take, so nothing is done.
void YModulatorSet::ApplyPendingChanges()
{
    if (!Plugin)
        return;
    // What the audio thread left for the host.
    for (int i = 0; i < Count; ++i)
    {
        YLFO& lfo = *Modulators[i];
        // exchange clears each flag as it reads it, so each request from the audio thread causes
        // exactly one send.
        if (lfo.AutomatedValuePending.exchange(false) && lfo.AutomatedValueAdapter)
            lfo.AutomatedValueAdapter->SendAllAutomation();
        // The Enabled echo is sent only once the switch has been applied, that is when
        // EnabledApplied equals Enabled. Until then the flag stays set, and that set flag is what
        // lets PrepareOnce apply the switch later.
        if (YLoadValue(lfo.EnabledApplied) == YLoadValue(lfo.Enabled.AsSwitch.Value) &&
            lfo.EnabledEchoPending.exchange(false) && lfo.EnabledAdapter)
            lfo.EnabledAdapter->SendAllAutomation();
    }
    bool follower = false;
    // Before the first InitProcessing there is no snapshot to compare with. The comparison is
    // exact, so any change of a follower setting counts, and the search stops at the first change
    // found.
    for (int i = 0; i < Count && !follower && Prepared; ++i)
        for (int k = 0; k < FollowerSettingCount; ++k)
            if (FollowerSetting(*Modulators[i], k) != PreparedFollower[i][k])
                follower = true;
    bool pending = false;
    for (int i = 0; i < Count; ++i)
        pending = pending || Modulators[i]->Signal.RecomputePending.load() != 0 ||
                  Modulators[i]->Envelope.ComputePending.load();
    // When nothing waits, the processing guard is never taken.
    if (!follower && !pending)
        return;
    YAudioPlugin::ProcessingGuard guard(*Plugin);
    // A moved follower setting re-prepares every modulator with the last rate and frame count,
    // which also refreshes the snapshot.
    if (follower)
        InitProcessing(PreparedRate, PreparedFrames);
    for (int i = 0; i < Count; ++i)
    {
        Modulators[i]->Signal.ApplyPendingChanges();
        // exchange makes each request compute the ADSR once.
        if (Modulators[i]->Envelope.ComputePending.exchange(false))
            Modulators[i]->Envelope.ADSR.Compute();
    }
}

// ---- Host parameters ----

void YModulatorSet::RegisterLFOAutomation(YAudioPlugin& plugin)
{
    // Every modulator gets its adapters under the group "LFO 1", "LFO 2" and so on. The second
    // argument of value is the order key handed to SetUp. The lambda captures group and plugin by
    // reference and is used only inside this iteration.
    for (int m = 0; m < Count; ++m)
    {
        YLFO& lfo = *Modulators[m];
        const YString group = (YStringFormatter("LFO {0}") << (m + 1)).GetResult();
        auto value = [&](YPluginParameter& definition, int key) -> YParameterBaseCustom*
        { return CreateAutomationAdapter(plugin, definition, group, key); };

        YParameterBaseCustom* enabled = value(lfo.Enabled, 0);
        // The switch's reaction runs where the value is set, the audio thread included.
        enabled->SetDirectChange([](void* data) { static_cast<YModulatorSet*>(data)->OnEnabledChanged(nullptr); },
                                 this);
        // The Enabled and AutomatedValue adapters are kept so ApplyPendingChanges can send their
        // values to the host. The handler is given the set itself, and OnEnabledChanged re-applies
        // the switch of every modulator, not only the one that moved.
        lfo.EnabledAdapter = enabled;
        value(lfo[0].Value, 0);
        value(lfo[0].MaxValue, 3);
        value(lfo[0].Range, 0);
        // Three further links each get adapters for value, maximum and range, taken from
        // ParameterValues, ParameterMaxValues and ParameterRanges.
        for (int link = 0; link < 3; ++link)
        {
            value(lfo.ParameterValues[link], 71);
            value(lfo.ParameterMaxValues[link], 71);
            value(lfo.ParameterRanges[link], 71);
        }
        value(lfo.Frequency, 0);
        value(lfo.SyncLength, 75);
        value(lfo.SyncType, 75);
        value(lfo.SyncPhase, 75);
        using Base = YSignalGeneratorCustomBase;
        CreateSpecialAdapter<YParameterSignalGeneratorT<Base>>(plugin, lfo.Signal, &lfo.SignalEditor, "Shape", group,
                                                               5);
        CreateSpecialAdapter<YParameterSignalGeneratorStepSequencerT<Base>>(plugin, lfo.Signal, &lfo.SignalEditor,
                                                                            "Shape", group, 78);
        CreateSpecialAdapter<YParameterSignalGeneratorStepSequencerTypesT<Base>>(plugin, lfo.Signal, &lfo.SignalEditor,
                                                                                 "Shape", group, 78);
        CreateSpecialAdapter<YParameterSignalGeneratorTransformationsT<Base>>(plugin, lfo.Signal, &lfo.SignalEditor,
                                                                              "Shape", group, 78);
        value(lfo.SideChain, 61);
        lfo.AutomatedValueAdapter = value(lfo.AutomatedValue, 76);

        YLFOFollower& f = lfo.Follower;
        const std::pair<YPluginParameter*, int> follower[] = {
            {&f.LFOAmount, 10},  {&f.Attack, 5},       {&f.Release, 5},   {&f.Hold, 62},    {&f.RMSLength, 62},
            {&f.PhaseShift, 5},  {&f.IntervalSize, 5}, {&f.Threshold, 5}, {&f.LevelMin, 9}, {&f.LevelMax, 9},
            {&f.BandPassMin, 6}, {&f.BandPassMax, 6},  {&f.BandPassQ, 6}};
        for (const auto& [definition, key] : follower)
            value(*definition, key);

        YLFOEnvelope& e = lfo.Envelope;
        value(e.LFOAmount, 10);
        value(e.ThresholdOn, 5);
        value(e.ThresholdOff, 5);
        value(e.RMSLength, 5);
        value(e.PhaseShift, 5);
        value(e.IntervalSize, 5);
        // The ADSR adapter receives the envelope's ComputePending flag. A change through that
        // adapter then asks for a recomputation, which ApplyPendingChanges carries out on the main
        // thread.
        CreateSpecialAdapter<YParameterADSRT<YParameterSpecialBaseCustom<YADSR>>>(plugin, e.ADSR, &e.ADSREditor,
                                                                                  "Envelope", group, 5)
            ->ComputePending = &e.ComputePending;
        value(lfo.RandomLFOAmount, 10);
        value(lfo.RandomSpeed, 10);
        value(lfo.RandomSmoothness, 10);
        value(lfo.RandomPhaseShift, 10);
        value(lfo.RandomIntervalSize, 10);

        YLFOPitch& p = lfo.Pitch;
        const std::pair<YPluginParameter*, int> pitch[] = {
            {&p.LFOAmount, 50},     {&p.ShiftOctaves, 50}, {&p.ShiftSemitones, 50},  {&p.ShiftCents, 50},
            {&p.MinFrequency, 50},  {&p.MaxFrequency, 50}, {&p.MinFrequencyRec, 54}, {&p.MaxFrequencyRec, 54},
            {&p.Stabilization, 55}, {&p.Speed, 74},        {&p.Threshold, 51},       {&p.Accuracy, 51},
            {&p.AutoTuneSpeed, 50}, {&p.AutoTuneDepth, 50}};
        for (const auto& [definition, key] : pitch)
            value(*definition, key);
    }
}

// A change of any modulator's switch makes every modulator re-apply its own switch.
void YModulatorSet::OnEnabledChanged(YOnNotifyParams*)
{
    for (int i = 0; i < Count; ++i)
        Modulators[i]->ApplyEnabledChange();
}

// ---- State ----

void YModulatorSet::StoreLFOList(YXmlItem& element, bool storing, const char* prefix, int first)
{
    // Child names are the prefix plus i + first, so "LFO0" and "LFO1" for prefix "LFO" and first
    // 0. A store writes only a modulator that has targets (more than one link, or one enabled
    // link) and removes the child of any other. AddSubItem appends, so StoreLFO clears old
    // children first. A load reads the child when it exists and otherwise resets the modulator
    // with InitSettings.
    for (int i = 0; i < Count; ++i)
    {
        YLFO& lfo = *Modulators[i];
        const YString name = (YStringFormatter("{0}{1}") << prefix << (i + first)).GetResult();
        if (storing)
        {
            if (lfo.GetCount() > 1 || (lfo.GetCount() == 1 && lfo[0].ParameterEnabled))
            {
                YXMLStoreContext child{true, element.AddSubItem(name)};
                lfo.Store(child, true);
            }
            else
                element.RemoveSubItems(name);
            continue;
        }
        YXmlItem* child = element.FindSubItem(name);
        if (child)
        {
            YXMLStoreContext loading{false, child};
            lfo.Store(loading, true);
        }
        else
            lfo.InitSettings();
    }
}

// With no modulators, not even the "LFOs" child is made. Otherwise that child is created for a
// load as well. The set's switch is handled after the list and defaults to true.
void YModulatorSet::StoreLFO(YXmlItem& settings, bool storing)
{
    if (Count == 0)
        return;
    YXmlItem& element = *settings.GetOrAddSubItem("LFOs");
    // A store replaces what an earlier store into the same element left.
    if (storing)
        for (int i = 0; i < Count; ++i)
            element.RemoveSubItems((YStringFormatter("LFO{0}") << i).GetResult());
    StoreLFOList(element, storing, "LFO", 0);
    StoreModulationBool(element, storing, "Enabled", Enabled, true);
}

// ---- Randomisation ----

void YModulatorSet::GenerateRandomLFOSettings()
{
    // Bit 16 of the next random state chooses between randomising and switching every modulator
    // off.
    YGuarded("GenerateRandomLFOSettings", 0,
             [&]
             {
                 if ((YAudioPlugin::NextRandomState() >> 16) & 1)
                     RandomizeLFOs();
                 else
                     DisableAllLFOs();
                 return 0;
             });
}

// From the random state, n = r % min(Count, 4), and only modulators below index n are enabled and
// randomised. With two modulators, r = 7 gives n = 1, so the first is randomised and the second
// disabled; r = 8 gives n = 0, and both are disabled. The targets of modulators that were on get
// their values back first. EnabledApplied is set together with the switch, so PrepareOnce finds
// nothing pending.
void YModulatorSet::RandomizeLFOs()
{
    if (Count == 0 || !Plugin)
        return;
    YAudioPlugin::ProcessingGuard guard(*Plugin);
    const uint32_t r = YAudioPlugin::NextRandomState() >> 16;
    const int n = int(r % uint32_t(Count < 4 ? Count : 4));
    RestoreEnabledLFOTargets();
    for (int i = 0; i < Count; ++i)
    {
        YLFO& lfo = *Modulators[i];
        if (i < n)
        {
            YStoreValue(lfo.Enabled.AsSwitch.Value, true);
            YStoreValue(lfo.EnabledApplied, true);
            lfo.Randomize();
        }
        else
            lfo.Disable();
    }
    Plugin->SetReinitialized(true);
}

void YModulatorSet::DisableAllLFOs()
{
    if (!Plugin)
        return;
    YAudioPlugin::ProcessingGuard guard(*Plugin);
    for (int i = 0; i < Count; ++i)
        Modulators[i]->Disable();
}

void YModulatorSet::RestoreEnabledLFOTargets()
{
    if (!Plugin)
        return;
    YAudioPlugin::ProcessingGuard guard(*Plugin);
    for (int i = 0; i < Count; ++i)
        if (YLoadValue(Modulators[i]->Enabled.AsSwitch.Value))
            Modulators[i]->RestoreTargets();
}

// ---- Targets and editors ----

void YModulatorSet::ValidateTargets()
{
    for (int i = 0; i < Count; ++i)
        Modulators[i]->ValidateTargets();
}

// An index outside 0..Count-1 still gets "Mod" and i + 1, without touching a modulator.
YString YModulatorSet::GetCaption(int i) const
{
    if (i >= 0 && i < Count && Modulators[i]->Learning)
        return "REC";
    return (YStringFormatter("Mod {0}") << (i + 1)).GetResult();
}

void YModulatorSet::DetachEditors()
{
    for (int i = 0; i < Count; ++i)
        Modulators[i]->DetachEditor();
}

// Each learning modulator takes the target separately, holding LFOLock while its list changes. A
// link already on the index is reused, and when several match, the last in the list wins.
// Otherwise a new link starts with a middle value and maximum, no backup and no learned range. A
// modulator whose list is full ignores the value, while the others still learn it.
void YModulatorSet::CaptureLearnedParameter(int index, double value)
{
    if (!Plugin)
        return;
    for (int i = 0; i < Count; ++i)
    {
        YLFO& lfo = *Modulators[i];
        if (!lfo.Learning)
            continue;
        YLockGuard guard(LFOLock());
        YLFOParameter* link = nullptr;
        for (YLFOParameter* candidate : lfo.Parameters)
            if (candidate->index == index)
                link = candidate;
        if (link == nullptr)
        {
            // The first, inactive link takes the first target; later ones are appended.
            if (lfo.GetCount() == 1 && !lfo[0].ParameterEnabled && !lfo[0].Learned)
                link = &lfo[0];
            else if (lfo.GetCount() >= YLFO::MaxLinks)
                continue;
            else
                link = &lfo.AddParameter();
            link->SetParameter(index, *Plugin);
            link->ValueBackup = -1;
            YStoreValue(link->Value.AsFloat.Value, 0.5);
            YStoreValue(link->MaxValue.AsFloat.Value, 0.5);
            link->LearnedMin = link->LearnedMax = -1;
            link->Learned = false;
        }
        link->ParameterEnabled = true;
        link->Learn(value);
    }
}
