// MIDI controller and note-controller records: their attributes with the odd defaults of the
// settings format, the lists of records, binding by identifier, the controller mapping and key
// tracking kept within the record's range.
#include "modulation/targets/YController.h"
#include "streams/xml/YXMLStoreContext.h"
#include "tests/modulation/YModulationTestPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Converts a YString to a std::string, so that gtest compares and prints plain text rather than
// the framework's string type.
std::string Text(const YString& text)
{
    return text.ToStdString();
}

// The same Store method writes the record when the context's flag is true and reads it back when
// the flag is false. A stored item therefore holds only the attributes whose values differ from
// what a missing attribute would load.
TEST(YController, StoresWhatDiffersFromTheFormatsDefaults)
{
    YModulationTestPlugin plugin({"Level", "Width"});
    YController controller;
    controller.Owner = &plugin;
    YStoreValue(controller.Enabled.AsSwitch.Value, true);
    controller.ParameterName = "Width";
    YStoreValue(controller.MaxValue.AsFloat.Value, 1.0);
    controller.Channel = 3;
    controller.Controller = 74;
    YXmlItem element("Controller0");
    YXMLStoreContext store{true, &element};
    controller.Store(store);
    // A switch that is on is written as "1". Value and Range were never set, so they are left out
    // of the item.
    EXPECT_EQ(Text(element.GetAttributeWithDefault("Enabled", "")), "1");
    EXPECT_EQ(Text(element.GetAttributeWithDefault("MaxValue", "")), "1");
    EXPECT_EQ(element.FindAttribute("Value"), nullptr);
    EXPECT_EQ(element.FindAttribute("Range"), nullptr);
    // FullRange is written although it was never set: the record's own default is not RangeUpOnly,
    // which is what a missing attribute loads (see below). It must therefore be written for the
    // round trip to keep it.
    EXPECT_EQ(Text(element.GetAttributeWithDefault("FullRange", "")), "4");
    EXPECT_EQ(Text(element.GetAttributeWithDefault("Controller", "")), "74");

    // MaxValue 0 leaves no attribute and loads 0; a missing FullRange loads Up only.
    YStoreValue(controller.MaxValue.AsFloat.Value, 0.0);
    // Storing again into the same item removes the "MaxValue" attribute written the first time. A
    // store therefore also clears attributes that have gone back to their format default, rather
    // than leaving stale ones behind.
    controller.Store(store);
    EXPECT_EQ(element.FindAttribute("MaxValue"), nullptr);
    element.RemoveAttribute("FullRange");
    YController loaded;
    loaded.Owner = &plugin;
    YXMLStoreContext load{false, &element};
    loaded.Store(load);
    EXPECT_DOUBLE_EQ(loaded.MaxValue.AsFloat.Value, 0.0);
    EXPECT_EQ(loaded.FullRange, RangeUpOnly);
    // Loading binds ParameterName "Width" to its position in the plugin's list {"Level", "Width"},
    // so index is 1.
    EXPECT_EQ(loaded.index, 1);
    EXPECT_EQ(loaded.Channel, 3);
    EXPECT_EQ(loaded.Controller, 74);
    EXPECT_TRUE(loaded.Enabled.AsSwitch.Value);

    // An unknown identifier binds to nothing; re-binding finds a parameter that came back.
    element.SetAttribute("ParameterName", "Depth");
    // Reloading the item with a name the plugin lacks leaves index at -1 rather than keeping the
    // old binding.
    loaded.Store(load);
    EXPECT_EQ(loaded.index, -1);
    // Add appends "Depth" as position 2. RebindParameter resolves the stored name again without
    // another load.
    plugin.Add("Depth");
    loaded.RebindParameter();
    EXPECT_EQ(loaded.index, 2);
}

// MapValue runs from Value (the low end, 0.2) to MaxValue (0.6): 0.5 gives 0.2 + 0.5 × 0.4 = 0.4.
// With Invert on, input 1.0 lands on the low end, 0.2.
TEST(YController, MapsControllerValuesThroughItsRange)
{
    YController controller;
    YStoreValue(controller.Enabled.AsSwitch.Value, true);
    YStoreValue(controller.Value.AsFloat.Value, 0.2);
    YStoreValue(controller.MaxValue.AsFloat.Value, 0.6);
    EXPECT_NEAR(controller.MapValue(0.5), 0.4, 1e-12);
    YStoreValue(controller.Invert.AsSwitch.Value, true);
    EXPECT_NEAR(controller.MapValue(1.0), 0.2, 1e-12);
    // Channel 0 listens to all sixteen channels; another number never matches.
    for (int channel = 1; channel <= 16; ++channel)
        EXPECT_TRUE(controller.Matches(channel, 1));
    // A new record listens to controller 1, so controller 2 fails on any channel.
    EXPECT_FALSE(controller.Matches(1, 2));
    controller.Channel = 5;
    EXPECT_FALSE(controller.Matches(4, 1));
    EXPECT_TRUE(controller.Matches(5, 1));
    // A disabled record matches nothing, even on its own channel and controller.
    YStoreValue(controller.Enabled.AsSwitch.Value, false);
    EXPECT_FALSE(controller.Matches(5, 1));
}

