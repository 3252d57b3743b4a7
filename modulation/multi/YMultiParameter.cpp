/*
 * Drives several plug-in parameters from one value. Each link maps that value to its target,
 * either through the link's mapping or, in bank mode, through the link's table of bank values.
 * ApplyValue applies the value at once, while Step moves it over time: smoothed by Speed, or as a
 * switch or trigger position over SwitchTime. Both end in ApplyLocked under the global
 * MultiParameterLock. A block only tries that lock and leaves ApplyPending for the next step,
 * while other threads wait for it. Value texts are formatted and read through the first link, with
 * TextBusy stopping a loop back into the same object.
 */
#include "modulation/multi/YMultiParameter.h"

#include "foundation/core/YException.h"
#include "foundation/math/YNumberLimits.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/text/YUnitTexts.h"
#include "foundation/threads/YLockGuard.h"
#include "modulation/targets/YModulationNames.h"
#include "modulation/targets/YModulationRange.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "presets/managers/YPresetNamePrompt.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// A single lock for every multiparameter: each one's link list is read and changed only under it.
YLock MultiParameterLock;

namespace
{
// Clears a flag when the scope ends, also when an exception passes.
class YFlagScope
{
public:
    // Sets the flag on entry. A nested scope on the same flag would clear it when the inner scope
    // ends, which is why callers check the flag before opening one.
    explicit YFlagScope(bool& flag) : Flag(flag) { Flag = true; }
    ~YFlagScope() { Flag = false; }
    YFlagScope(const YFlagScope&) = delete;
    YFlagScope& operator=(const YFlagScope&) = delete;

private:
    bool& Flag;
};

// Holds MultiParameterLock when it could be taken at once.
class YTryLockScope
{
public:
    // Lock(0) returns 0 when the lock was taken; only then does the destructor unlock it.
    explicit YTryLockScope(YLock& lock) : Lock(lock), Held(lock.Lock(0) == 0) {}
    ~YTryLockScope()
    {
        if (Held)
            Lock.Unlock();
    }
    YTryLockScope(const YTryLockScope&) = delete;
    YTryLockScope& operator=(const YTryLockScope&) = delete;
    bool IsHeld() const { return Held; }

private:
    YLock& Lock;
    bool Held;
};

// Holds MultiParameterLock for a thread that reads the links outside a block: a thread that
// holds the plug-in's processing lock (a block) only tries it, any other waits for it.
class YReadLockScope
{
public:
    // Held is false only when a thread that holds the processing lock finds MultiParameterLock
    // busy; callers must then leave the links alone.
    explicit YReadLockScope(const YAudioPlugin* owner)
        : Held(MultiParameterLock.Lock(owner && owner->HoldsProcessingLock() ? 0 : YWaitForever) == 0)
    {
    }
    ~YReadLockScope()
    {
        if (Held)
            MultiParameterLock.Unlock();
    }
    YReadLockScope(const YReadLockScope&) = delete;
    YReadLockScope& operator=(const YReadLockScope&) = delete;
    bool IsHeld() const { return Held; }

private:
    bool Held;
};

// The bank value of a position p in 0..count-1.
double BankValue(const YMultiParameterParameter& link, double p, bool interpolate)
{
    // p is clamped into the table, and i is kept at BankCapacity - 2 at most, so i + 1 is always
    // valid. When interpolating, p = 1.25 gives 0.75 of Banks[1] plus 0.25 of Banks[2]. Otherwise
    // p is rounded half up, so 1.5 picks Banks[2] and 1.49 picks Banks[1].
    p = YClampNumber(p, 0.0, YMultiParameterParameter::BankCapacity - 1, 0.0);
    const int i = std::min(int(p), YMultiParameterParameter::BankCapacity - 2);
    const double f = p - i;
    if (interpolate)
        return link.Banks[i] * (1.0 - f) + link.Banks[i + 1] * f;
    const int n =
        std::min(int(std::floor(p)) + (p - std::floor(p) >= 0.5 ? 1 : 0), YMultiParameterParameter::BankCapacity - 1);
    return link.Banks[std::max(n, 0)];
}
}

