/*
 * Tests for the plug-in base's XML storage and randomizing, run on the test effect from the
 * support header. Most storage tests change parameters, save into a YXmlItem and check the
 * attributes and sub-items written. They then load into an effect, sometimes after a text round
 * trip through ThroughText, and check values, clamping, defaults and the hook counters. The group
 * tests call SaveGroup and LoadGroup on the range that starts at a group or section parameter. The
 * randomize tests seed YRandomState so every draw repeats, and count the random presets that the
 * sub-objects receive.
 */
#include "YPluginTestSupport.h"

#include "foundation/core/YException.h"
#include "foundation/core/YRandomState.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

#include <gtest/gtest.h>

namespace
{

// The test effect's constructor gives only the group parameter an owner, a YTestParameterOwner, so
// this cast holds only for the effect at TestGroup.
YTestParameterOwner& OwnerOf(YTestEffect& effect)
{
    return *static_cast<YTestParameterOwner*>(effect[TestGroup].Owner);
}

// Gives every parameter a value away from its default.
void ChangeEverything(YTestEffect& effect)
{
    // The many digits let the later EXPECT_DOUBLE_EQ check that the float text keeps enough
    // precision through the text round trip.
    effect[TestGain].AsFloat.Value = -12.345678901;
    effect[TestCount].AsInt.Value = 4;
    effect[TestMode].AsEnum.Value = 2;
    effect[TestIndexMode].AsEnum.Value = 1;
    effect[TestBypass].AsSwitch.Value = true;
    // Angle brackets, an ampersand and quotes must be escaped in an attribute and restored on
    // reading.
    effect[TestLabel].Text = "Stage <left> & \"right\"";
    // GroupEnabled is the flag the group parameter switches; it is stored as "parametermain" = 0.
    effect.GroupEnabled = false;
    effect[TestGroup].Collapsed = true;
    // The owner writes this into its own "parametermainPresetManager" sub-item through
    // StoreCurrentPresetInfo.
    OwnerOf(effect).Preset = "Warm";
    effect[TestRate].AsFloat.Value = 7.25;
    effect[TestDepth].AsFloat.Value = 0.125;
    effect.First.Level = 17;
    effect.Second.Level = 3;
}

// The element after a trip through the XML writer and reader.
std::unique_ptr<YXmlItem> ThroughText(const YXmlItem& element)
{
    YMemoryStream stream;
    element.SaveToStream(stream, false, "utf-8");
    // Rewinds to the start; reading from the write position would find nothing.
    stream.Seek(0, 0);
    auto copy = std::make_unique<YXmlItem>();
    copy->LoadFromStream(stream);
    return copy;
}

} // namespace

