/*
 * Tests the retrigger filter that runs as a child of a decoding MIDI processor.
 * CountingResetProcessor starts enabled and logs every event passed to Trigger. Rig feeds
 * three-byte messages through the parent, so held counts and sustain handling come from the real
 * path. The tests cover the note-on and note-off options, the first-of-chord and last-released
 * conditions, and the key, velocity and channel limits. They also cover storing settings as XML
 * attributes, where default values store as no attribute and missing attributes load as defaults.
 */
#include "dsp/midi/YMIDIProcessor.h"
#include "dsp/midi/YMIDIResetProcessor.h"

#include "streams/xml/YXMLStoreContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class CountingResetProcessor : public YMIDIResetProcessor
{
public:
    // Enabled is turned on here because its stored default is off, as the store tests show.
    CountingResetProcessor() { Enabled = true; }
    // Logs each trigger instead of acting on it.
    void Trigger(YMIDINoteEvent* event) override { Triggers.push_back(*event); }
    std::vector<YMIDINoteEvent> Triggers;
};

// Feeds raw messages through a decoding parent so that the reset processor counts its notes
// as a child does in the plug-in.
struct Rig
{
    // Adding the reset processor as a child gives it the parent's decoded events.
    Rig() { Parent.AddChild(&Reset); }
    void Send(uint8_t status, uint8_t data1, uint8_t data2)
    {
        const uint8_t message[3] = {status, data1, data2};
        Parent.ProcessMIDIEvent(0, message);
    }
    YMIDIProcessor Parent;
    CountingResetProcessor Reset;
};
}

TEST(YMIDIResetProcessorTests, StartsWithDefaults)
{
    CountingResetProcessor processor;
    EXPECT_TRUE(processor.Name == "MIDI reset - (Re)Trigger");
    EXPECT_TRUE(processor.NoteOn);
    EXPECT_FALSE(processor.NoteOnOnlyFirst);
    EXPECT_FALSE(processor.NoteOff);
    EXPECT_FALSE(processor.NoteOffOnlyLast);
    EXPECT_EQ(processor.MinVelocity, 0.0);
    EXPECT_EQ(processor.MaxVelocity, 1.0);
    EXPECT_EQ(processor.MinNote, 0);
    EXPECT_EQ(processor.MaxNote, 127);
    EXPECT_EQ(processor.Channel, 0);
    EXPECT_EQ(processor.Phase, 0.0);
}

TEST(YMIDIResetProcessorTests, DisabledNeverTriggers)
{
    Rig rig;
    rig.Reset.Enabled = false;
    rig.Send(0x90, 60, 100);
    EXPECT_TRUE(rig.Reset.Triggers.empty());
}

TEST(YMIDIResetProcessorTests, NoteOnOnlyFirstTriggersOnTheFirstOfAChord)
{
    Rig rig;
    rig.Reset.NoteOnOnlyFirst = true;
    // With NoteOnOnlyFirst set, the chord gives one trigger, for key 60, its first note.
    rig.Send(0x90, 60, 100);
    rig.Send(0x90, 64, 100);
    rig.Send(0x90, 67, 100);
    ASSERT_EQ(rig.Reset.Triggers.size(), 1u);
    EXPECT_EQ(rig.Reset.Triggers[0].Key, 60);

    rig.Send(0x80, 60, 0);
    rig.Send(0x80, 64, 0);
    rig.Send(0x80, 67, 0);
    // Once all three notes are released, the next note-on counts as a first note again.
    rig.Send(0x90, 62, 100);
    EXPECT_EQ(rig.Reset.Triggers.size(), 2u);
}

TEST(YMIDIResetProcessorTests, NoteOffOnlyLastTriggersWhenTheChannelFallsSilent)
{
    Rig rig;
    rig.Reset.NoteOn = false;
    rig.Reset.NoteOff = true;
    rig.Reset.NoteOffOnlyLast = true;
    rig.Send(0x90, 60, 100);
    rig.Send(0x90, 64, 100);
    // Releasing 64 leaves 60 held, so nothing triggers. Releasing 60 empties the channel and
    // triggers with that note-off.
    rig.Send(0x80, 64, 10);
    EXPECT_TRUE(rig.Reset.Triggers.empty());
    rig.Send(0x80, 60, 10);
    ASSERT_EQ(rig.Reset.Triggers.size(), 1u);
    EXPECT_EQ(rig.Reset.Triggers[0].Key, 60);
    EXPECT_EQ(rig.Reset.Triggers[0].Kind, YMIDINoteEvent::NoteOff);
}