// Order matters here. Reset runs while the list is still empty, so it touches no link; the first
// link is added afterwards, disabled and interpolating.
YMultiParameter::YMultiParameter()
{
    // The link value texts read the links under the lock every change of the list holds.
    LinkLock = &MultiParameterLock;
    InitDefinitions();
    Reset();
    YMultiParameterParameter& first = AddParameter();
    first.Interpolate = true;
    first.ParameterEnabled = false;
    Presets.SetCurrentPresetRecord(&CurrentPreset);
}

YMultiParameter::~YMultiParameter()
{
    // The editor's controls refer to this object.
    Editor.reset();
}

// ValueTextData lets the static ValueDefinitionText find this object. Speed and SwitchTime use a
// squared curve.
void YMultiParameter::InitDefinitions()
{
    Enabled.InitSwitch("Enabled", "Enabled", YString(), false);
    Value.InitFloat("Value", "Value", YString(), YString(), ValueDefinitionText, 0.0, 1.0, 0.5);
    Value.ValueTextData = this;
    Speed.InitFloat("Speed", "Speed", YString(), YString(), ValueTextMilliseconds, 0.0, 10.0, 0.2);
    Speed.Curve = YPluginParameter::CurveSquared;
    SwitchTime.InitFloat("Switch time", "Switch time", YString(), YString(), ValueTextMilliseconds, 0.0, 60.0, 1.0);
    SwitchTime.Curve = YPluginParameter::CurveSquared;
}

void YMultiParameter::Reset()
{
    // Values only: the definitions keep their names and ranges, which other threads read meanwhile.
    if (GetCount() > 1)
        Truncate(1);
    if (GetCount() > 0)
    {
        // The first link as a new one, disabled.
        YMultiParameterParameter fresh;
        // The first link is reset by copying a new link over it, so the same object stays in the
        // list.
        fresh.Interpolate = true;
        fresh.ValueBackup = -1.0;
        Parameters[0]->CopyFrom(fresh);
        Parameters[0]->ParameterEnabled = false;
    }
    // The link definitions follow the shortened list.
    SyncLinkDefinitions();
    YStoreValue(Enabled.AsSwitch.Value, false);
    CurrentValue = 0.5;
    YStoreValue(Value.AsFloat.Value, 0.5);
    YStoreValue(Value.AsFloat.Default, 0.5);
    YStoreValue(Value.AppliedValue, 0.5);
    YStoreValue(Speed.AsFloat.Value, 0.2);
    YStoreValue(SwitchTime.AsFloat.Value, 1.0);
    YStoreValue(Mode, int32_t(MultiParameterNormal));
    YStoreValue(ValueMode, int32_t(MultiParameterPercents));
    Learning = false;
    Moving = false;
    // The switch or trigger motion returns to rest at position 0, heading up.
    Position = 0.0;
    Direction = 1.0;
    YStoreValue(BankCount, int32_t(4));
    Name.Clear();
    Group.Clear();
    HelpText.Clear();
    GUISize = true;
    GUISameRow = false;
}

// A count outside MinBankCount..MaxBankCount is clamped, so a count above MaxBankCount becomes
// MaxBankCount.
void YMultiParameter::SetBankCount(int count)
{
    YStoreValue(BankCount, std::min(std::max(count, MinBankCount), MaxBankCount));
}

// A lone disabled link is the placeholder that the constructor and Reset leave, so it is not a
// target.
bool YMultiParameter::HasTargets() const
{
    return GetCount() > 1 || (GetCount() == 1 && Parameters[0]->ParameterEnabled);
}

// ---- Application ----

void YMultiParameter::ActualiseLinkValues()
{
    // The mirror reads the links, so it takes the lock that every change of the list holds.
    YLockGuard guard(MultiParameterLock);
    MirrorLinkDefinitions();
}

