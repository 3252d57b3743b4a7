/*
 * Turns the four synchronisation records into a rate and phase for a modulator, and stores them.
 * InitParameters binds the owner's records and sets them up. ComputeLength must run after any
 * change of length or type, because ComputePhase reads only the cached Length. StoreOrLoad writes
 * compact attributes, leaving out an off switch, a straight type and the default phase; on loading
 * it clamps every value and recomputes Length. The panel comes from a process-wide registered
 * maker, and its changes return through OnPanelChange, which recomputes Length and relays them
 * through ChangeEvent.
 */
#include "plugin/sync/YAudioPluginHostSync.h"

#include "foundation/core/YException.h"
#include "plugin/interface/YPluginParameter.h"
#include "streams/xml/YXMLStoreContext.h"

#include <algorithm>
#include <cmath>

// Index i is 2^(i-7) cycles per whole note: "128" (index 0) is 1/128, "1" (index 7) is 1, and "1 /
// 4" (index 9) is 4.
const char* const YAudioPluginHostSync::LengthNames[LengthCount] = {
    "128", "64", "32", "16", "8", "4", "2", "1", "1 / 2", "1 / 4", "1 / 8", "1 / 16", "1 / 32", "1 / 64", "1 / 128"};

const char* const YAudioPluginHostSync::TypeNames[TypeCount] = {"Straight", "Triplets", "Dotted", "Tuplets"};

namespace
{

// "Length" is stored as the index less this, so "1" is 0 and "1 / 4" is 2.
constexpr int StoredLengthOffset = 7;

// The multipliers of the note types. "Dotted" has always run 4/3 times as fast as straight
// notes; stored sessions rely on it.
constexpr double TypeMultipliers[YAudioPluginHostSync::TypeCount] = {1.0, 1.5, 1.3333333333333333, 1.25};

// One maker for the whole process, shared by every instance; it is null until SetPanelMaker.
YAudioPluginHostSync::PanelMaker RegisteredHostSyncPanelMaker = nullptr;

// The host's threads set the records without a lock: they are read whole.
int EnumIndex(const YPluginParameter* record, int fallback, int count)
{
    // Without a record the fallback is used; any index is held in 0..count-1.
    const int index = record != nullptr ? YLoadValue(record->AsEnum.Value) : fallback;
    return std::clamp(index, 0, count - 1);
}

} // namespace

YAudioPluginHostSync::YAudioPluginHostSync() = default;

YAudioPluginHostSync::~YAudioPluginHostSync() = default;

double YAudioPluginHostSync::GetLengthFactor(int index)
{
    // Example: index 9 gives 2^2 = 4 cycles per whole note, and -3 clamps to 0 and gives 1/128.
    return std::exp2(std::clamp(index, 0, LengthCount - 1) - StoredLengthOffset);
}

double YAudioPluginHostSync::GetTypeMultiplier(int index)
{
    return TypeMultipliers[std::clamp(index, 0, TypeCount - 1)];
}

void YAudioPluginHostSync::InitParameters(YPluginParameter* enabled, YPluginParameter* length, YPluginParameter* type,
                                          YPluginParameter* phase, const YString& suffix)
{
    EnabledParameter = enabled;
    LengthParameter = length;
    TypeParameter = type;
    PhaseParameter = phase;
    if (enabled != nullptr)
    {
        enabled->InitGroup(YTranslateMessage("Synchronization"),
                           YTranslateMessage("<name>Synchronization panel</name> contains parameters for to-host "
                                             "synchronization."),
                           false, YString("sync") + suffix, &Enabled);
        enabled->Layout[0] = enabled->Layout[1] = enabled->Layout[2] = 3;
    }
    if (length != nullptr)
        length->InitEnum(YTranslateMessage("Length"), YString("synclength__") + suffix,
                         YTranslateMessage("<name>Length</name> defines note length, therefore speed."), LengthNames,
                         LengthCount, DefaultLengthIndex, nullptr, nullptr);
    if (type != nullptr)
        type->InitEnum(YTranslateMessage("Type"), YString("synctype") + suffix,
                       YTranslateMessage("<name>Type</name> defines note type, such as straight notes or triplets."),
                       TypeNames, TypeCount, 0, nullptr, nullptr);
    if (phase != nullptr)
        phase->InitFloat(YTranslateMessage("Phase"), YString("syncphase") + suffix,
                         YTranslateMessage("<name>Phase</name> defines phase offset of the to-host synchronization."),
                         YString(), &ValueTextDegrees, 0, 1, DefaultPhase);
}

void YAudioPluginHostSync::ComputeLength()
{
    // With no records the defaults give "1 / 4" straight, 4 × 1 = 4; "1 / 8" triplets give 8 × 1.5
    // = 12.
    Length = GetLengthFactor(EnumIndex(LengthParameter, DefaultLengthIndex, LengthCount)) *
             GetTypeMultiplier(EnumIndex(TypeParameter, 0, TypeCount));
}