TEST(YPluginStorage, SaveAndLoadRoundTripEveryParameterType)
{
    YTestEffect source;
    ChangeEverything(source);
    YXmlItem element("Settings");
    EXPECT_EQ(source.SaveToXML(&element), 0);

    // Keys are "parameter" plus the parameter's id. The name-stored enum writes its name, so value
    // 2 gives "Hard", while the index-stored one writes "1".
    EXPECT_EQ(element.GetAttributeWithDefault("parameterCount", ""), YString("4"));
    EXPECT_EQ(element.GetAttributeWithDefault("parameterModeEnum", ""), YString("Hard"));
    EXPECT_EQ(element.GetAttributeWithDefault("parameterIndexMode", ""), YString("1"));
    EXPECT_EQ(element.GetAttributeWithDefault("parameterBypass", ""), YString("1"));
    // The group's key comes from its id "main"; its enable flag is written as 0 or 1 and its
    // collapsed state under the extra suffix.
    EXPECT_EQ(element.GetAttributeWithDefault("parametermain", ""), YString("0"));
    EXPECT_EQ(element.GetAttributeWithDefault("parametermainCollapsed", ""), YString("1"));
    EXPECT_EQ(element.FindSubItem("parametermainPresetManager")->GetAttributeWithDefault("Preset", ""),
              YString("Warm"));
    EXPECT_EQ(element.FindSubItem("Generator")->GetAttributeWithDefault("Level", ""), YString("17"));
    EXPECT_EQ(element.FindSubItem("Envelope")->GetAttributeWithDefault("Level", ""), YString("3"));
    // The three sub-items are the preset-manager item, "Generator" and "Envelope"; Entries[1] has
    // an empty name and writes nothing.
    EXPECT_EQ(element.GetSubItemCount(), 3) << "the entry without a name is not stored";

    std::unique_ptr<YXmlItem> stored = ThroughText(element);
    YTestEffect target;
    // Second starts at zero, so a 3 can only come from the stored "Envelope" element.
    target.Second.Level = 0;
    EXPECT_EQ(target.LoadFromXML(stored.get()), 0);
    EXPECT_DOUBLE_EQ(target[TestGain].AsFloat.Value, -12.345678901);
    EXPECT_EQ(target[TestCount].AsInt.Value, 4);
    EXPECT_EQ(target[TestMode].AsEnum.Value, 2);
    EXPECT_EQ(target[TestIndexMode].AsEnum.Value, 1);
    EXPECT_TRUE(target[TestBypass].AsSwitch.Value);
    EXPECT_EQ(target[TestLabel].Text, YString("Stage <left> & \"right\""));
    EXPECT_FALSE(target.GroupEnabled);
    EXPECT_TRUE(target[TestGroup].Collapsed);
    EXPECT_EQ(OwnerOf(target).Preset, YString("Warm"));
    EXPECT_DOUBLE_EQ(target[TestRate].AsFloat.Value, 7.25);
    EXPECT_DOUBLE_EQ(target[TestDepth].AsFloat.Value, 0.125);
    EXPECT_EQ(target.First.Level, 17);
    EXPECT_EQ(target.Second.Level, 3);
    // Rate has FlagNeedsUpdate cleared, yet loading still sets its applied value. AfterLoad and
    // Update each run once for the whole load.
    EXPECT_EQ(target[TestRate].AppliedValue, 7.25) << "applied after loading";
    EXPECT_EQ(target.AfterLoads, 1);
    EXPECT_EQ(target.Updates, 1);
}

TEST(YPluginStorage, MissingValuesTakeDefaultsAndOutOfRangeValuesAreClamped)
{
    YTestEffect effect;
    ChangeEverything(effect);
    // The range is 0..10, so the missing Rate falls back to 12 and is clamped to 10.
    effect[TestRate].AsFloat.Default = 12; // a default outside the range is clamped too
    YXmlItem element("Settings");
    element.SetAttribute("parameterGain", "1000");
    element.SetAttribute("parameterCount", "-7");
    element.SetAttribute("parameterIndexMode", "9");
    element.SetAttribute("parameterDepth", "nan");
    // Only four attributes are present. Gain 1000 clamps to 12, Count -7 clamps to 0, index 9
    // clamps to the last name 2, and "nan" gives Depth's default 0.5. The label ends empty rather
    // than "Hello", and Collapsed keeps the true set earlier.
    effect.LoadFromXML(&element);
    EXPECT_EQ(effect[TestGain].AsFloat.Value, 12) << "15 above the maximum";
    EXPECT_EQ(effect[TestCount].AsInt.Value, 0);
    EXPECT_EQ(effect[TestIndexMode].AsEnum.Value, 2);
    EXPECT_EQ(effect[TestDepth].AsFloat.Value, 0.5) << "not a number: the default";
    EXPECT_EQ(effect[TestRate].AsFloat.Value, 10);
    EXPECT_EQ(effect[TestMode].AsEnum.Value, 1);
    EXPECT_FALSE(effect[TestBypass].AsSwitch.Value);
    EXPECT_TRUE(effect[TestLabel].Text.IsEmpty());
    EXPECT_TRUE(effect.GroupEnabled) << "the group's default";
    EXPECT_TRUE(effect[TestGroup].Collapsed) << "no attribute: collapsed state kept";
}

TEST(YPluginStorage, EnumByNameIgnoresCaseAndFallsBackToDefault)
{
    YTestEffect effect;
    YXmlItem element("Settings");
    // Names compare without regard to case, so "hARD" matches "Hard" at index 2.
    element.SetAttribute("parameterModeEnum", "hARD");
    effect.LoadFromXML(&element);
    EXPECT_EQ(effect[TestMode].AsEnum.Value, 2);
    element.SetAttribute("parameterModeEnum", "Loud");
    // Resetting to 0 first makes sure the 1 below comes from the default fallback, not from the
    // earlier load.
    effect[TestMode].AsEnum.Value = 0;
    effect.LoadFromXML(&element);
    EXPECT_EQ(effect[TestMode].AsEnum.Value, 1) << "an unknown name gives the default";
}

