// Preset operations of the manager: add, replace, load, next and previous, the current preset,
// events and the presets button.
#include "tests/presets/YPresetTestSupport.h"

namespace
{

// A synth's own preset content, as the synth writes it.
std::string SynthPreset(const std::string& name, int level, const std::string& extra = "")
{
    // The name goes into both the name attribute and the Detail element, so Synth.Detail shows
    // which preset arrived; extra is inserted raw and must be well-formed attributes.
    return "<preset name=\"" + name + "\" Level=\"" + std::to_string(level) + "\" " + extra + "><Detail>" + name +
           "</Detail></preset>";
}

// Root presets "One" (1) and "Two" (2), folder "Bass" with "Sub" (3) and "Soft" with "Warm pad"
// (4), folder "Alpha" with "A" (5), and a randomizer folder.
std::string SteppingTree()
{
    // The folders are written out of stepping order, with Bass before Alpha and "Two" last, so
    // that the tests show the manager's own order rather than the file's.
    return "<YTestSynthpresets>" + SynthPreset("One", 1) + "<Directory Name=\"Bass\"><Directory Name=\"Soft\">" +
           SynthPreset("Warm pad", 4) + "</Directory>" + SynthPreset("Sub", 3) + "</Directory>" +
           "<Directory Name=\"Randomizer\">" + SynthPreset("Chaos", 99) + "</Directory>" +
           "<Directory Name=\"Alpha\">" + SynthPreset("A", 5) + "</Directory>" + SynthPreset("Two", 2) +
           "</YTestSynthpresets>";
}

class YPresetManagerTest : public YPresetTest
{
protected:
    // Steps n times and records the current preset's path after each step.
    std::vector<std::string> Step(int delta, int n)
    {
        // Every step must succeed; the recorded value is the current preset's ID, which joins
        // folder names and the preset name with "~".
        std::vector<std::string> visited;
        for (int i = 0; i < n; ++i)
        {
            EXPECT_TRUE(Manager.LoadNextPreset(nullptr, delta));
            visited.push_back(Utf8(Manager.GetCurrentPreset().ID));
        }
        return visited;
    }
};

} // namespace

TEST_F(YPresetManagerTest, NextStepsThroughFoldersInFlatOrderAndWraps)
{
    WritePresetFile(SteppingTree());
    // Flat order puts top-level presets first, then folders by name, with each folder's presets
    // before its subfolders, and leaves out Randomizer; the sixth step wraps back to "One".
    const std::vector<std::string> expected = {"One", "Two", "Alpha~A", "Bass~Sub", "Bass~Soft~Warm pad", "One"};
    EXPECT_EQ(expected, Step(1, 6));
    EXPECT_EQ(1, Synth.Level);
    EXPECT_EQ("One", Utf8(Manager.GetCurrentPreset().Name));
}

TEST_F(YPresetManagerTest, PreviousStepsBackwardsAndStartsAtTheSecondToLast)
{
    WritePresetFile(SteppingTree());
    // Stepping back with no current preset starts at "Bass~Sub", one before the last in flat
    // order. After "One" it wraps to the last, "Bass~Soft~Warm pad", whose Level 4 and Detail the
    // synth then holds.
    const std::vector<std::string> expected = {"Bass~Sub", "Alpha~A", "Two", "One", "Bass~Soft~Warm pad"};
    EXPECT_EQ(expected, Step(-1, 5));
    EXPECT_EQ(4, Synth.Level);
    EXPECT_EQ("Warm pad", Utf8(Synth.Detail));
}

TEST_F(YPresetManagerTest, StepsFromAStoredCurrentPreset)
{
    WritePresetFile(SteppingTree());
    // The stored ID matches regardless of case, so it is taken as the last preset and the next
    // step wraps to "One"; an ID not in the tree starts from the beginning.
    Manager.GetCurrentPreset().ID = "bass~soft~WARM PAD";
    EXPECT_EQ(std::vector<std::string>{"One"}, Step(1, 1));
    Manager.GetCurrentPreset().ID = "Gone~Away";
    EXPECT_EQ(std::vector<std::string>{"One"}, Step(1, 1));
}