void YMultiParameter::ApplyValue(bool sendAutomation)
{
    // A call made while an application on this object is under way, or while learning, returns at
    // once.
    if (Learning || ApplyBusy)
        return;
    YFlagScope busy(ApplyBusy);
    double s;
    // In switch and trigger modes the source is the moving Position. In other modes it is
    // CurrentValue, which jumps to Value when it is within 1e-10 of it or when Speed is
    // practically zero.
    if (Mode == MultiParameterSwitch || Mode == MultiParameterTrigger)
        s = Position;
    else
    {
        const double value = YLoadValue(Value.AsFloat.Value);
        if (std::fabs(CurrentValue - value) < 1e-10 || std::fabs(YLoadValue(Speed.AsFloat.Value)) < 1e-20)
            CurrentValue = value;
        s = CurrentValue;
    }
    // There are three ways to the lock. If it is taken at once, the value is applied. If it is
    // busy on a thread inside a block, the value is left in ApplyPending for the next Step. If it
    // is busy on any other thread, that thread waits.
    if (MultiParameterLock.Lock(0) == 0)
    {
        struct Release
        {
            ~Release() { MultiParameterLock.Unlock(); }
        } release;
        ApplyLocked(s);
    }
    else if (Owner && Owner->HoldsProcessingLock())
    {
        // Another thread reads the links (a value text): a block never waits for it, the next
        // step applies the value.
        ApplyPending.store(true, std::memory_order_relaxed);
    }
    else
    {
        MultiParameterLock.Lock(YWaitForever);
        struct Release
        {
            ~Release() { MultiParameterLock.Unlock(); }
        } release;
        ApplyLocked(s);
    }
    // The host is told only after the lock has been released.
    if (sendAutomation && ValueAdapter)
        ValueAdapter->SendAllAutomation();
}

// The caller holds MultiParameterLock. In bank mode, s spreads over the banks: with BankCount 4, s
// = 0.5 gives p = 1.5, and each enabled link gets its bank value there. Otherwise the definitions
// are mirrored first, and s is mapped to -1..1 (0 to -1, 0.5 to 0, 1 to 1) for each enabled link's
// MapLink. Links whose index is below 0 are skipped.
void YMultiParameter::ApplyLocked(double s)
{
    if (Owner == nullptr)
        return;
    if (Mode == MultiParameterBanks)
    {
        const double p = s * (BankCount - 1);
        for (YMultiParameterParameter* link : Parameters)
            if (link->ParameterEnabled && link->index >= 0)
                Owner->SetParameter(link->index, false, BankValue(*link, p, link->Interpolate));
        return;
    }
    MirrorLinkDefinitions();
    for (int i = 0; i < Parameters.GetCount(); ++i)
    {
        YMultiParameterParameter& link = *Parameters[i];
        if (link.ParameterEnabled && link.index >= 0)
            Owner->SetParameter(link.index, false, MapLink(i, 2.0 * s - 1.0));
    }
}

// A first press starts moving toward the far end: from Position 0.3 it heads up, from 0.7 it heads
// down. While moving, a switch reverses, and a trigger on its way back turns up again. Value shows
// 1 only for a switch heading up, so a trigger's Value always returns to 0.
void YMultiParameter::Press()
{
    if (!Moving)
    {
        Moving = true;
        Direction = Position < 0.5 ? 1.0 : -1.0;
    }
    else if (Mode == MultiParameterSwitch)
        Direction = -Direction;
    else if (Mode == MultiParameterTrigger && Direction < 0.0)
        Direction = 1.0;
    YStoreValue(Value.AsFloat.Value, Mode == MultiParameterSwitch && Direction > 0.0 ? 1.0 : 0.0);
}

