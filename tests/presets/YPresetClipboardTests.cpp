// Copying the edited object's settings to the clipboard and pasting them back.
#include "tests/presets/YPresetTestSupport.h"

#include "presets/YClipboardStore.h"

namespace
{

// A store that records what it was given, in place of the in-process one.
class YRecordingClipboardStore : public YClipboardStore
{
public:
    // Each call replaces the format and the bytes that came before, so the store only ever holds
    // the last copy. The format is kept as UTF-8 so that tests can compare it with plain string
    // literals.
    void SetData(const YString& format, const std::string& bytes) override
    {
        Format = Utf8(format);
        Bytes = bytes;
    }
    // Answers only for the format that was stored last. For any other format it returns false and
    // leaves the caller's string untouched, and the paste tests rely on that refusal.
    bool GetData(const YString& format, std::string& bytes) override
    {
        if (Utf8(format) != Format)
            return false;
        bytes = Bytes;
        return true;
    }
    std::string Format;
    std::string Bytes;
};

// Every clipboard access a test makes goes through Store: the constructor installs it before the
// test body runs, and the destructor takes it out again. Without that, later tests would reach a
// store that no longer exists.
class YPresetClipboardTest : public YPresetTest
{
protected:
    YPresetClipboardTest() { YClipboardStore::Install(&Store); }
    ~YPresetClipboardTest() override { YClipboardStore::Install(nullptr); }

    YRecordingClipboardStore Store;
};

} // namespace

TEST_F(YPresetClipboardTest, CopyPutsTheSettingsUnderTheFormatAndPasteLoadsThem)
{
    Synth.Level = 21;
    Synth.Colour = "teal";
    Synth.Detail = "copied";
    // The test asserts here because all the checks that follow read what the copy left in Store.
    ASSERT_TRUE(Manager.ClipboardCopy());
    EXPECT_EQ("YPresetManager", Store.Format);
    EXPECT_EQ("YPresetManager", Utf8(YPresetManagerBase::GetClipboardFormat()));
    // The copied text has to start with the XML declaration and a root named after the synth.
    // Colour comes before Level in that root, although Level was set first.
    EXPECT_EQ(0u,
              Store.Bytes.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<YTestSynth Colour=\"teal\" Level=\"21\">"))
        << Store.Bytes;
    YXmlItem copied;
    ParseXml(copied, Store.Bytes);
    // Detail travels as a child element rather than as an attribute, so it is read back from the
    // parsed tree.
    EXPECT_EQ("copied", Utf8(copied.GetRequiredSubItem("Detail")->GetValue()));

    // Another instance of the same kind takes them.
    YTestSynth other;
    // A second manager is attached to a fresh synth of the same kind, so the paste has to rebuild
    // every setting from the clipboard alone.
    YTestPresetManager pasting;
    pasting.Attach(&other, "YTestSynth");
    // Counts the OnPresetChanged notifications, so the test can show that one paste raises exactly
    // one of them.
    struct Listener : YEventTarget
    {
        void OnChanged(YPresetNotifyParams*) { ++count; }
        int count = 0;
    } listener;
    pasting.OnPresetChanged.AddHandler(&listener, &Listener::OnChanged);
    // The current preset is given an ID before the paste. The last check then shows that pasting
    // changes the settings but not the identity of the current preset.
    pasting.GetCurrentPreset().ID = "Somewhere";
    ASSERT_TRUE(pasting.ClipboardPaste());
    EXPECT_EQ(21, other.Level);
    EXPECT_EQ("teal", Utf8(other.Colour));
    EXPECT_EQ("copied", Utf8(other.Detail));
    EXPECT_EQ(1, listener.count);
    EXPECT_EQ("Somewhere", Utf8(pasting.GetCurrentPreset().ID));
}

TEST_F(YPresetClipboardTest, RefusedCopyLeavesTheClipboardAlone)
{
    // The clipboard is filled beforehand so the test can see that it is not overwritten.
    // RefuseSave makes the synth decline to save, and the copy reports false.
    Store.Format = "YPresetManager";
    Store.Bytes = "<YTestSynth Level=\"1\"/>";
    Synth.RefuseSave = true;
    EXPECT_FALSE(Manager.ClipboardCopy());
    EXPECT_EQ("<YTestSynth Level=\"1\"/>", Store.Bytes);
}

// Every case must be refused. They are: an empty format, a foreign format, empty bytes, text that
// is not XML, truncated XML, a root of another kind, and a root without Level.
TEST_F(YPresetClipboardTest, PasteTakesOnlyReadableSettingsOfItsOwnKind)
{
    struct Case
    {
        const char* format;
        const char* bytes;
    };
    const Case cases[] = {
        {"", ""},
        {"text/plain", "<YTestSynth Level=\"5\"/>"},
        {"YPresetManager", ""},
        {"YPresetManager", "not xml at all"},
        {"YPresetManager", "<YTestSynth Level=\"5\"><Detail>cut"},
        {"YPresetManager", "<YColorEditor Level=\"5\"/>"},
        {"YPresetManager", "<YTestSynth Colour=\"no level\"/>"},
    };
    for (const Case& test : cases)
    {
        Store.Format = test.format;
        Store.Bytes = test.bytes;
        // Level is reset before each case, so a paste that failed only after loading part of the
        // settings would show up as a changed value.
        Synth.Level = 1;
        // Streaming the bytes names the failing case in the test output.
        EXPECT_FALSE(Manager.ClipboardPaste()) << test.bytes;
        EXPECT_EQ(1, Synth.Level) << test.bytes;
    }
}

// The in-process store holds a single entry. Setting data in a second format throws away the first
// one entirely, as the false answer for the old format shows.
TEST(YInProcessClipboardStoreTests, NewCopyReplacesTheWholeClipboard)
{
    YInProcessClipboardStore store;
    std::string bytes;
    // A new store holds nothing, so a read in any format fails.
    EXPECT_FALSE(store.GetData("YPresetManager", bytes));
    store.SetData("YPresetManager", "first");
    ASSERT_TRUE(store.GetData("YPresetManager", bytes));
    EXPECT_EQ("first", bytes);
    store.SetData("YAudioPluginSettings", "second");
    EXPECT_FALSE(store.GetData("YPresetManager", bytes));
    ASSERT_TRUE(store.GetData("YAudioPluginSettings", bytes));
    EXPECT_EQ("second", bytes);
}

TEST(YInProcessClipboardStoreTests, XmlGoesThroughTheDefaultStore)
{
    YXmlItem copied("YTestSynth");
    copied.SetAttribute("Level", "3");
    // The non-ASCII text checks that UTF-8 survives the trip through the static XML helpers and
    // the store they use.
    copied.AddSubItem("Detail")->SetValue(Text("Grüße"));
    YClipboardStore::SetClipboardXML("YPresetManager", copied);
    YXmlItem pasted;
    YClipboardStore::GetClipboardXML("YPresetManager", pasted);
    EXPECT_EQ("YTestSynth", Utf8(pasted.GetName()));
    EXPECT_EQ("3", Utf8(pasted.GetAttributeWithDefault("Level", "")));
    EXPECT_EQ("Grüße", Utf8(pasted.GetRequiredSubItem("Detail")->GetValue()));
    // When nothing is stored under the format, the read reaches the XML parser with no content and
    // throws the parser's message instead of returning quietly.
    EXPECT_EQ("The XML does not contain any elements.",
              ThrownMessage([&] { YClipboardStore::GetClipboardXML("OtherFormat", pasted); }));
    // The failed read leaves the item that was parsed earlier as it was.
    EXPECT_EQ("YTestSynth", Utf8(pasted.GetName()));
}