TEST_F(YPresetManagerTest, SinglePresetIsTheNextAndThePrevious)
{
    // With one preset, both directions return to it, and repeated steps keep loading it.
    WritePresetFile("<YTestSynthpresets>" + SynthPreset("Only", 7) + "</YTestSynthpresets>");
    EXPECT_EQ(std::vector<std::string>{"Only"}, Step(-1, 1));
    EXPECT_EQ(std::vector<std::string>({"Only", "Only"}), Step(1, 2));
}

TEST_F(YPresetManagerTest, EmptyTreeLoadsNothingAndReplacesNothing)
{
    // With no preset file every call fails without touching the synth, and none of them creates
    // the file.
    EXPECT_FALSE(Manager.LoadNextPreset(nullptr, 1));
    EXPECT_FALSE(Manager.LoadNextPreset(nullptr, -1));
    EXPECT_FALSE(Manager.LoadRandomPreset(nullptr));
    EXPECT_FALSE(Manager.ReplacePreset(nullptr, false));
    EXPECT_EQ(0, Synth.LoadCount);
    EXPECT_FALSE(Root.Exists("user/Quorvane/YTestSynthpresets.xml"));
}

TEST_F(YPresetManagerTest, RandomizerPresetsAreNeverSteppedToButCanBeReplaced)
{
    WritePresetFile(SteppingTree());
    // Ten steps go round the five steppable presets twice without ever landing in the Randomizer
    // folder.
    for (const std::string& id : Step(1, 10))
        EXPECT_EQ(std::string::npos, id.find("Randomizer"));
    // Set by hand, a Randomizer preset can still be current, and replacing it writes the synth's
    // Level 42 into it.
    Manager.GetCurrentPreset().ID = "Randomizer~Chaos";
    Synth.Level = 42;
    EXPECT_TRUE(Manager.ReplacePreset(nullptr, false));
    YXmlItem* chaos = YPresetManagerBase::FindPreset(Manager.GetPresetTree(), "Randomizer~Chaos");
    ASSERT_NE(nullptr, chaos);
    ASSERT_TRUE(Manager.LoadPreset(*chaos, nullptr));
    EXPECT_EQ(42, Synth.Level);
}

TEST_F(YPresetManagerTest, FailedLoadIsPassedOverAndNeverBecomesCurrent)
{
    WritePresetFile(SteppingTree());
    // Broken lists names and IDs whose loads fail, and stepping passes them over. Forward from
    // "One", it skips "Two" and "Alpha~A" to reach "Bass~Sub"; backward, it skips "A" and "Two" to
    // return to "One".
    Synth.Broken = {"Two", "Alpha~A", "A"};
    EXPECT_EQ(std::vector<std::string>({"One", "Bass~Sub"}), Step(1, 2));
    EXPECT_EQ(std::vector<std::string>{"One"}, Step(-1, 1));

    // Nothing loads: no step, and the current preset stays what it was.
    Synth.RefuseLoad = true;
    EXPECT_FALSE(Manager.LoadNextPreset(nullptr, 1));
    EXPECT_FALSE(Manager.LoadRandomPreset(nullptr));
    Synth.RefuseLoad = false;
    Synth.ThrowOnLoad = true;
    EXPECT_FALSE(Manager.LoadNextPreset(nullptr, -1));
    EXPECT_EQ("One", Utf8(Manager.GetCurrentPreset().ID));
    EXPECT_EQ("One", Utf8(Manager.GetCurrentPreset().Name));
}

TEST_F(YPresetManagerTest, FailedLoadKeepsTheCurrentPresetFromBeingOverwritten)
{
    WritePresetFile(SteppingTree());
    ASSERT_TRUE(Manager.LoadNextPreset(nullptr, 1));
    // With every other preset broken, stepping forward goes all the way round and succeeds on
    // "One" again.
    Synth.Broken = {"Two"};
    Synth.Broken.push_back("A");
    Synth.Broken.push_back("Sub");
    Synth.Broken.push_back("Warm pad");
    // Every other preset fails: "next" comes back to the preset that was loaded.
    EXPECT_TRUE(Manager.LoadNextPreset(nullptr, 1));
    EXPECT_EQ("One", Utf8(Manager.GetCurrentPreset().ID));
    Synth.Level = 11;
    // The failed attempts never made "Two" current, so the replace writes Level 11 into "One", and
    // "Two" still loads its own Level 2.
    ASSERT_TRUE(Manager.ReplacePreset(nullptr, false));
    YXmlItem* two = YPresetManagerBase::FindPreset(Manager.GetPresetTree(), "Two");
    Synth.Broken.clear();
    ASSERT_TRUE(Manager.LoadPreset(*two, nullptr));
    EXPECT_EQ(2, Synth.Level);
}