// Reacts to a Value set from outside. up is the side a switch is at or heading to, and is never
// true for a trigger. A Value on the other side of 0.5 presses. A switch at rest at 0 with Value 1
// starts up; a trigger presses whenever Value is 0.5 or more, and Press puts Value back to 0.
// Returns whether a motion is running.
bool YMultiParameter::CheckTransition()
{
    if (Mode != MultiParameterSwitch && Mode != MultiParameterTrigger)
        return false;
    const bool up = Mode == MultiParameterSwitch && (Moving ? Direction > 0.0 : Position >= 0.5);
    const bool low = YLoadValue(Value.AsFloat.Value) < 0.5;
    if (up == low)
        Press();
    return Moving;
}

// Lets a resting switch follow its first target when that target is set elsewhere. If the target
// already shows the opposite end's value, within 1e-6, the switch jumps there without moving.
// Example: at rest at 0, a target reading MapLink(0, 1) sets Position and Value to 1. Ends that
// map to the same value tell nothing and are skipped, and a busy lock also skips.
bool YMultiParameter::FollowFirstTarget()
{
    if (Learning || Moving || Owner == nullptr || YLoadValue(Mode) != MultiParameterSwitch)
        return false;
    YTryLockScope lock(MultiParameterLock);
    if (!lock.IsHeld() || GetCount() == 0)
        return false;
    const YMultiParameterParameter& link = *Parameters[0];
    if (!link.ParameterEnabled || link.index < 0)
        return false;
    const double off = MapLink(0, -1.0), on = MapLink(0, 1.0);
    if (std::fabs(on - off) < 1e-6)
        return false;
    const bool up = Position >= 0.5;
    if (std::fabs(Owner->GetParameter(link.index) - (up ? off : on)) > 1e-6)
        return false;
    Position = up ? 0.0 : 1.0;
    YStoreValue(Value.AsFloat.Value, up ? 0.0 : 1.0);
    ValueChanged.store(true, std::memory_order_relaxed);
    return true;
}

void YMultiParameter::Step(int frames)
{
    // At rest a step changes nothing: it need not take the lock. The audio thread writes the
    // motion itself; the main thread changes it only under the processing lock, which the caller
    // holds.
    if (frames <= 0 || IsAtRest())
        return;
    YTryLockScope lock(MultiParameterLock);
    if (!lock.IsHeld())
        return;
    // The pending flag is taken before any branch, and each branch below applies the value at most
    // once.
    const bool pending = ApplyPending.exchange(false, std::memory_order_relaxed);
    if (Moving)
    {
        MirrorLinkDefinitions();
        // span is the switch time in frames: at 48000 Hz and a switch time of 1, 480 frames move
        // Position by 0.01. A switch time of 0 moves Position by 2 in its direction, past the end,
        // where it is clamped at once.
        const double span = SampleRate * YLoadValue(SwitchTime.AsFloat.Value);
        Position += span > 0.0 ? frames * Direction / span : Direction * 2.0;
        // Position stops at 0. At 1, a trigger turns back down and a switch stops.
        if (Position < 0.0)
        {
            Position = 0.0;
            Moving = false;
        }
        else if (Position > 1.0)
        {
            Position = 1.0;
            if (Mode == MultiParameterTrigger)
                Direction = -1.0;
            else if (Mode == MultiParameterSwitch)
                Moving = false;
        }
        ApplyValue(false);
        return;
    }
    const double value = YLoadValue(Value.AsFloat.Value);
    // A switch or trigger at rest, or a value already reached, needs only a pending application.
    if (Mode == MultiParameterSwitch || Mode == MultiParameterTrigger || std::fabs(CurrentValue - value) < 1e-10)
    {
        if (pending)
            ApplyValue(false);
        return;
    }
    const double speed = YLoadValue(Speed.AsFloat.Value);
    if (std::fabs(speed) >= 1e-20 && SampleRate > 0.0)
    {
        // most is the largest move for these frames. At 48000 Hz, Speed 0.2 and 480 frames it is
        // 0.05, so a full move from 0 to 1 takes 20 steps, or 9600 frames: Speed is the time of a
        // full move in seconds.
        const double most = frames / (speed * SampleRate);
        CurrentValue += std::min(std::max(value - CurrentValue, -most), most);
    }
    else
        CurrentValue = value;
    ApplyValue(false);
    ValueChanged.store(true, std::memory_order_relaxed);
}