void YAudioPluginHostSync::SetPanelMaker(PanelMaker maker)
{
    RegisteredHostSyncPanelMaker = maker;
}

void YAudioPluginHostSync::CreatePanel(YControl* panel, bool withEnableButton)
{
    if (panel != nullptr && RegisteredHostSyncPanelMaker != nullptr)
        RegisteredHostSyncPanelMaker(*this, panel, withEnableButton);
}

void YAudioPluginHostSync::OnPanelChange(YOnNotifyParams* params)
{
    ComputeLength();
    YOnNotifyParams relayed;
    // A null params relays a default-constructed YOnNotifyParams, so handlers always receive one.
    if (params != nullptr)
        relayed = *params;
    ChangeEvent.Execute(relayed);
}

double YAudioPluginHostSync::GetPhaseOffset()
{
    return PhaseParameter != nullptr ? YLoadValue(PhaseParameter->AsFloat.Value) : 0;
}

void YAudioPluginHostSync::ComputePhase(double tempo, double position, double& phase, double& rate, double sampleRate)
{
    // The negated comparisons also reject a NaN tempo and a zero or NaN sample rate; rate and
    // phase then keep their old values.
    if (!Enabled || !(tempo >= 0) || !(sampleRate > 0))
        return;
    // Beats per minute / 60 are quarter notes per second; a whole note has four.
    rate = tempo / (sampleRate * 240) * Length;
    // Rate is already set here, so a negative or NaN position still updates rate and leaves phase
    // alone. Example: 120 bpm at 48000 Hz with Length 4 gives 120 / (48000 × 240) × 4 ≈ 4.17e-5
    // cycles per sample, two cycles a second.
    if (!(position >= 0))
        return;
    // Each quarter note is a quarter of a whole note: at Length 4 and position 3, phase is the
    // offset plus 3 cycles.
    phase = GetPhaseOffset() + position * Length * 0.25;
}

void YAudioPluginHostSync::StoreOrLoad(YXMLStoreContext& context)
{
    if (context.Element == nullptr)
        throw YException("No element was given for the host synchronisation.");
    YXmlItem& element = *context.Element;
    if (context.Storing)
    {
        // Off removes the attribute, and a missing attribute loads as off.
        if (Enabled)
            element.SetAttributeInt("Enabled", 1);
        else
            element.RemoveAttribute("Enabled");
        // Always written, as the index less 7: "1 / 4" stores 2.
        element.SetAttributeInt("Length",
                                EnumIndex(LengthParameter, DefaultLengthIndex, LengthCount) - StoredLengthOffset);
        const int type = EnumIndex(TypeParameter, 0, TypeCount);
        if (type != 0)
            element.SetAttributeInt("Type", type);
        else
            element.RemoveAttribute("Type");
        if (PhaseParameter != nullptr)
        {
            const double phase = YLoadValue(PhaseParameter->AsFloat.Value);
            // The attribute is left out at the default, and loading a missing one gives
            // DefaultPhase back.
            if (std::fabs(phase - DefaultPhase) < 1e-20)
                element.RemoveAttribute("Phase");
            else
                StoreDouble(element, "Phase", phase);
        }
        return;
    }
    const YAttribute* enabled = element.FindAttribute("Enabled");
    Enabled = enabled != nullptr && enabled->Value.ToInteger(10) != 0;
    if (LengthParameter != nullptr)
    {
        const YAttribute* length = element.FindAttribute("Length");
        // A missing Length reads as 0, which loads index 7 ("1"), not DefaultLengthIndex; stored
        // values outside -7..7 clamp to the ends.
        const int64_t stored = length != nullptr ? length->Value.ToInteger(10) : 0;
        YStoreValue(LengthParameter->AsEnum.Value,
                    static_cast<int32_t>(std::clamp<int64_t>(stored + StoredLengthOffset, 0, LengthCount - 1)));
    }
    if (TypeParameter != nullptr)
    {
        const YAttribute* type = element.FindAttribute("Type");
        const int64_t stored = type != nullptr ? type->Value.ToInteger(10) : 0;
        YStoreValue(TypeParameter->AsEnum.Value, static_cast<int32_t>(std::clamp<int64_t>(stored, 0, TypeCount - 1)));
    }
    if (PhaseParameter != nullptr)
    {
        const YAttribute* phase = element.FindAttribute("Phase");
        double value = phase != nullptr ? phase->Value.ToDouble() : DefaultPhase;
        if (!std::isfinite(value))
            value = DefaultPhase;
        // Non-finite text has already fallen back to the default; the value is then held in the
        // record's range, and AppliedValue gets the same value.
        value = std::max(PhaseParameter->AsFloat.Min, std::min(PhaseParameter->AsFloat.Max, value));
        YStoreValue(PhaseParameter->AsFloat.Value, value);
        PhaseParameter->AppliedValue = value;
    }
    // Length must follow the loaded records, since ComputePhase uses only the cached Length.
    ComputeLength();
}