TEST_F(YPresetManagerTest, AddPresetStoresTheSettingsAsTheLastTopLevelPreset)
{
    WritePresetFile(SteppingTree());
    Synth.Level = 12;
    Synth.Colour = "amber";
    Synth.Detail = "Added";
    ASSERT_TRUE(Manager.AddPreset("Fresh"));
    EXPECT_EQ(0, Synth.LastPresetCount);

    YXmlItem& root = Manager.GetPresetTree();
    // The new preset is the last child of the tree's root and is stored packed, even though the
    // file already held folders after the top-level presets.
    YXmlItem* fresh = root.GetSubItemAt(root.GetSubItemCount() - 1);
    EXPECT_EQ("Fresh", Utf8(fresh->GetAttributeWithDefault("name", "")));
    EXPECT_NE(nullptr, fresh->FindAttribute("compressed"));
    Synth.Level = 0;
    ASSERT_TRUE(Manager.LoadPreset(*fresh, nullptr));
    EXPECT_EQ(12, Synth.Level);
    EXPECT_EQ("amber", Utf8(Synth.Colour));
    EXPECT_EQ("Added", Utf8(Synth.Detail));
    // The synth receives the preset's name along with its content.
    EXPECT_EQ("Fresh", Utf8(Synth.LastLoaded.GetAttributeWithDefault("name", "")));

    // A second manager of the same identifier reads it from the file.
    YTestSynth other;
    YTestPresetManager reader;
    reader.Attach(&other, "YTestSynth");
    // Starting from "Two", the next preset for a manager reading the file is "Fresh", so the added
    // preset follows the existing top-level ones.
    reader.GetCurrentPreset().ID = "Two";
    ASSERT_TRUE(reader.LoadNextPreset(nullptr, 1));
    EXPECT_EQ("Fresh", Utf8(reader.GetCurrentPreset().ID));
    EXPECT_EQ(12, other.Level);
}

TEST_F(YPresetManagerTest, RefusedAddLeavesTreeAndFileAlone)
{
    WritePresetFile(SteppingTree());
    // Loading first lets the file take its packed form, so the comparison below sees only what the
    // refused add would change.
    Manager.LoadXML();
    const std::string before = ReadPresetFile();
    const int children = Manager.GetPresetTree().GetSubItemCount();
    Synth.RefuseSave = true;
    EXPECT_FALSE(Manager.AddPreset("Refused"));
    EXPECT_EQ(children, Manager.GetPresetTree().GetSubItemCount());
    EXPECT_EQ(before, ReadPresetFile());
}

TEST_F(YPresetManagerTest, ReplaceKeepsTheDescriptionAndReplacesTheContent)
{
    WritePresetFile("<YTestSynthpresets><Directory Name=\"Bass\">" +
                    SynthPreset("Sub", 3, "info=\"Author: Kim\" Favourite=\"1\" ExchangeIndex=\"17\"") +
                    "</Directory></YTestSynthpresets>");
    ASSERT_TRUE(Manager.LoadNextPreset(nullptr, 1));
    Synth.Level = 30;
    Synth.Detail = "Replaced";
    // The replaced preset keeps info, Favourite and ExchangeIndex while its Level and Detail are
    // replaced; a separate manager reads the result back from the file.
    ASSERT_TRUE(Manager.ReplacePreset(nullptr, false));
    EXPECT_EQ(1, Synth.LastPresetCount);

    YTestSynth other;
    YTestPresetManager reader;
    reader.Attach(&other, "YTestSynth");
    reader.LoadXML();
    YXmlItem* sub = YPresetManagerBase::FindPreset(reader.GetPresetTree(), "Bass~Sub");
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ("Author: Kim", Utf8(sub->GetAttributeWithDefault("info", "")));
    EXPECT_EQ("1", Utf8(sub->GetAttributeWithDefault("Favourite", "")));
    EXPECT_EQ("17", Utf8(sub->GetAttributeWithDefault("ExchangeIndex", "")));
    // The old Detail child is gone from the stored element; the new content sits in the packed
    // body.
    EXPECT_EQ(0, sub->GetSubItemCount());
    ASSERT_TRUE(reader.LoadPreset(*sub, nullptr));
    EXPECT_EQ(30, other.Level);
    EXPECT_EQ("Replaced", Utf8(other.Detail));
    // The kept attributes reach the synth together with the new content.
    EXPECT_EQ("1", Utf8(other.LastLoaded.GetAttributeWithDefault("Favourite", "")));
}