// ---- Texts ----

double YMultiParameter::MapThroughFirstLink(double x)
{
    // Returns x unchanged in bank mode or without links; otherwise x in 0..1 goes through the
    // first link's mapping.
    if (YLoadValue(Mode) == MultiParameterBanks || GetCount() == 0)
        return x;
    return MapLink(0, 2.0 * x - 1.0);
}

// Bisects between low and high, keeping the half in which the mapping crosses target, so it works
// for a rising or a falling mapping. It ends within tolerance or when the interval collapses, and
// returns low, which need not reach target, so callers check the result. The caller holds the
// lock.
double YMultiParameter::InvertFirstLinkMapping(double target, double tolerance, double low, double high)
{
    double c = MapThroughFirstLink(low);
    while (std::fabs(c - target) > tolerance && low < high - 1e-20)
    {
        const double mid = (low + high) / 2.0;
        const double d = MapThroughFirstLink(mid);
        if ((c < target) != (d > target))
        {
            low = mid;
            c = d;
        }
        else
            high = mid;
    }
    return low;
}

// Returns -1 when the lock could not be taken, when no link exists, or when the first link has no
// target.
int YMultiParameter::FirstTargetUnderLock() const
{
    YReadLockScope lock(Owner);
    return lock.IsHeld() && GetCount() > 0 ? Parameters[0]->index : -1;
}

// In percent mode, a bank-mode value shows as a 1-based bank position: 0.5 with 4 banks gives 2.5.
// In first-parameter mode, the text is that target's current value. Without a target, or in any
// other mode, the text is empty.
YString YMultiParameter::FormatValue()
{
    const double value = YLoadValue(Value.AsFloat.Value);
    const int32_t valueMode = YLoadValue(ValueMode);
    if (valueMode == MultiParameterPercents)
    {
        if (YLoadValue(Mode) == MultiParameterBanks)
            return YString::FromDouble(value * (YLoadValue(BankCount) - 1) + 1.0, 2);
        return FormatPercents(value);
    }
    if (valueMode == MultiParameterByFirstParameter && Owner)
    {
        const int target = FirstTargetUnderLock();
        if (target >= 0)
            return Owner->GetParameterValueName(target);
    }
    return YString();
}

// Static callback of the Value definition, reaching its object through ValueTextData. Non-empty
// text is read into the given record, and the result string is empty. Empty text formats the
// record's value. Without an object, the value shows as percents.
YString& YMultiParameter::ValueDefinitionText(YString& result, YPluginParameter& record, const YString& text)
{
    auto* self = static_cast<YMultiParameter*>(record.ValueTextData);
    if (self == nullptr)
        return result = FormatPercents(YLoadValue(record.AsFloat.Value));
    if (!text.IsEmpty())
    {
        // Read into the record given (a copy the reader checks), never into the multiparameter.
        double value = 0.0;
        if (self->ReadValueText(text, value))
            record.AsFloat.Value = record.AppliedValue = value;
        return result = YString();
    }
    const double x = YLoadValue(record.AsFloat.Value);
    const int32_t mode = YLoadValue(self->Mode);
    const int32_t valueMode = YLoadValue(self->ValueMode);
    const int32_t bankCount = YLoadValue(self->BankCount);
    const bool banks = mode == MultiParameterBanks;
    // The first link's target and the value it takes are read under the lock; the plug-in
    // answers the text after the lock is released.
    int target = -1;
    double value = 0.0;
    // The link is read only in modes that show a target's value, and not while TextBusy marks a
    // text request already running on this object.
    if (valueMode != MultiParameterPercents && (banks || valueMode == MultiParameterByFirstParameter) && self->Owner &&
        !self->TextBusy)
    {
        YReadLockScope lock(self->Owner);
        if (lock.IsHeld() && self->GetCount() > 0 && self->Parameters[0]->index >= 0)
        {
            const YMultiParameterParameter& link = *self->Parameters[0];
            target = link.index;
            value = banks ? BankValue(link, (bankCount - 1) * x, link.Interpolate) : self->MapThroughFirstLink(x);
        }
    }
    if (banks)
    {
        // Bank mode without a readable target shows the 1-based bank position.
        if (target < 0)
            return result = YString::FromDouble((bankCount - 1) * x + 1.0, 2);
        // TextBusy stays set while the plug-in answers, so a text request that comes back through
        // this object reads no link. The lock has already been released by then.
        YFlagScope busy(self->TextBusy);
        return result = self->Owner->GetParameterValueNameFrom01(target, value);
    }
    if (valueMode == MultiParameterPercents || (valueMode == MultiParameterByFirstParameter && target < 0))
        return result = FormatPercents(x);
    if (valueMode == MultiParameterByFirstParameter)
    {
        YFlagScope busy(self->TextBusy);
        return result = self->Owner->GetParameterValueNameFrom01(target, value);
    }
    return result = YString();
}