TEST(YMIDIResetProcessorTests, MinimumVelocityKeepsZeroValueNoteOffsOut)
{
    Rig rig;
    rig.Reset.NoteOn = false;
    rig.Reset.NoteOff = true;
    // Note-offs made from velocity 0, by pedal release and by all-notes-off all have value 0,
    // below the 0.1 minimum. The note-off of 61 has value 99/127 and triggers, arriving under the
    // pedal.
    rig.Reset.MinVelocity = 0.1;
    rig.Send(0x90, 60, 100);
    rig.Send(0x90, 60, 0); // note-on of velocity 0
    rig.Send(0x90, 61, 100);
    rig.Send(0xB0, 64, 127); // released by the pedal
    rig.Send(0x80, 61, 100);
    rig.Send(0xB0, 64, 0);
    rig.Send(0x90, 62, 100);
    rig.Send(0xB0, 123, 0); // and by all notes off
    ASSERT_EQ(rig.Reset.Triggers.size(), 1u);
    EXPECT_EQ(rig.Reset.Triggers[0].Key, 61);
    EXPECT_TRUE(rig.Reset.Triggers[0].SustainDown);
}

TEST(YMIDIResetProcessorTests, FiltersByKeyVelocityAndChannel)
{
    struct Case
    {
        const char* What;
        int MinNote, MaxNote, Channel;
        double MinVelocity, MaxVelocity;
        uint8_t Status, Key, Velocity;
        bool Triggers;
    };
    // Key limits are inclusive. Channel 3 accepts status 0x92 and rejects 0x93. Velocity 60 maps
    // to 59/127, below 0.5; 80 maps to 79/127, above it; and 127 maps exactly to the 126/127
    // limit.
    const Case cases[] = {
        {"inside everything", 40, 80, 0, 0.0, 1.0, 0x90, 60, 100, true},
        {"key below", 61, 80, 0, 0.0, 1.0, 0x90, 60, 100, false},
        {"key above", 40, 59, 0, 0.0, 1.0, 0x90, 60, 100, false},
        {"key on the limits", 60, 60, 0, 0.0, 1.0, 0x90, 60, 100, true},
        {"its channel", 0, 127, 3, 0.0, 1.0, 0x92, 60, 100, true},
        {"another channel", 0, 127, 3, 0.0, 1.0, 0x93, 60, 100, false},
        {"velocity below", 0, 127, 0, 0.5, 1.0, 0x90, 60, 60, false},
        {"velocity above", 0, 127, 0, 0.0, 0.5, 0x90, 60, 80, false},
        {"velocity on the limit", 0, 127, 0, 0.0, 126.0 / 127.0, 0x90, 60, 127, true},
    };
    for (const Case& c : cases)
    {
        Rig rig;
        rig.Reset.MinNote = c.MinNote;
        rig.Reset.MaxNote = c.MaxNote;
        rig.Reset.Channel = c.Channel;
        rig.Reset.MinVelocity = c.MinVelocity;
        rig.Reset.MaxVelocity = c.MaxVelocity;
        rig.Send(c.Status, c.Key, c.Velocity);
        EXPECT_EQ(rig.Reset.Triggers.size(), c.Triggers ? 1u : 0u) << c.What;
    }
}

namespace
{
// Runs the processor's single Store method in the chosen direction: storing writes the element,
// otherwise the method loads from it.
void Store(CountingResetProcessor& processor, YXmlItem& element, bool storing)
{
    YXMLStoreContext context;
    context.Storing = storing;
    context.Element = &element;
    processor.Store(context);
}

std::string Attribute(const YXmlItem& element, const char* name)
{
    // Answers "absent" for a missing attribute.
    return element.GetAttributeWithDefault(name, "absent").ToStdString();
}
}