TEST_F(YPresetManagerTest, RefusedReplaceLeavesThePresetWhole)
{
    WritePresetFile(SteppingTree());
    ASSERT_TRUE(Manager.LoadNextPreset(nullptr, 1));
    const std::string before = ReadPresetFile();
    Synth.Level = 77;
    Synth.RefuseSave = true;
    // The refused replace leaves the file byte for byte as before, and "One" still holds Level 1.
    EXPECT_FALSE(Manager.ReplacePreset(nullptr, false));
    EXPECT_EQ(before, ReadPresetFile());
    Synth.RefuseSave = false;
    YXmlItem* one = YPresetManagerBase::FindPreset(Manager.GetPresetTree(), "One");
    ASSERT_TRUE(Manager.LoadPreset(*one, nullptr));
    EXPECT_EQ(1, Synth.Level);
}

TEST_F(YPresetManagerTest, ReplaceWithoutCurrentPresetThrows)
{
    WritePresetFile(SteppingTree());
    // Both an empty current preset and one whose ID is not in the tree throw the same message.
    EXPECT_EQ("No preset is selected.", ThrownMessage([&] { Manager.ReplacePreset(nullptr, false); }));
    Manager.GetCurrentPreset().ID = "Bass~Missing";
    EXPECT_EQ("No preset is selected.", ThrownMessage([&] { Manager.ReplacePreset(nullptr, false); }));
}

TEST_F(YPresetManagerTest, ReplaceCapitalisesTheNameAndFollowsIt)
{
    // The stored name has surrounding spaces and capitals; capitalising trims it to "Loud bass",
    // and the current preset's ID and name follow the new name.
    WritePresetFile("<YTestSynthpresets>" + SynthPreset("  LOUD BASS ", 3) + "</YTestSynthpresets>");
    ASSERT_TRUE(Manager.LoadNextPreset(nullptr, 1));
    ASSERT_TRUE(Manager.ReplacePreset(nullptr, true));
    EXPECT_EQ("Loud bass", Utf8(Manager.GetCurrentPreset().ID));
    EXPECT_EQ("Loud bass", Utf8(Manager.GetCurrentPreset().Name));
    EXPECT_NE(nullptr, YPresetManagerBase::FindPreset(Manager.GetPresetTree(), "Loud bass"));
}

TEST_F(YPresetManagerTest, NamelessPresetIsReplacedWhereItWasLoaded)
{
    // The nameless preset lies behind a randomizer folder: stepping and replacing agree on it.
    WritePresetFile("<YTestSynthpresets>" + SynthPreset("Named", 1) + "<Directory Name=\"Randomizer\">" +
                    SynthPreset("Chaos", 99) + "</Directory><Directory Name=\"Zeta\">" + SynthPreset("Z", 2) +
                    "<preset Level=\"3\"/></Directory></YTestSynthpresets>");
    // Stepping back from the first preset wraps to the last in flat order, the nameless preset in
    // Zeta, which the manager identifies as "~3".
    Manager.GetCurrentPreset().ID = "Named";
    EXPECT_EQ(std::vector<std::string>{"~3"}, Step(-1, 1));
    EXPECT_EQ(3, Synth.Level);
    Synth.Level = 33;
    // The replace writes into that same nameless preset, the second child of Zeta, and the
    // Randomizer preset keeps Level 99.
    ASSERT_TRUE(Manager.ReplacePreset(nullptr, false));
    YXmlItem& zeta = *Manager.GetPresetTree().FindSubItemByAttribute("Directory", "Name", "Zeta");
    EXPECT_EQ("33", Utf8(zeta.GetSubItemAt(1)->GetAttributeWithDefault("Level", "")));
    YXmlItem* chaos = YPresetManagerBase::FindPreset(Manager.GetPresetTree(), "Randomizer~Chaos");
    ASSERT_TRUE(Manager.LoadPreset(*chaos, nullptr));
    EXPECT_EQ(99, Synth.Level);
}