// Turns text into a value in 0..1, or returns false. In bank mode with percents, or with no
// target, the number is a 1-based bank position: "2.5" with 4 banks gives 0.5. In bank mode with
// the first parameter, the text is read in the target's units, and the first pair of adjacent
// banks whose values enclose it gives the position, linearly between them. Outside bank mode,
// percents are scaled by 0.01.
bool YMultiParameter::ReadValueText(const YString& text, double& value)
{
    // A first link that leads back here reads nothing.
    if (TextBusy)
        return false;
    YFlagScope busy(TextBusy);
    const int32_t mode = YLoadValue(Mode);
    const int32_t valueMode = YLoadValue(ValueMode);
    const int32_t bankCount = YLoadValue(BankCount);
    const int target = Owner ? FirstTargetUnderLock() : -1;
    double r = 0.0;
    try
    {
        if (mode == MultiParameterBanks)
        {
            if (valueMode == MultiParameterPercents || (valueMode == MultiParameterByFirstParameter && target < 0))
                r = bankCount > 1 ? (ReadTypedPlainNumber(text) - 1.0) / (bankCount - 1) : 0.0;
            else if (valueMode == MultiParameterByFirstParameter)
            {
                double t = 0.0;
                if (bankCount < 2 || !Owner->ParseParameterText(target, text, t))
                    return false;
                // The first link's bank table, copied under the lock.
                double table[YMultiParameterParameter::BankCapacity];
                {
                    YReadLockScope lock(Owner);
                    if (!lock.IsHeld() || GetCount() == 0)
                        return false;
                    std::copy(std::begin(Parameters[0]->Banks), std::end(Parameters[0]->Banks), std::begin(table));
                }
                bool found = false;
                for (int i = 0; i + 1 < bankCount && !found; ++i)
                {
                    const double a = table[i], b = table[i + 1];
                    if (t < std::min(a, b) - 1e-20 || t > std::max(a, b) + 1e-20)
                        continue;
                    // Example: with 4 banks, Banks[1] = 0.2 and Banks[2] = 0.6, t = 0.4 gives w =
                    // 0.5 and r = 1.5 / 3 = 0.5. Equal neighbours give w = 0.
                    const double w = std::fabs(b - a) < 1e-20 ? 0.0 : (t - a) / (b - a);
                    r = (i + w) / (bankCount - 1);
                    found = true;
                }
                if (!found)
                    return false;
            }
            else
                return false;
        }
        else if (valueMode == MultiParameterPercents || (valueMode == MultiParameterByFirstParameter && target < 0))
            r = ReadTypedNumberInUnit(text, "%") * 0.01;
        else if (valueMode == MultiParameterByFirstParameter)
        {
            double t = 0.0;
            if (!Owner->ParseParameterText(target, text, t))
                return false;
            YReadLockScope lock(Owner);
            if (!lock.IsHeld())
                return false;
            // The target value is inverted by bisection and accepted only when the link maps the
            // result back to it within 1e-8.
            r = InvertFirstLinkMapping(t, 1e-10, 0.0, 1.0);
            if (std::fabs(MapThroughFirstLink(r) - t) > 1e-8)
                return false;
        }
        else
            return false;
    }
    catch (const YException&)
    {
        // A YException from any of the readers counts as unreadable text.
        return false;
    }
    if (!std::isfinite(r))
        return false;
    // A finite result is clamped into 0..1, with the Value default also handed to YClamp01.
    value = YClamp01(r, YLoadValue(Value.AsFloat.Default));
    return true;
}