TEST(YMIDIResetProcessorTests, DefaultSettingsStoreNoAttributes)
{
    CountingResetProcessor processor;
    processor.Enabled = false;
    // 1.0 + 1e-21 is exactly 1.0 in double arithmetic, so this is still the default.
    processor.MaxVelocity = 1.0 + 1e-21;
    YXmlItem element("MIDIReset");
    // A stale MinNote attribute must be removed, because the setting is at its default.
    element.SetAttribute("MinNote", "12");
    Store(processor, element, true);
    EXPECT_EQ(element.GetAttributeCount(), 0);
}

TEST(YMIDIResetProcessorTests, ChangedSettingsStoreAndLoadBack)
{
    CountingResetProcessor processor;
    processor.Enabled = true;
    processor.NoteOn = false;
    processor.NoteOnOnlyFirst = true;
    processor.NoteOff = true;
    processor.NoteOffOnlyLast = true;
    processor.MinVelocity = 0.25;
    processor.MaxVelocity = 0.75;
    processor.Channel = 10;
    processor.MinNote = 36;
    processor.MaxNote = 96;
    processor.Phase = 0.5;
    YXmlItem element("MIDIReset");
    Store(processor, element, true);

    EXPECT_EQ(Attribute(element, "Enabled"), "1");
    EXPECT_EQ(Attribute(element, "NoteOn"), "0");
    EXPECT_EQ(Attribute(element, "NoteOnOnlyFirst"), "1");
    EXPECT_EQ(Attribute(element, "Channel"), "10");
    EXPECT_EQ(Attribute(element, "MaxNote"), "96");
    EXPECT_DOUBLE_EQ(element.GetAttributeWithDefault("MinVelocity", "").ToDouble(), 0.25);
    // Eleven changed settings give eleven attributes, and booleans store as "1" and "0".
    EXPECT_EQ(element.GetAttributeCount(), 11);

    CountingResetProcessor loaded;
    // Loading the element into a fresh processor restores every changed setting.
    Store(loaded, element, false);
    EXPECT_FALSE(loaded.NoteOn);
    EXPECT_TRUE(loaded.NoteOnOnlyFirst);
    EXPECT_TRUE(loaded.NoteOff);
    EXPECT_TRUE(loaded.NoteOffOnlyLast);
    EXPECT_EQ(loaded.MinVelocity, 0.25);
    EXPECT_EQ(loaded.MaxVelocity, 0.75);
    EXPECT_EQ(loaded.Channel, 10);
    EXPECT_EQ(loaded.MinNote, 36);
    EXPECT_EQ(loaded.MaxNote, 96);
    EXPECT_EQ(loaded.Phase, 0.5);

    // Storing the defaults again removes every attribute.
    CountingResetProcessor defaults;
    defaults.Enabled = false;
    Store(defaults, element, true);
    EXPECT_EQ(element.GetAttributeCount(), 0);
}

TEST(YMIDIResetProcessorTests, LoadingTakesDefaultsForMissingAttributes)
{
    CountingResetProcessor processor;
    processor.NoteOn = false;
    processor.MaxNote = 50;
    processor.Phase = 0.3;
    YXmlItem element("MIDIReset");
    // "5" reads as true, and "3 and more" reads as 3 from its leading digits. NoteOn, MaxNote and
    // Phase are absent, so they return to their defaults instead of keeping the values set above.
    element.SetAttribute("Enabled", "5");
    element.SetAttribute("Channel", "3 and more");
    Store(processor, element, false);
    EXPECT_TRUE(processor.Enabled);
    EXPECT_TRUE(processor.NoteOn);
    EXPECT_EQ(processor.Channel, 3);
    EXPECT_EQ(processor.MaxNote, 127);
    EXPECT_EQ(processor.Phase, 0.0);

    // "0" reads as false.
    element.SetAttribute("Enabled", "0");
    Store(processor, element, false);
    EXPECT_FALSE(processor.Enabled);
}