TEST_F(YPresetManagerTest, PackedPresetTakesItsFolderSharedAttributes)
{
    WritePresetFile("<YTestSynthpresets><Directory Name=\"F\" SharedAttribute0=\"dark\" SharedAttribute1=\"wide\">" +
                    SynthPreset("Packed", 1, "SharedAttribute1=\"narrow\"") +
                    "</Directory><Directory Name=\"G\" "
                    "SharedAttribute0=\"dark\"><preset Level=\"5\" Other=\"stops packing\"/><preset name=\"Never "
                    "packed\" Level=\"2\" Other=\"x\"/></Directory></YTestSynthpresets>");
    Manager.LoadXML();
    YXmlItem* packed = YPresetManagerBase::FindPreset(Manager.GetPresetTree(), "F~Packed");
    // The first read packed this preset.
    ASSERT_NE(nullptr, packed->FindAttribute("compressed"));
    // The folder's shared attributes reach the synth when a packed preset loads, and the preset's
    // own value wins: SharedAttribute1 arrives as "narrow", not the folder's "wide".
    ASSERT_TRUE(Manager.LoadPreset(*packed, nullptr));
    EXPECT_EQ("dark", Utf8(Synth.LastLoaded.GetAttributeWithDefault("SharedAttribute0", "")));
    EXPECT_EQ("narrow", Utf8(Synth.LastLoaded.GetAttributeWithDefault("SharedAttribute1", "")));

    // Packing stopped at the nameless preset with content: the preset before it was packed, the
    // one after it not; an unpacked preset goes to the synth as it is, without its folder's attributes.
    YXmlItem* plain = YPresetManagerBase::FindPreset(Manager.GetPresetTree(), "G~Never packed");
    ASSERT_EQ(nullptr, plain->FindAttribute("compressed"));
    ASSERT_TRUE(Manager.LoadPreset(*plain, nullptr));
    EXPECT_EQ(nullptr, Synth.LastLoaded.FindAttribute("SharedAttribute0"));
    EXPECT_EQ(2, Synth.Level);
}

TEST_F(YPresetManagerTest, DamagedPackedPresetThrowsAClearError)
{
    // None of these values yields a preset; each gives the same message naming the preset, and
    // LoadCount stays 0 because the synth is never called.
    for (const char* value : {"", "XYZ1", "ABC", "3C3F786D6C", "789C0300000000"})
    {
        YXmlItem preset("preset");
        preset.SetAttribute("name", "Broken");
        preset.SetAttribute("compressed", "1");
        preset.SetValue(value);
        EXPECT_EQ("The preset \"Broken\" is damaged and cannot be loaded.",
                  ThrownMessage([&] { Manager.LoadPreset(preset, nullptr); }))
            << value;
    }
    EXPECT_EQ(0, Synth.LoadCount);
}