// StoreList names record i as the prefix followed by i (base 0). Saving drops items for records at
// their defaults. Loading resets every record whose item is missing.
TEST(YController, ListsWriteEnabledRecordsAndDisableMissingOnes)
{
    YModulationTestPlugin plugin({"Level"});
    YController records[3];
    YController* list[3] = {&records[0], &records[1], &records[2]};
    for (YController& record : records)
        record.Owner = &plugin;
    YStoreValue(records[1].Enabled.AsSwitch.Value, true);
    records[1].ParameterName = "Level";
    YXmlItem element("Controllers");
    // This stale "Controller0" item must be removed by the store, because records[0] is at its
    // defaults.
    element.AddSubItem("Controller0");
    YXMLStoreContext store{true, &element};
    YController::StoreList(store, list, 3, "Controller", 0);
    EXPECT_EQ(element.FindSubItem("Controller0"), nullptr);
    EXPECT_NE(element.FindSubItem("Controller1"), nullptr);
    EXPECT_EQ(element.GetSubItemCount(), 1);

    // A disabled record that was changed keeps its fields, without "Enabled".
    records[0].Controller = 9;
    YController::StoreList(store, list, 3, "Controller", 0);
    ASSERT_NE(element.FindSubItem("Controller0"), nullptr);
    EXPECT_EQ(element.FindSubItem("Controller0")->FindAttribute("Enabled"), nullptr);
    // Put back to 1 so that the load below must bring 9 back from the stored item.
    records[0].Controller = 1;

    // records[2] is changed but has no "Controller2" item. Loading must therefore return it to a
    // new record, not keep the edit.
    YStoreValue(records[2].Enabled.AsSwitch.Value, true);
    records[2].Controller = 7;
    YXMLStoreContext load{false, &element};
    YController::StoreList(load, list, 3, "Controller", 0);
    EXPECT_FALSE(records[2].Enabled.AsSwitch.Value);
    EXPECT_EQ(records[2].Controller, 1); // a new record again
    EXPECT_TRUE(records[2].IsAtDefaults());
    EXPECT_TRUE(records[1].Enabled.AsSwitch.Value);
    // "Level" is the plugin's only parameter, so the loaded record binds to index 0.
    EXPECT_EQ(records[1].index, 0);
    EXPECT_FALSE(records[0].Enabled.AsSwitch.Value);
    EXPECT_EQ(records[0].Controller, 9);
}