TEST(YPluginStorage, NullElementIsRefusedThroughTheInterface)
{
    YTestEffect effect;
    // A null element throws YException on both save and load.
    EXPECT_THROW(effect.SaveToXML(nullptr), YException);
    EXPECT_THROW(effect.LoadFromXML(nullptr), YException);
}

TEST(YPluginStorage, SaveGroupStopsAtTheNextTopLevelGroup)
{
    YTestEffect effect;
    YXmlItem element("Group");
    // The saved range holds the group and Rate and ends before the section, so Depth is left out;
    // Gain lies before the start. The effect's GroupHook runs once per SaveGroup.
    effect.SaveGroup(TestGroup, &element);
    EXPECT_TRUE(element.FindAttribute("parametermain") != nullptr);
    EXPECT_TRUE(element.FindAttribute("parameterRate") != nullptr);
    EXPECT_TRUE(element.FindAttribute("parameterDepth") == nullptr) << "beyond the section";
    EXPECT_TRUE(element.FindAttribute("parameterGain") == nullptr) << "before the group";
    EXPECT_EQ(effect.GroupHooks, 1);

    YXmlItem alone("Group");
    // With Rate made a group, the range ends right after TestGroup. Only the flag and collapsed
    // attributes of TestGroup remain.
    effect[TestRate].Type = YPluginParameter::TypeGroup;
    effect[TestRate].AsGroup.Enable = nullptr;
    effect.SaveGroup(TestGroup, &alone);
    EXPECT_EQ(alone.GetAttributeCount(), 2) << "the group's flag and its collapsed state only";
}

TEST(YPluginStorage, GroupStorageTrimsDigitsAndBlanksOffTheKey)
{
    YTestEffect effect;
    effect[TestDepth].Id = "Depth 2 ";
    // Marks the section as a top-level group so the group calls can start from it.
    effect[TestSection].Flags |= YPluginParameter::FlagTopLevelGroup;
    YXmlItem element("Group");
    effect.SaveGroup(TestSection, &element);
    // Group storage trims trailing digits and blanks off the id, so "Depth 2 " is stored as
    // "parameterDepth".
    EXPECT_TRUE(element.FindAttribute("parameterDepth") != nullptr);

    YXmlItem whole("Settings");
    effect.SaveToXML(&whole);
    EXPECT_TRUE(whole.FindAttribute("parameterDepth 2 ") != nullptr) << "the whole state keeps the key";

    element.SetAttribute("parameterDepth", "0.75");
    // LoadGroup reads the trimmed key, applies the value and calls AfterLoad once.
    effect.LoadGroup(TestSection, &element);
    EXPECT_EQ(effect[TestDepth].AsFloat.Value, 0.75);
    EXPECT_EQ(effect[TestDepth].AppliedValue, 0.75);
    EXPECT_EQ(effect.AfterLoads, 1);
}

TEST(YPluginStorage, LoadGroupTellsTheHost)
{
    struct Recorder
    {
        static int64_t Call(void* data, int64_t code, YPluginMessage*)
        {
            // data is the recorder pointer given to SetHost, cast back so each host code can be
            // kept.
            static_cast<Recorder*>(data)->Codes.push_back(code);
            return 0;
        }
        std::vector<int64_t> Codes;
    } recorder;
    YTestEffect effect;
    effect.SetHost(&recorder, &Recorder::Call);
    YXmlItem element("Group");
    effect.LoadGroup(TestGroup, &element);
    ASSERT_EQ(recorder.Codes.size(), 1u);
    // Loading a group sends the host exactly one GroupLoaded code.
    EXPECT_EQ(recorder.Codes[0], YHostCode::GroupLoaded);
}

TEST(YPluginStorage, SubObjectsWithoutObjectStillGetTheirElement)
{
    YTestEffect effect;
    // Entry 0 loses its object but keeps its name; its element is still expected.
    effect.Entries[0].Object = nullptr;
    effect.Entries[2].Kind = 6; // not a stored kind
    YXmlItem element("Settings");
    effect.SaveToXML(&element);
    EXPECT_TRUE(element.FindSubItem("Generator") != nullptr);
    // Kind 6 is not stored, so entry 2 writes no "Envelope" element.
    EXPECT_TRUE(element.FindSubItem("Envelope") == nullptr);
}

