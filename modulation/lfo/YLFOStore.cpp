// The modulator in the "settings" document: its attributes and children, its target list and the
// older single-target form.
#include "modulation/lfo/YLFO.h"

#include "foundation/math/YNumberLimits.h"
#include "foundation/threads/YLockGuard.h"
#include "modulation/targets/YModulationStore.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

namespace
{
constexpr double Log10Of20 = 1.3010299956639813;
constexpr double Log10Of20k = 4.301029995663981;

// Builds the context for the named child of the context's element, with the same direction as the
// parent. Because of GetOrAddSubItem, a load also creates an empty child when the document has
// none, so the reads below fall back to their defaults and need no null check.
YXMLStoreContext Child(const YXMLStoreContext& context, const char* name)
{
    return YXMLStoreContext{context.Storing, context.Element->GetOrAddSubItem(name)};
}
}

// One routine serves both directions: context.Storing decides whether each StoreModulation* call
// writes a member into an attribute or reads it back. With full false, the Enabled switch, the
// target list's preset information and the target list are left out, while every other setting is
// still written or read.
void YLFO::Store(YXMLStoreContext& context, bool full)
{
    YXmlItem& element = *context.Element;
    const bool storing = context.Storing;
    if (full)
        StoreModulationDefinition(element, storing, "Enabled", Enabled, 0);
    // Marks the current Enabled switch as applied. PrepareOnce in YModulatorSet compares the
    // switch with EnabledApplied, so after a load or a store it finds no switch waiting.
    YStoreValue(EnabledApplied, YLoadValue(Enabled.AsSwitch.Value));

    StoreModulationDefinition(element, storing, "Frequency", Frequency, 0.1);
    StoreModulationBool(element, storing, "RestoreWhenDisabled", RestoreWhenDisabled, false);
    StoreModulationInt(element, storing, "PhaseSyncGroup", PhaseSyncGroup, 0);
    StoreModulationEnum(element, storing, "Mode", Mode, LFOModeNames, ParseLFOMode);
    // SideChain is stored or read only while the owner processes more input channels than its main
    // inputs; otherwise a load leaves the member as it was.
    if (Owner && Owner->GetProcessingChannels().InputChannels > Owner->GetMainInputChannels())
        StoreModulationDefinition(element, storing, "SideChain", SideChain, 0);
    StoreModulationBool(element, storing, "AutomationR", AutomationR, false);
    StoreModulationBool(element, storing, "AutomationW", AutomationW, false);
    Presets.StoreCurrentPresetInfo(context);

    if (full)
    {
        // The target list's preset information lives in its own child, apart from the modulator's
        // preset information written at the element itself just above.
        YXMLStoreContext preset = Child(context, "ParameterListPreset");
        TargetPresets.StoreCurrentPresetInfo(preset);
        StoreTargets(context);
    }

    YMIDIResetProcessor::Store(Child(context, "MIDIReset"));

    YXMLStoreContext follower = Child(context, "Envelope");
    YXmlItem& f = *follower.Element;
    // This must follow the Mode read above. When a loaded "Envelope" child carries an "Enabled"
    // attribute, that attribute decides Mode instead: non-zero gives LFOModeEnvelope and zero
    // gives LFOModeNormal. A store never writes the attribute.
    if (!storing)
    {
        const YAttribute* older = f.FindAttribute("Enabled");
        if (older)
            Mode = older->Value.ToInteger() != 0 ? LFOModeEnvelope : LFOModeNormal;
    }
    StoreModulationDefinition(f, storing, "LFOModulation", Follower.LFOAmount, 0);
    StoreModulationDefinition(f, storing, "Attack", Follower.Attack, 0.01);
    StoreModulationDefinition(f, storing, "Release", Follower.Release, 0.1);
    StoreModulationDefinition(f, storing, "Hold", Follower.Hold, 0);
    StoreModulationDefinition(f, storing, "RMSLength", Follower.RMSLength, 0.01);
    StoreModulationBool(f, storing, "Project", Follower.Project, true);
    StoreModulationDefinition(f, storing, "PhaseShift", Follower.PhaseShift, 0.75);
    StoreModulationDefinition(f, storing, "IntervalSize", Follower.IntervalSize, 0.5);
    StoreModulationBool(f, storing, "Maximize", Follower.Maximize, false);
    StoreModulationEnum(f, storing, "FollowerMode", Follower.FollowerMode, LFOFollowerModeNames, ParseLFOFollowerMode);
    StoreModulationDefinition(f, storing, "LevelMin", Follower.LevelMin, -50);
    StoreModulationDefinition(f, storing, "LevelMax", Follower.LevelMax, 0);
    StoreModulationDefinition(f, storing, "Threshold", Follower.Threshold, 0.025);
    // The band-pass bounds are held as base-10 logarithms; their defaults are the constants named
    // at the top.
    StoreModulationDefinition(f, storing, "BandPassMin", Follower.BandPassMin, Log10Of20);
    StoreModulationDefinition(f, storing, "BandPassMax", Follower.BandPassMax, Log10Of20k);
    StoreModulationDefinition(f, storing, "BandPassQ", Follower.BandPassQ, 0.7071067811865476);
    Follower.StoreAdvanced(f, storing);

    YXMLStoreContext envelope = Child(context, "MIDIEnvelope");
    Envelope.ADSR.Store(envelope);
    StoreModulationEnum(*envelope.Element, storing, "ActionOn", Envelope.ActionOn, LFOEnvelopeActionNames,
                        ParseLFOEnvelopeAction);
    // A load without an "ActionOff" attribute sets EnvelopeStopSingle directly instead of reading;
    // a store always writes the attribute.
    if (!storing && envelope.Element->FindAttribute("ActionOff") == nullptr)
        Envelope.ActionOff = EnvelopeStopSingle;
    else
        StoreModulationEnum(*envelope.Element, storing, "ActionOff", Envelope.ActionOff, LFOEnvelopeActionNames,
                            ParseLFOEnvelopeAction);

    YXmlItem& audio = *Child(context, "AudioEnvelope").Element;
    StoreModulationDefinition(audio, storing, "LFOModulation", Envelope.LFOAmount, 0);
    // Envelope.Source is kept under the attribute name "Threshold"; a load without that attribute
    // selects EnvelopeSourceAudio.
    if (!storing && audio.FindAttribute("Threshold") == nullptr)
        Envelope.Source = EnvelopeSourceAudio;
    else
        StoreModulationEnum(audio, storing, "Threshold", Envelope.Source, LFOEnvelopeModeNames, ParseLFOEnvelopeMode);
    StoreModulationDefinition(audio, storing, "ThresholdOn", Envelope.ThresholdOn, 0.1778279410038923);
    StoreModulationDefinition(audio, storing, "ThresholdOff", Envelope.ThresholdOff, 0.05623413251903491);
    StoreModulationDefinition(audio, storing, "RMSLength", Envelope.RMSLength, 0.01);
    StoreModulationBool(audio, storing, "Project", Envelope.Project, true);
    StoreModulationDefinition(audio, storing, "PhaseShift", Envelope.PhaseShift, 0.75);
    StoreModulationDefinition(audio, storing, "IntervalSize", Envelope.IntervalSize, 0.5);

    YXmlItem& random = *Child(context, "Random").Element;
    StoreModulationDefinition(random, storing, "LFOModulation", RandomLFOAmount, 0);
    StoreModulationDefinition(random, storing, "Speed", RandomSpeed, 0);
    StoreModulationDefinition(random, storing, "Smoothness", RandomSmoothness, 1);
    StoreModulationEnum(random, storing, "Mode", RandomMode, LFORandomModeNames, ParseLFORandomMode);
    StoreModulationBool(random, storing, "SyncToLFO", SyncToLFO, false);
    StoreModulationBool(random, storing, "Project", RandomProject, true);
    StoreModulationDefinition(random, storing, "PhaseShift", RandomPhaseShift, 0.75);
    StoreModulationDefinition(random, storing, "IntervalSize", RandomIntervalSize, 0.5);

    YXmlItem& pitch = *Child(context, "Pitch").Element;
    StoreModulationDefinition(pitch, storing, "LFOModulation", Pitch.LFOAmount, 0);
    StoreModulationDefinition(pitch, storing, "ShiftOctaves", Pitch.ShiftOctaves, 0);
    StoreModulationDefinition(pitch, storing, "ShiftSemitones", Pitch.ShiftSemitones, 0);
    StoreModulationDefinition(pitch, storing, "ShiftCents", Pitch.ShiftCents, 0);
    StoreModulationDefinition(pitch, storing, "MinFrequency", Pitch.MinFrequency, Log10Of20);
    StoreModulationDefinition(pitch, storing, "MaxFrequency", Pitch.MaxFrequency, Log10Of20k);
    StoreModulationDefinition(pitch, storing, "MinFrequencyRec", Pitch.MinFrequencyRec, 1.6989700043360187);
    StoreModulationDefinition(pitch, storing, "MaxFrequencyRec", Pitch.MaxFrequencyRec, Log10Of20k);
    StoreModulationDefinition(pitch, storing, "Stabilization", Pitch.Stabilization, 0);
    StoreModulationDefinition(pitch, storing, "Speed", Pitch.Speed, 1);
    StoreModulationDefinition(pitch, storing, "Threshold", Pitch.Threshold, 0);
    StoreModulationDefinition(pitch, storing, "Accuracy", Pitch.Accuracy, 0.8);
    StoreModulationBool(pitch, storing, "AutoTuneEnable", Pitch.AutoTuneEnable, false);
    StoreModulationDefinition(pitch, storing, "AutoTuneSpeed", Pitch.AutoTuneSpeed, 0.5);
    StoreModulationDefinition(pitch, storing, "AutoTuneDepth", Pitch.AutoTuneDepth, 0.5);

    YXMLStoreContext signal = Child(context, "Signal");
    Signal.Store(signal);
    YXMLStoreContext sync = Child(context, "Sync");
    Sync.StoreOrLoad(sync);
    // Only after a load. The sync length is derived from the sync settings just read, so it must
    // follow StoreOrLoad. Learning ends, and the mode parts are rebuilt from the loaded Mode.
    if (!storing)
    {
        Sync.ComputeLength();
        Learning = false;
        MakeModeParts();
    }
}