// Unreadable text changes nothing; a value that reads is stored, applied and sent to the host.
void YMultiParameter::SetValueFromText(const YString& text)
{
    double value = 0.0;
    if (!ReadValueText(text, value))
        return;
    YStoreValue(Value.AsFloat.Value, value);
    ApplyValue(true);
}

// ---- Presets ----

bool YMultiParameter::SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet)
{
    // quiet skips the name prompt; a declined prompt saves nothing.
    if (!quiet && !YPresetNamePrompt::Ask(preset, presetCount, parent))
        return false;
    // The settings travel in the child "Data", beside the preset's own name and information.
    YXMLStoreContext context{true, preset.GetOrAddSubItem("Data")};
    Store(context);
    return true;
}

// Under the processing guard, the current settings are first stored into a detached "Data"
// element. When loading throws YException, they are read back from it and false is returned. The
// value is applied, with automation, only after the guard is released.
bool YMultiParameter::LoadPreset(YXmlItem& preset, YControl*)
{
    {
        YAudioPlugin::ProcessingGuard processing(Owner);
        // The settings as they were, put back when the preset does not read.
        YXmlItem backup("Data");
        YXMLStoreContext saving{true, &backup};
        Store(saving);
        try
        {
            YXMLStoreContext loading{false, preset.GetOrAddSubItem("Data")};
            Store(loading);
        }
        catch (const YException&)
        {
            YXMLStoreContext restoring{false, &backup};
            Store(restoring);
            return false;
        }
    }
    ApplyValue(true);
    return true;
}

// Follows the same capture rule as the modulators', holding the processing guard and the lock for
// the whole change. Here the first matching link is used, a full list drops the value, and a new
// link's banks all start at 0.5. The link definitions then follow the changed list.
void YMultiParameter::CaptureLearnedParameter(int index, double value)
{
    if (!Learning || Owner == nullptr)
        return;
    YAudioPlugin::ProcessingGuard processing(*Owner);
    YLockGuard guard(MultiParameterLock);
    YMultiParameterParameter* link = nullptr;
    for (int i = 0; i < GetCount() && link == nullptr; ++i)
        if ((*this)[i].index == index)
            link = &(*this)[i];
    if (link == nullptr)
    {
        // The first, inactive link takes the first target; later ones are appended.
        if (GetCount() == 1 && !(*this)[0].ParameterEnabled && !(*this)[0].Learned)
            link = &(*this)[0];
        else if (GetCount() >= MaxLinks)
            return;
        else
            link = &AddParameter();
        link->SetParameter(index, *Owner);
        link->ValueBackup = -1;
        YStoreValue(link->Value.AsFloat.Value, 0.5);
        YStoreValue(link->MaxValue.AsFloat.Value, 0.5);
        link->LearnedMin = link->LearnedMax = -1;
        link->Learned = false;
        std::fill(std::begin(link->Banks), std::end(link->Banks), 0.5);
    }
    link->ParameterEnabled = true;
    link->Learn(value);
    SyncLinkDefinitions();
}