TEST_F(YPresetManagerTest, LoadFiresPresetChangedOnlyWhenTheSynthTookIt)
{
    struct Listener : YEventTarget
    {
        void OnChanged(YPresetNotifyParams* params)
        {
            values.push_back(params->value);
            senders.push_back(params->sender);
        }
        std::vector<void*> values;
        std::vector<void*> senders;
    } listener;
    // Only the first load, which the synth accepts, fires OnPresetChanged; the refused load and
    // the throwing one return false without firing. The event's value is the synth, and its sender
    // is null here.
    Manager.OnPresetChanged.AddHandler(&listener, &Listener::OnChanged);
    YXmlItem preset;
    ParseXml(preset, SynthPreset("Direct", 8));
    ASSERT_TRUE(Manager.LoadPreset(preset, nullptr));
    Synth.RefuseLoad = true;
    EXPECT_FALSE(Manager.LoadPreset(preset, nullptr));
    Synth.RefuseLoad = false;
    Synth.ThrowOnLoad = true;
    EXPECT_FALSE(Manager.LoadPreset(preset, nullptr));
    ASSERT_EQ(1u, listener.values.size());
    EXPECT_EQ(&Synth, listener.values[0]);
    EXPECT_EQ(nullptr, listener.senders[0]);
    // LoadPreset leaves the current preset to its caller.
    EXPECT_TRUE(Manager.GetCurrentPreset().ID.IsEmpty());
}

TEST_F(YPresetManagerTest, PresetsButtonShowsTheCurrentPresetOrPresets)
{
    WritePresetFile(SteppingTree());
    // With no current preset the button shows "Presets" with its icon; once "Sub" is loaded it
    // shows the name without the icon.
    Manager.ActualisePresetsButton();
    ASSERT_TRUE(Manager.LoadNextPreset(nullptr, -1));
    EXPECT_EQ(std::vector<std::string>({"Presets", "Sub"}), Manager.Captions);
    EXPECT_EQ(std::vector<bool>({true, false}), Manager.CaptionIcons);
}

TEST_F(YPresetManagerTest, OwnerRecordHoldsTheCurrentPreset)
{
    WritePresetFile(SteppingTree());
    YCurrentPreset ownerRecord;
    ownerRecord.ID = "Alpha~A";
    // With an owner record set, the manager reads and writes the current preset there: stepping
    // starts from its "Alpha~A" and stores "Bass~Sub" and "Sub" back into it.
    Manager.SetCurrentPresetRecord(&ownerRecord);
    ASSERT_TRUE(Manager.LoadNextPreset(nullptr, 1));
    EXPECT_EQ("Bass~Sub", Utf8(ownerRecord.ID));
    EXPECT_EQ("Sub", Utf8(ownerRecord.Name));
    // Dropping the record returns to the manager's own, which stepping never touched.
    Manager.SetCurrentPresetRecord(nullptr);
    EXPECT_TRUE(Manager.GetCurrentPreset().ID.IsEmpty());
}

TEST_F(YPresetManagerTest, NewIdentifierEmptiesTheCurrentPresetAndTheTree)
{
    WritePresetFile(SteppingTree());
    ASSERT_TRUE(Manager.LoadNextPreset(nullptr, 1));
    // Attaching again under the same identifier in other letter case keeps the current preset and
    // the tree, and the identifier keeps its first spelling.
    Manager.Attach(&Synth, "ytestsynth");
    EXPECT_EQ("One", Utf8(Manager.GetCurrentPreset().ID));
    EXPECT_EQ("YTestSynth", Utf8(Manager.GetIdentifier()));

    // A new identifier empties the current preset and the tree.
    Manager.Attach(&Synth, "OtherSynth");
    EXPECT_TRUE(Manager.GetCurrentPreset().ID.IsEmpty());
    EXPECT_TRUE(Manager.GetCurrentPreset().Name.IsEmpty());
    EXPECT_EQ(0, Manager.GetPresetTree().GetSubItemCount());
    // The other identifier's file is empty: saving there does not carry the old presets over.
    ASSERT_TRUE(Manager.AddPreset("Mine"));
    Manager.LoadXML();
    EXPECT_EQ(1, Manager.GetPresetTree().GetSubItemCount());
    EXPECT_EQ("OtherSynthpresets", Utf8(Manager.GetPresetTree().GetName()));
}