// Writes or reads a single link: the shared link settings first, then its ValueBackup with -1 as
// default. A loaded backup is clamped into -1..1.
void YLFO::StoreTarget(YLFOParameter& link, YXMLStoreContext& context)
{
    StoreLinkSettings(link, context, Owner);
    StoreModulationDouble(*context.Element, context.Storing, "ValueBackup", link.ValueBackup, -1.0);
    // A normalised value, or below 0 for none.
    if (!context.Storing)
        link.ValueBackup = YClampNumber(link.ValueBackup, -1.0, 1.0, -1.0);
}

// Holds the link lock that Evaluate and TargetsWithin try on the audio thread, so a list is never
// evaluated half-changed. A store appends one "Parameter" child per link, in list order, and
// returns.
void YLFO::StoreTargets(YXMLStoreContext& context)
{
    YLockGuard guard(LFOLock());
    YXmlItem& element = *context.Element;
    if (context.Storing)
    {
        for (YLFOParameter* link : Parameters)
        {
            YXMLStoreContext child{true, element.AddSubItem("Parameter")};
            StoreTarget(*link, child);
        }
        return;
    }
    // A load first reduces the list to exactly one link, adding one when the list is empty. That
    // link stays in front as a placeholder while each "Parameter" child is appended behind it.
    if (GetCount() == 0)
        AddParameter();
    Truncate(1);
    bool any = false;
    // The count includes the placeholder, so at most MaxLinks children are read and the final list
    // never exceeds MaxLinks. With three children the count goes 1, 2, 3, 4, then back to 3.
    for (int i = 0; i < element.GetSubItemCount(); ++i)
    {
        YXmlItem* child = element.GetSubItemAt(i);
        // Child names are compared without case; children with other names are skipped.
        if (!child->GetName().EqualsNoCase("Parameter"))
            continue;
        // The first link is removed again below.
        if (GetCount() > MaxLinks)
            break;
        any = true;
        YXMLStoreContext loading{false, child};
        StoreTarget(AddParameter(), loading);
    }
    // With children read, link 0 takes link 1's settings and link 1 is deleted, so the read links
    // end up in document order from index 0. Without any "Parameter" child, the single link is
    // read from the modulator's element itself, which is the single-target form.
    if (any)
    {
        (*this)[0].CopyFrom((*this)[1]);
        DeleteParameter(1, false, true);
    }
    else
        StoreTarget((*this)[0], context);
    // Reached only by a load, once the list is final.
    InstallValueTexts();
}