// Records left out of a list because they were at their defaults come back to their defaults,
// whatever a randomisation or an edit did to them since.
TEST(YController, AListOfDefaultRecordsResetsChangedRecords)
{
    YModulationTestPlugin plugin({"Level", "Width"});
    YController controllers[2];
    YNoteController notes[2];
    YController* controllerList[2] = {&controllers[0], &controllers[1]};
    YNoteController* noteList[2] = {&notes[0], &notes[1]};
    for (int i = 0; i < 2; ++i)
    {
        controllers[i].Owner = &plugin;
        notes[i].Owner = &plugin;
    }
    YXmlItem controllerElement("Controllers"), noteElement("NoteControllers");
    YXMLStoreContext storeControllers{true, &controllerElement}, storeNotes{true, &noteElement};
    // Every record is new, so both lists store no sub-items at all. Loading these empty lists is
    // the case under test.
    YController::StoreList(storeControllers, controllerList, 2, "Controller", 0);
    YNoteController::StoreList(storeNotes, noteList, 2, "NoteController", 0);
    ASSERT_EQ(controllerElement.GetSubItemCount(), 0);
    ASSERT_EQ(noteElement.GetSubItemCount(), 0);

    // Every stored field is changed. Controller 0 and note 1 are also enabled, so each list holds
    // one enabled and one disabled edited record. RebindParameter gives each record an index that
    // the load must clear.
    for (int i = 0; i < 2; ++i)
    {
        YController& c = controllers[i];
        YStoreValue(c.Enabled.AsSwitch.Value, i == 0);
        YStoreValue(c.Value.AsFloat.Value, 0.3);
        YStoreValue(c.MaxValue.AsFloat.Value, 0.6);
        YStoreValue(c.Range.AsFloat.Value, 0.2);
        YStoreValue(c.Invert.AsSwitch.Value, true);
        c.FullRange = RangeUpOnly;
        c.Channel = 5;
        c.Controller = 74;
        c.ParameterName = "Width";
        c.RebindParameter();
        YNoteController& n = notes[i];
        YStoreValue(n.Enabled.AsSwitch.Value, i == 1);
        YStoreValue(n.Value.AsFloat.Value, 0.4);
        YStoreValue(n.MaxValue.AsFloat.Value, 0.1);
        n.Mode = NoteControllerLinear;
        n.Channel = 3;
        n.Note = 60;
        n.ParameterName = "Level";
        n.RebindParameter();
    }

    YXMLStoreContext loadControllers{false, &controllerElement}, loadNotes{false, &noteElement};
    YController::StoreList(loadControllers, controllerList, 2, "Controller", 0);
    YNoteController::StoreList(loadNotes, noteList, 2, "NoteController", 0);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(controllers[i].IsAtDefaults()) << i;
        EXPECT_FALSE(YLoadValue(controllers[i].Enabled.AsSwitch.Value)) << i;
        EXPECT_EQ(controllers[i].index, -1) << i;
        // Owner is set by the caller and is not part of the stored record, so a reset keeps it.
        EXPECT_EQ(controllers[i].Owner, &plugin) << i;
        EXPECT_TRUE(notes[i].IsAtDefaults()) << i;
        EXPECT_FALSE(YLoadValue(notes[i].Enabled.AsSwitch.Value)) << i;
        EXPECT_EQ(notes[i].index, -1) << i;
        EXPECT_EQ(notes[i].Owner, &plugin) << i;
    }
}

// A record holding NaN or an infinity (as fuzz/seeds/state/controllers-nan.xml does) loads as a
// new record, disabled: its mapping would otherwise drive the parameter to an end of its range.
// A record of numbers beside it loads as stored.
TEST(YController, RecordsHoldingValuesThatAreNoNumbersLoadAsNewRecords)
{
    YModulationTestPlugin plugin({"Gain", "Width"});
    // Each bad number is tried in each of the three float attributes. Only Controller0 carries it,
    // and Controller1 is the same record with plain numbers.
    for (const char* hostile : {"nan", "inf", "-inf"})
        for (const char* attribute : {"Value", "MaxValue", "Range"})
        {
            SCOPED_TRACE(std::string(attribute) + "=" + hostile);
            YXmlItem controllerElement("Controllers"), noteElement("NoteControllers");
            for (const char* name : {"Controller0", "Controller1"})
            {
                YXmlItem* record = controllerElement.AddSubItem(name);
                record->SetAttribute("Enabled", "1");
                record->SetAttribute("ParameterName", "Gain");
                record->SetAttribute("Value", "0.25");
                record->SetAttribute("MaxValue", "0.5");
                record->SetAttribute("FullRange", "4");
            }
            controllerElement.FindSubItem("Controller0")->SetAttribute(attribute, hostile);
            YXmlItem* note = noteElement.AddSubItem("NoteController0");
            note->SetAttribute("Enabled", "1");
            note->SetAttribute("ParameterName", "Width");
            // When the case is Range, the note record gets the bad text in Value instead.
            note->SetAttribute(std::string(attribute) == "Range" ? "Value" : attribute, hostile);

            YController controllers[2];
            YNoteController notes[1];
            YController* controllerList[2] = {&controllers[0], &controllers[1]};
            YNoteController* noteList[1] = {&notes[0]};
            for (YController& c : controllers)
                c.Owner = &plugin;
            notes[0].Owner = &plugin;
            YXMLStoreContext loadControllers{false, &controllerElement}, loadNotes{false, &noteElement};
            YController::StoreList(loadControllers, controllerList, 2, "Controller", 0);
            YNoteController::StoreList(loadNotes, noteList, 1, "NoteController", 0);

            EXPECT_FALSE(YLoadValue(controllers[0].Enabled.AsSwitch.Value));
            EXPECT_TRUE(controllers[0].IsAtDefaults());
            EXPECT_EQ(controllers[0].index, -1);
            EXPECT_FALSE(YLoadValue(notes[0].Enabled.AsSwitch.Value));
            EXPECT_TRUE(notes[0].IsAtDefaults());
            // The record of numbers binds "Gain" at index 0. Input 1.0 maps to MaxValue 0.5, as
            // stored.
            EXPECT_TRUE(YLoadValue(controllers[1].Enabled.AsSwitch.Value));
            EXPECT_EQ(controllers[1].index, 0);
            EXPECT_DOUBLE_EQ(controllers[1].MapValue(1.0), 0.5);
        }
}