TEST_F(YPresetManagerTest, BarHandlersStepReplaceAndCreate)
{
    WritePresetFile(SteppingTree());
    YEvent<YOnNotifyParams> next, previous, save, create;
    next.AddHandler<YPresetManagerBase>(&Manager, &YPresetManagerBase::OnNextPreset);
    previous.AddHandler<YPresetManagerBase>(&Manager, &YPresetManagerBase::OnPreviousPreset);
    save.AddHandler<YPresetManagerBase>(&Manager, &YPresetManagerBase::OnReplacePreset);
    create.AddHandler<YPresetManagerBase>(&Manager, &YPresetManagerBase::OnCreatePreset);

    YOnNotifyParams click;
    // Two clicks on next go from no preset to "One" and then "Two"; previous goes back to "One",
    // which save then replaces with Level 5.
    next.Execute(click);
    next.Execute(click);
    EXPECT_EQ("Two", Utf8(Manager.GetCurrentPreset().ID));
    previous.Execute(click);
    EXPECT_EQ("One", Utf8(Manager.GetCurrentPreset().ID));
    Synth.Level = 5;
    save.Execute(click);
    // The word list's first line is not used as a word; with only "sun" left, the created preset
    // is named "Sun sun".
    Root.WriteFile("user/Quorvane/!wordlist.txt", "header\nsun\nsun\n");
    create.Execute(click);
    EXPECT_TRUE(Manager.Errors.empty());
    EXPECT_NE(nullptr, YPresetManagerBase::FindPreset(Manager.GetPresetTree(), "Sun sun"));
    // After the bar's save and create, the untouched "Two" is still stored packed.
    EXPECT_EQ(
        "1",
        Utf8(
            YPresetManagerBase::FindPreset(Manager.GetPresetTree(), "Two")->GetAttributeWithDefault("compressed", "")));
}

TEST_F(YPresetManagerTest, SaveWithoutACurrentPresetShowsTheErrorInsteadOfLeavingTheHandler)
{
    WritePresetFile(SteppingTree());
    // The first read packs the presets and writes them back.
    Manager.LoadXML();
    const std::string before = ReadPresetFile();
    YEvent<YOnNotifyParams> save;
    save.AddHandler<YPresetManagerBase>(&Manager, &YPresetManagerBase::OnReplacePreset);
    YOnNotifyParams click;
    // The handler catches the error and passes its message to Manager.Errors, and the file stays
    // as the first read left it.
    EXPECT_NO_THROW(save.Execute(click));
    EXPECT_EQ(Manager.Errors, (std::vector<std::string>{"No preset is selected."}));
    EXPECT_EQ(ReadPresetFile(), before);
}

namespace
{

// A presets button that records what the manager shows on it.
struct YRecordingPresetsButton : YPresetsButton
{
    // Each caption is recorded, with " +icon" appended when the presets icon is shown.
    void ShowPresetsCaption(const YString& text, bool withPresetsIcon) override
    {
        Shown.push_back(Utf8(text) + (withPresetsIcon ? " +icon" : ""));
    }
    std::vector<std::string> Shown;
};

} // namespace

TEST_F(YPresetManagerTest, ThePresetsButtonIsRelabelledUntilItGoesAndTheManagerAnnouncesItsEnd)
{
    WritePresetFile(SteppingTree());
    YTestSynth synth;
    auto manager = std::make_unique<YPresetManagerT<YTestSynth>>();
    manager->Attach(&synth, "YTestSynth");
    // Without a button nothing is shown anywhere.
    manager->ActualisePresetsButton();

    YRecordingPresetsButton first, second;
    manager->SetPresetsButton(&first);
    manager->ActualisePresetsButton();
    ASSERT_TRUE(manager->LoadNextPreset(nullptr, 1));
    EXPECT_EQ(first.Shown, (std::vector<std::string>{"Presets +icon", "One"}));

    // Only the button the manager keeps is forgotten when it reports its end.
    manager->SetPresetsButton(&second);
    manager->OnCaptionButtonDestroyed(&first);
    EXPECT_EQ(manager->GetPresetsButton(), &second);
    // Reporting the end of the kept button clears it; the second button was never shown a caption,
    // not even when it was set.
    manager->OnCaptionButtonDestroyed(&second);
    EXPECT_EQ(manager->GetPresetsButton(), nullptr);
    manager->ActualisePresetsButton();
    EXPECT_TRUE(second.Shown.empty());

    // The life token holds the manager until it goes.
    const std::shared_ptr<YPresetManagerBase*> token = manager->GetLifeToken();
    EXPECT_EQ(*token, manager.get());
    manager.reset();
    EXPECT_EQ(*token, nullptr);
}
