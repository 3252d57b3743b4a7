/*
 * Bodies of the test doubles. YTestSubObject stores one "Level" attribute and counts random
 * presets, and YTestParameterOwner stores a preset name and can count its destruction through a
 * given pointer. YTestEffect's constructor builds ten parameters and three sub-object entries and
 * publishes them to the base through Information. Its overrides only record what they receive.
 * Static members keep the destruction record readable after the effect is gone.
 */
#include "YPluginTestSupport.h"

#include "plugin/base/road/YAudioBlockView.h"

void YTestSubObject::Store(YXMLStoreContext& context)
{
    StoreCalls++;
    if (context.Storing)
    {
        context.Element->SetAttributeInt("Level", Level);
        return;
    }
    const YAttribute* level = context.Element->FindAttribute("Level");
    // A missing "Level" sets 0 instead of keeping the old value; the text is read in base 10.
    Level = level != nullptr ? static_cast<int>(level->Value.ToInteger(10)) : 0;
}

void YTestSubObject::LoadRandomPreset(bool fromAllPresets)
{
    RandomPresets++;
    LastFromAll = fromAllPresets;
}

YTestParameterOwner::~YTestParameterOwner()
{
    // The counter pointer is optional, and only a given one is counted.
    if (Destroyed != nullptr)
        (*Destroyed)++;
}

void YTestParameterOwner::StoreCurrentPresetInfo(YXMLStoreContext& context)
{
    if (context.Storing)
        context.Element->SetAttribute("Preset", Preset);
    else
        Preset = context.Element->GetAttributeWithDefault("Preset", "Init");
}

// Enum values index this table, so value 2 is stored by name as "Hard".
const char* const YTestModeNames[3] = {"Soft", "Medium", "Hard"};

int YTestEffect::Destroyed = 0;
bool YTestEffect::LockHeldAtDestruction = false;
YLock* YTestEffect::WatchedLock = nullptr;

YTestEffect::YTestEffect()
{
    // The arguments end in minimum, maximum and default, here -60, 12 and 0 dB.
    Parameters[TestGain].InitFloat("Gain", "gain", "<name>Gain</name>", "{+0.2} dB", nullptr, -60, 12, 0);
    Parameters[TestCount].InitInt("Count", "count", "", "{0}", 0, 4, 2);
    Parameters[TestMode].InitEnum("Mode", "mode", "", YTestModeNames, 3, 1, nullptr, nullptr);
    Parameters[TestIndexMode].InitEnum("Index mode", "indexmode", "", YTestModeNames, 3, 0, nullptr, nullptr);
    // Stored as the number, e.g. "1", instead of the name.
    Parameters[TestIndexMode].AsEnum.StoreByName = false;
    Parameters[TestBypass].InitSwitch("Bypass", "bypass", "", false);
    Parameters[TestLabel].InitText("Label", "label", "", "Hello");
    // Binds the group to GroupEnabled; its id "main" makes its keys start "parametermain".
    Parameters[TestGroup].InitGroup("Main", "", false, "main", &GroupEnabled);
    Parameters[TestGroup].Flags |= YPluginParameter::FlagStoresCollapsed;
    Parameters[TestGroup].Owner = new YTestParameterOwner();
    Parameters[TestRate].InitFloat("Rate", "rate", "", "{0;.2} Hz", nullptr, 0, 10, 5);
    Parameters[TestRate].Flags &= ~static_cast<uint32_t>(YPluginParameter::FlagNeedsUpdate);
    // Set by hand with only a type and a name, so it stores no value of its own.
    Parameters[TestSection].Type = YPluginParameter::TypeSection;
    Parameters[TestSection].Name = "Modulation";
    Parameters[TestDepth].InitFloat("Depth", "depth", "", "", &ValueTextPercent, 0, 1, 0.5);

    Entries[0].Kind = YPluginSubObjectEntry::SignalGenerator;
    Entries[0].Name = "Generator";
    Entries[0].Object = &First;
    Entries[1].Kind = YPluginSubObjectEntry::ADSR;
    // Entries 1 and 2 both point at Second, so that one object gets a Store and a random preset
    // for each entry.
    Entries[1].Name = "";
    Entries[1].Object = &Second;
    Entries[2].Kind = YPluginSubObjectEntry::OtherADSR;
    Entries[2].Name = "Envelope";
    Entries[2].Object = &Second;

    // The base reaches the parameters and entries only through these pointers and counts.
    Information.Parameters = Parameters;
    Information.ParameterCount = TestParameterCount;
    Information.SubObjects = Entries;
    Information.SubObjectCount = 3;
}

YTestEffect::~YTestEffect()
{
    Destroyed++;
    // False when no lock is watched; otherwise it records whether this thread held the lock while
    // the effect was destroyed.
    LockHeldAtDestruction = WatchedLock != nullptr && WatchedLock->IsOwnedByCurrentThread();
}

int YTestEffect::SetupProcessing(int channels, double sampleRate)
{
    SetupChannels = channels;
    SetupRate = sampleRate;
    return 7;
}

void YTestEffect::Process(const YHostTimeInfo* timeInfo, const YAudioBlockView& block)
{
    Processed += block.GetFrameCount();
    LastTimeInfo = timeInfo;
    // Counts the block's frames and keeps the time-info pointer, then hands the block to
    // CopyThrough.
    CopyThrough(block);
}

void YTestEffect::GroupHook(int, YXMLStoreContext&)
{
    GroupHooks++;
}