TEST(YNoteController, ModesAndTheOlderLogarithmicAttribute)
{
    YModulationTestPlugin plugin({"Level"});
    YNoteController note;
    note.Owner = &plugin;
    YStoreValue(note.Enabled.AsSwitch.Value, true);
    note.Mode = NoteControllerSwitchAllOctaves;
    note.Note = 50;
    YXmlItem element("NoteController0");
    YXMLStoreContext store{true, &element};
    // Mode is written as its display text. MaxValue at its default is left out. ParameterName is
    // written even when empty, so the lookup returns "" rather than the fallback "x".
    note.Store(store);
    EXPECT_EQ(Text(element.GetAttributeWithDefault("Mode", "")), "Switch (all octaves)");
    EXPECT_EQ(Text(element.GetAttributeWithDefault("Note", "")), "50");
    EXPECT_EQ(element.FindAttribute("MaxValue"), nullptr);
    EXPECT_EQ(Text(element.GetAttributeWithDefault("ParameterName", "x")), "");

    struct Case
    {
        const char* Mode;  // null: no "Mode"
        const char* Older; // null: no "Logarithmic"
        int Expected;
    };
    // A missing Mode with no older attribute loads Logarithmic. The Mode text "On/Off" takes
    // Linear or Logarithmic from the older "Logarithmic" attribute. Mode text is matched without
    // regard to case, and an unknown text falls back to Linear.
    const Case cases[] = {
        {nullptr, nullptr, NoteControllerLogarithmic}, {"On/Off", "0", NoteControllerLinear},
        {"On/Off", "1", NoteControllerLogarithmic},    {"on/off (ALL octaves)", nullptr, NoteControllerOnOffAllOctaves},
        {"Sometimes", nullptr, NoteControllerLinear},
    };
    for (const Case& c : cases)
    {
        YXmlItem stored("NoteController0");
        if (c.Mode)
            stored.SetAttribute("Mode", c.Mode);
        if (c.Older)
            stored.SetAttribute("Logarithmic", c.Older);
        YNoteController loaded;
        YXMLStoreContext load{false, &stored};
        loaded.Store(load);
        EXPECT_EQ(loaded.Mode, c.Expected) << (c.Mode ? c.Mode : "-") << " " << (c.Older ? c.Older : "-");
        // Without a MaxValue attribute, a note record loads 1.0, unlike a controller record, which
        // loads 0 (see above).
        EXPECT_DOUBLE_EQ(loaded.MaxValue.AsFloat.Value, 1.0);
    }
}

TEST(YNoteController, KeyTrackingStaysWithinTheRange)
{
    YNoteController note;
    YStoreValue(note.Value.AsFloat.Value, 0.0);
    YStoreValue(note.MaxValue.AsFloat.Value, 1.0);
    // Key 48 is 261.63 Hz in the framework's tuning.
    EXPECT_NEAR(note.KeyTrackingValue(48, 0.0), (std::log10(261.6255653) - std::log10(20.0)) / 3.0, 1e-6);
    note.Mode = NoteControllerLinear;
    // Linear mode spreads 20 Hz to 20 kHz evenly: (261.63 − 20) / 19980 ≈ 0.0121.
    EXPECT_NEAR(note.KeyTrackingValue(48, 0.0), (261.6255653 - 20.0) / 19980.0, 1e-8);
    // Keys below 20 Hz (key 0 is 16.35 Hz) and above 20 kHz, with or without bend, end at the range's ends.
    for (int mode : {NoteControllerLinear, NoteControllerLogarithmic})
    {
        note.Mode = mode;
        EXPECT_DOUBLE_EQ(note.KeyTrackingValue(0, 0.0), 0.0);
        EXPECT_DOUBLE_EQ(note.KeyTrackingValue(0, -1.0), 0.0);
        EXPECT_DOUBLE_EQ(note.KeyTrackingValue(127, 1.0), 1.0);
    }
    YStoreValue(note.Value.AsFloat.Value, 0.8);
    YStoreValue(note.MaxValue.AsFloat.Value, 0.2);
    // With Value above MaxValue the mapping runs downward: the lowest key gives Value (0.8) and
    // the highest gives MaxValue (0.2).
    EXPECT_DOUBLE_EQ(note.KeyTrackingValue(0, 0.0), 0.8);
    EXPECT_DOUBLE_EQ(note.KeyTrackingValue(127, 0.0), 0.2);
}
}
