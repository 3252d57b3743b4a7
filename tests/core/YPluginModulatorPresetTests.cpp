// The plug-in's modulators with their preset libraries: each modulator has its settings library
// and its target-list library, the set has one of its own, and presets saved through them load
// back into the plug-in's modulators. An arpeggiator handed to the plug-in gets its processing
// lock and a library of its own.
#include "tests/core/YCoreTestSupport.h"

#include "foundation/threads/YLockGuard.h"
#include "module/YLibrary.h"
#include "modulation/arp/YArp.h"
#include "modulation/lfo/YModulatorSet.h"

#include <gtest/gtest.h>

namespace
{
// Empties a library (the tests of one program share the user folder).
void ClearLibrary(YPresetManagerBase& presets)
{
    // Removing every sub-item of the root leaves the library with no presets, so a later lookup or
    // step through it sees only what the test itself adds.
    presets.ChangePresets(
        [](YXmlItem& root)
        {
            root.RemoveAllSubItems();
            return true;
        });
}

class YPluginModulatorPresetTest : public ::testing::Test
{
protected:
    // The library is initialised before the plug-in is made, and TearDown releases the plug-in
    // before finalising it. The asserts end the test early when the plug-in or its modulator set
    // is missing, so the helpers below may dereference both.
    void SetUp() override
    {
        YLibraryInitialize();
        Plugin = MakeProductPlugin();
        ASSERT_NE(Plugin, nullptr);
        ASSERT_NE(Plugin->GetModulators(), nullptr);
    }
    void TearDown() override
    {
        Plugin.reset();
        YLibraryFinalize();
    }

    // There is no bounds check: callers pass 0, 1 or an index below GetCount.
    YLFO& Modulator(int i) { return (*Plugin->GetModulators())[i]; }
    double Frequency(int i) { return YLoadValue(Modulator(i).Frequency.AsFloat.Value); }
    void SetFrequency(int i, double hertz) { YStoreValue(Modulator(i).Frequency.AsFloat.Value, hertz); }

    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
};
} // namespace

// Each modulator's settings library must edit that modulator and also serve as its random preset
// loader; indexes outside 0 to count-1 give no libraries.
TEST_F(YPluginModulatorPresetTest, EveryModulatorAndTheSetHaveTheirLibraries)
{
    const int count = Plugin->GetModulators()->GetCount();
    for (int i = 0; i < count; ++i)
    {
        YModulatorPresetManagers* managers = Plugin->GetModulatorPresets(i);
        ASSERT_NE(managers, nullptr) << i;
        EXPECT_EQ(&managers->LFO, &Modulator(i));
        EXPECT_EQ(managers->SettingsManager.GetIdentifier(), YString("YModulator"));
        EXPECT_EQ(managers->TargetsManager.GetIdentifier(), YString("YKestraneModulatorParameters"));
        EXPECT_EQ(Modulator(i).RandomPresetLoaderData, &managers->SettingsManager);
    }
    EXPECT_EQ(Plugin->GetModulatorPresets(count), nullptr);
    EXPECT_EQ(Plugin->GetModulatorPresets(-1), nullptr);
    EXPECT_EQ(Plugin->GetModulatorSetPresetManager().GetIdentifier(), YString("YModulators"));
    EXPECT_EQ(Plugin->GetModulatorSetPresetManager().GetEditedObject(), &Plugin->GetModulatorSetPresets());
    EXPECT_EQ(Plugin->GetModulatorSetPresets().Modulators, Plugin->GetModulators());
}