TEST(YPluginStorage, ProcessingGUIRefreshesPresetCaptions)
{
    YTestEffect effect;
    // The processing GUI set-up refreshes the owner's preset caption once, and
    // RandomizeParameterObjects asks the owner for one random preset.
    effect.InitProcessingGUI();
    effect.RandomizeParameterObjects();
    EXPECT_EQ(OwnerOf(effect).Captions, 1);
    EXPECT_EQ(OwnerOf(effect).RandomPresets, 1);
}

TEST(YPluginRandomize, FullAmountAlsoRandomisesSubObjects)
{
    YTestEffect effect;
    effect.Entries[2].RandomFromAllPresets = true;
    YRandomState::Seed(42);
    // At amount 0.3 no sub-object gets a random preset, but Update still runs once.
    EXPECT_EQ(effect.Randomize(0.3), 0);
    EXPECT_EQ(effect.First.RandomPresets + effect.Second.RandomPresets, 0);
    EXPECT_EQ(effect.Updates, 1);
    effect.Randomize(1);
    EXPECT_EQ(effect.First.RandomPresets, 1);
    // Second sits in entries 1 and 2, so at amount 1 it is randomised twice. LastFromAll keeps the
    // flag of its last call, which the test expects to be entry 2's true.
    EXPECT_EQ(effect.Second.RandomPresets, 2) << "the entry without a name is randomised too";
    EXPECT_TRUE(effect.Second.LastFromAll);
    EXPECT_GE(effect[TestGain].AsFloat.Value, -60);
    EXPECT_LE(effect[TestGain].AsFloat.Value, 12);
}

TEST(YPluginRandomize, DivisorSkipsSomeEntriesButEveryEntryDraws)
{
    YTestEffect effect;
    for (YPluginParameter& parameter : effect.Parameters)
        parameter.Flags &= ~static_cast<uint32_t>(YPluginParameter::FlagRandomized);
    effect.Entries[0].RandomDivisor = 4;
    effect.Entries[1].Kind = YPluginSubObjectEntry::Envelope; // never randomised
    YRandomState::Seed(1000);
    int expected = 0;
    for (int i = 0; i < 400; i++)
    {
        // The test assumes YRandomState steps as state × 214013 + 2531011 and draws the upper 16
        // bits. Reading the state before each call predicts entry 0's draw; for example, a draw of
        // 8 gives 8 % 4 = 0 and counts one preset.
        const uint32_t state = YRandomState::GetState();
        const uint32_t next = state * 214013u + 2531011u;
        expected += ((next >> 16) & 0xffff) % 4 == 0;
        effect.RandomizeSubObjects();
    }
    EXPECT_EQ(effect.First.RandomPresets, expected);
    // Entry 2 goes through every time, whatever entry 0 drew.
    EXPECT_EQ(effect.Second.RandomPresets, 400);
}

TEST(YPluginStorage, SubObjectsLoadUnderTheProcessingLock)
{
    // Records from inside Store whether the processing lock is held by this thread.
    struct Watching : YPluginSubObject
    {
        void Store(YXMLStoreContext& context) override
        {
            (context.Storing ? HeldWhileStoring : HeldWhileLoading) = Lock->IsOwnedByCurrentThread();
        }
        YLock* Lock = nullptr;
        bool HeldWhileStoring = true;
        bool HeldWhileLoading = false;
    };
    YLock processing;
    Watching watching;
    watching.Lock = &processing;
    YTestEffect effect;
    // Points the effect's processing lock at the local lock the sub-object watches.
    effect.SetLockTarget(&processing);
    effect.Entries[0].Object = &watching;
    YXmlItem element("Settings");
    effect.SaveToXML(&element);
    effect.LoadFromXML(&element);
    // The lock is not held while saving, is held while the sub-objects load, and is released
    // afterwards.
    EXPECT_FALSE(watching.HeldWhileStoring);
    EXPECT_TRUE(watching.HeldWhileLoading);
    EXPECT_FALSE(processing.IsOwnedByCurrentThread());
}