// The switch is set on only after saving, so a loaded preset leaving it on shows that loading does
// not touch Enabled.
TEST_F(YPluginModulatorPresetTest, AModulatorPresetLoadsBackAndKeepsTheSwitch)
{
    YPresetManagerT<YLFOPresetBase>& presets = Plugin->GetModulatorPresets(0)->SettingsManager;
    ClearLibrary(presets);
    SetFrequency(0, 3.5);
    ASSERT_TRUE(presets.AddPreset("Wobble"));

    SetFrequency(0, 0.25);
    YStoreValue(Modulator(0).Enabled.AsSwitch.Value, true);
    // LoadXML rereads the library from storage before FindPreset searches the tree for the saved
    // name.
    presets.LoadXML();
    YXmlItem* preset = YPresetManagerBase::FindPreset(presets.GetPresetTree(), "Wobble");
    ASSERT_NE(preset, nullptr);
    ASSERT_TRUE(presets.LoadPreset(*preset, nullptr));
    EXPECT_NEAR(Frequency(0), 3.5, 1e-9);
    EXPECT_TRUE(YLoadValue(Modulator(0).Enabled.AsSwitch.Value));
    // Stepping to it makes it the modulator's own current preset.
    SetFrequency(0, 0.25);
    // After clearing, "Wobble" is the only preset, so a step of 1 lands on it and records it as
    // the modulator's current preset.
    ASSERT_TRUE(presets.LoadNextPreset(nullptr, 1));
    EXPECT_NEAR(Frequency(0), 3.5, 1e-9);
    EXPECT_EQ(Modulator(0).Presets.Current.Name, YString("Wobble"));

    // The other modulator's library reads the same file and loads it there.
    YPresetManagerT<YLFOPresetBase>& second = Plugin->GetModulatorPresets(1)->SettingsManager;
    // Both modulators' libraries have the identifier "YModulator", so this one reads the same
    // presets as modulator 0's.
    second.LoadXML();
    YXmlItem* shared = YPresetManagerBase::FindPreset(second.GetPresetTree(), "Wobble");
    ASSERT_NE(shared, nullptr);
    ASSERT_TRUE(second.LoadPreset(*shared, nullptr));
    EXPECT_NEAR(Frequency(1), 3.5, 1e-9);
}

// The set's library saves every modulator at once: both frequencies and modulator 1's switch are
// changed after saving, and all three return on load.
TEST_F(YPluginModulatorPresetTest, ASetPresetLoadsEveryModulatorBack)
{
    YPresetManagerT<YLFOsPresetBase>& presets = Plugin->GetModulatorSetPresetManager();
    ClearLibrary(presets);
    SetFrequency(0, 1.5);
    SetFrequency(1, 6.0);
    YStoreValue(Modulator(1).Enabled.AsSwitch.Value, true);
    ASSERT_TRUE(presets.AddPreset("Pair"));

    SetFrequency(0, 0.3);
    SetFrequency(1, 0.4);
    YStoreValue(Modulator(1).Enabled.AsSwitch.Value, false);
    presets.LoadXML();
    YXmlItem* preset = YPresetManagerBase::FindPreset(presets.GetPresetTree(), "Pair");
    ASSERT_NE(preset, nullptr);
    ASSERT_TRUE(presets.LoadPreset(*preset, nullptr));
    EXPECT_NEAR(Frequency(0), 1.5, 1e-9);
    EXPECT_NEAR(Frequency(1), 6.0, 1e-9);
    EXPECT_TRUE(YLoadValue(Modulator(1).Enabled.AsSwitch.Value));
}

TEST_F(YPluginModulatorPresetTest, AnArpeggiatorGetsTheProcessingLockAndALibraryOfItsOwn)
{
    // The plug-in takes ownership of the arpeggiator and hands it its processing lock.
    Plugin->SetArp(std::make_unique<YArp>());
    YArp* arp = Plugin->GetArp();
    ASSERT_NE(arp, nullptr);
    ASSERT_NE(arp->ProcessingLock, nullptr);
    {
        // Holding the arpeggiator's lock makes the plug-in report its processing lock as held, so
        // both are the same lock; releasing it at the end of the scope clears that again.
        YLockGuard lent(arp->ProcessingLock);
        EXPECT_TRUE(Plugin->HoldsProcessingLock());
    }
    EXPECT_FALSE(Plugin->HoldsProcessingLock());
    EXPECT_EQ(arp->Presets.GetIdentifier(), YString("YKestraneArp"));
    EXPECT_EQ(arp->Presets.GetEditedObject(), arp);

    ClearLibrary(arp->Presets);
    // Steps is saved as 11 and then changed to 2. Stepping by 1 through a library holding only
    // "Eleven" brings 11 back and makes it the current preset.
    YStoreValue(arp->Steps.AsInt.Value, 11);
    ASSERT_TRUE(arp->Presets.AddPreset("Eleven"));
    YStoreValue(arp->Steps.AsInt.Value, 2);
    ASSERT_TRUE(arp->Presets.LoadNextPreset(nullptr, 1));
    EXPECT_EQ(YLoadValue(arp->Steps.AsInt.Value), 11);
    EXPECT_EQ(arp->CurrentPreset.Name, YString("Eleven"));
}
