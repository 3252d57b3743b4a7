// The preset caption buttons: which buttons each builder adds and in which order, the presets
// button's content and width, the clicks and what each one runs, the errors they show, and the
// link between the manager and its presets button in both orders of destruction.
#include "YPresetButtonsTestSupport.h"

#include "foundation/core/YRandomState.h"

#include <cmath>

namespace
{

// The button's content text: a preset name, "Presets" or a label such as "Random".
std::string ContentText(const YCaptionButton* button)
{
    return button->GetContent().GetText().ToStdString();
}

// True only when the content's picture is a standard icon and that icon is the one asked for.
bool ContentHasIcon(const YCaptionButton* button, YStdIcon icon)
{
    const YContentData& data = button->GetContent().GetData();
    return data.PictureKind == YContentData::PictureStdIcon && data.PictureIndex == static_cast<int32_t>(icon);
}

} // namespace

TEST_F(YPresetButtonsTest, EveryBuilderAddsItsButtonsInOrderWithAGapAfterEachGroup)
{
    // One expectation per word-list state: the names in caption order, and the names of the
    // buttons that start a gap (IsSeparate).
    struct Case
    {
        bool WordList;
        std::vector<std::string> Names;
        std::vector<std::string> Gaps;
    };
    const Case cases[] = {
        {false,
         {"Random", "PresetsButton", "PresetPrevious", "PresetNext", "PresetRandom", "Copy", "Paste"},
         {"Random", "PresetRandom", "Paste"}},
        {true,
         {"Random", "PresetsButton", "PresetPrevious", "PresetNext", "PresetRandom", "PresetSave", "PresetCreate",
          "Copy", "Paste"},
         {"Random", "PresetCreate", "Paste"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.WordList ? "with the word list" : "without the word list");
        // Each case starts from the file state it names. The earlier case's buttons are deleted
        // next, so the builder adds to an empty caption.
        std::filesystem::remove(Folder / "Quorvane" / "!wordlist.txt");
        if (c.WordList)
            WriteUserFile("!wordlist.txt", "head\nmoon\nsun\n");
        Panel->DeleteCaptionButtons();
        YPresetButtons::AddPresetButtons(*Manager, Panel, 1);
        EXPECT_EQ(ButtonNames(), c.Names);
        std::vector<std::string> gaps;
        for (int i = 0; i < Panel->GetCaptionButtonCount(); ++i)
        {
            const YCaptionButton* button = Panel->GetCaptionButton(i);
            if (button->IsSeparate())
                gaps.push_back(button->GetName().ToStdString());
            EXPECT_FALSE(button->IsSwitchable());
            // Every button but "PresetCreate" explains itself.
            EXPECT_EQ(button->GetHelp().IsEmpty(), button->GetName() == YString("PresetCreate"))
                << button->GetName().ToStdString();
        }
        EXPECT_EQ(gaps, c.Gaps);
    }
    // The icons of the table.
    const std::pair<const char*, YStdIcon> icons[] = {
        {"Random", YStdIcon::Randomize},
        {"PresetsButton", YStdIcon::Presets},
        {"PresetPrevious", YStdIcon::LeftTriangle},
        {"PresetNext", YStdIcon::RightTriangle},
        {"PresetRandom", YStdIcon::Randomize},
        {"PresetSave", YStdIcon::Save},
        {"PresetCreate", YStdIcon::Add},
        {"Copy", YStdIcon::ClipboardCopy},
        {"Paste", YStdIcon::ClipboardPaste},
    };
    for (const auto& [name, icon] : icons)
        EXPECT_TRUE(ContentHasIcon(Button(name), icon)) << name;
    // Besides its icon, Random carries the text "Random".
    EXPECT_EQ(ContentText(Button("Random")), "Random");

    // A word list put in place later adds nothing to a bar already built.
    std::filesystem::remove(Folder / "Quorvane" / "!wordlist.txt");
    Panel->DeleteCaptionButtons();
    // The presets bar alone, built while no word list exists.
    YPresetButtons::AddPresetsBar(*Manager, Panel, 0, false);
    // The word list is looked at only when the bar is built, so writing it now leaves the four
    // buttons as they are.
    WriteUserFile("!wordlist.txt", "head\nmoon\nsun\n");
    EXPECT_EQ(ButtonNames(),
              (std::vector<std::string>{"PresetsButton", "PresetPrevious", "PresetNext", "PresetRandom"}));
}

TEST_F(YPresetButtonsTest, ThePresetsButtonStartsWithTheNameOnlyWithAWidthAndFollowsTheCurrentPreset)
{
    WriteFivePresets();
    // With no current preset, the next preset is the first one in the file, P0.
    ASSERT_TRUE(Manager->LoadNextPreset(nullptr, 1));
    ASSERT_EQ(Manager->GetCurrentPreset().Name.ToStdString(), "P0");
    struct Case
    {
        int Width;
        std::string Text;
        bool Icon;
        bool FromContent;
        int Fixed;
    };
    // Width 0 keeps the generic "Presets" label with its icon and sizes the button from its
    // content, even though P0 is current. A non-zero width shows the preset name at a fixed
    // minimal width: 1 yields 160, while 300 is kept as given.
    const Case cases[] = {
        {0, "Presets", true, true, 0},
        {1, "P0", false, false, 160},
        {300, "P0", false, false, 300},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Width);
        Panel->DeleteCaptionButtons();
        YPresetManagerCaptionButton* presets = YPresetButtons::AddPresetsBar(*Manager, Panel, c.Width, false);
        EXPECT_EQ(Manager->GetPresetsButton(), presets);
        EXPECT_EQ(ContentText(presets), c.Text);
        EXPECT_EQ(ContentHasIcon(presets, YStdIcon::Presets), c.Icon);
        EXPECT_EQ(presets->IsSizeFromContent(), c.FromContent);
        if (!c.FromContent)
        {
            EXPECT_EQ(presets->GetMinimalSize().x, c.Fixed);
        }
        // The next relabelling shows the current preset's name.
        Manager->ActualisePresetsButton();
        EXPECT_EQ(ContentText(presets), "P0");
        EXPECT_FALSE(ContentHasIcon(presets, YStdIcon::Presets));
    }
    // The bar's own buttons step through the presets and the button follows.
    Window->ShowWindow();
    // From P0, next gives P1 (level 11). Previous twice goes P0 and then wraps round to the last
    // preset, P4 (level 14).
    ClickButton("PresetNext");
    EXPECT_EQ(Tone.Level, 11);
    EXPECT_EQ(ContentText(Button("PresetsButton")), "P1");
    ClickButton("PresetPrevious");
    ClickButton("PresetPrevious");
    EXPECT_EQ(Tone.Level, 14);
    EXPECT_EQ(ContentText(Button("PresetsButton")), "P4");
}

TEST_F(YPresetButtonsTest, DestroyingEitherSideLeavesTheOtherUntouched)
{
    WriteFivePresets();
    // Two bars: the later presets button is the one the manager relabels.
    auto* second = new YRecordingControl(Window.get(), "second", {300, 40});
    // Two presets buttons for one manager; the manager keeps only the one registered last.
    YPresetManagerCaptionButton* first = YPresetButtons::AddPresetsBar(*Manager, Panel, 1, false);
    YPresetManagerCaptionButton* later = YPresetButtons::AddPresetsBar(*Manager, second, 1, false);
    EXPECT_EQ(Manager->GetPresetsButton(), later);
    ASSERT_TRUE(Manager->LoadNextPreset(nullptr, 1));
    EXPECT_EQ(ContentText(later), "P0");
    // The first button was built before any preset was loaded, and the manager no longer relabels
    // it, so it keeps "Presets".
    EXPECT_EQ(ContentText(first), "Presets");

    // Destroying the first button leaves the pointer; destroying the later one empties it.
    Panel->DeleteCaptionButtons();
    EXPECT_EQ(Manager->GetPresetsButton(), later);
    // Deleting the registered button clears the manager's pointer, so the relabel call below must
    // tolerate null.
    second->DeleteCaptionButtons();
    EXPECT_EQ(Manager->GetPresetsButton(), nullptr);
    Manager->ActualisePresetsButton();

    // A manager destroyed before its buttons: clicks and the buttons' destruction reach nothing.
    YPresetButtons::AddPresetButtons(*Manager, Panel, 1);
    Window->ShowWindow();
    // The manager goes first. Each button's link is then empty, so clicks do nothing: not even the
    // presets window opens, and Opened stays 0.
    Manager.reset();
    for (const char* name : {"Random", "PresetsButton", "PresetNext", "PresetRandom", "Copy", "Paste"})
    {
        ClickButton(name);
        auto* button = static_cast<YPresetCommandButton*>(Button(name));
        EXPECT_EQ(button->GetManager(), nullptr) << name;
    }
    // Opened stays 0 even for PresetsButton, whose plain click would otherwise call the window
    // opener.
    EXPECT_EQ(Opened, 0);
    Panel->DeleteCaptionButtons();
}

TEST_F(YPresetButtonsTest, CtrlClickLoadsAUniformRandomPresetAndAPlainClickOpensTheWindow)
{
    WriteFivePresets();
    YPresetButtons::AddPresetsBar(*Manager, Panel, 1, false);
    Window->ShowWindow();
    ClickButton("PresetsButton");
    EXPECT_EQ(Opened, 1);
    EXPECT_EQ(Tone.Loads, 0);

    // With Ctrl held each click loads the preset that the next draw of the seeded state picks.
    System->SetModifierState(0x10);
    // The test seeds the shared random state and runs its own copy of the generator alongside it
    // to predict each pick.
    YRandomState::Seed(20261214);
    std::uint32_t state = 20261214;
    constexpr int Clicks = 1000;
    int counts[5] = {};
    for (int i = 0; i < Clicks; ++i)
    {
        // The same step the test expects from the random state. For example, a state of 0 becomes
        // 2531011; shifted right by 16 that is 38, and 38 % 5 = 3 selects P3 (level 13).
        state = state * 214013u + 2531011u;
        const int expected = static_cast<int>((state >> 16) % 5);
        ClickButton("PresetsButton");
        ASSERT_EQ(Tone.Level, 10 + expected) << i;
        ++counts[expected];
    }
    EXPECT_EQ(Opened, 1);
    EXPECT_EQ(Tone.Loads, Clicks);
    EXPECT_EQ(ContentText(Button("PresetsButton")), "P" + std::to_string(Tone.Level - 10));
    // Each preset's share stays within four standard deviations of a fifth.
    const double deviation = std::sqrt(Clicks * 0.2 * 0.8);
    for (int count : counts)
        EXPECT_LT(std::abs(count - Clicks / 5), 4 * deviation) << count;
    System->SetModifierState(0);
}

TEST_F(YPresetButtonsTest, CtrlClickOnAControlWithoutANativeWindowOpensThePresetsWindow)
{
    WriteFivePresets();
    YPresetButtons::AddPresetsBar(*Manager, Panel, 1, false);
    System->SetModifierState(0x10);
    // A control outside any native window reports no modifiers.
    YRecordingControl loose(nullptr, "loose");
    // This test asks Run with the loose control, and that control reports no modifiers even while
    // the system state has them. So the plain path runs and opens the window.
    ASSERT_EQ(loose.GetKeyboardModifiers(), 0);
    static_cast<YPresetCommandButton*>(Button("PresetsButton"))->Run(&loose);
    EXPECT_EQ(Opened, 1);
    EXPECT_EQ(Tone.Loads, 0);
    System->SetModifierState(0);
}

TEST_F(YPresetButtonsTest, TheMenuModeOpensTheWindowOnlyWhenTheMenuAsksForIt)
{
    WriteFivePresets();
    // Width 0 and the menu flag set: a click shows the menu first. Only an answer of 1 goes on to
    // the window opener; 0 stops after the menu.
    YPresetButtons::AddPresetsBar(*Manager, Panel, 0, true);
    Window->ShowWindow();
    ClickButton("PresetsButton");
    EXPECT_EQ(MenuShown, 1);
    EXPECT_EQ(Opened, 0);
    // From here on the recorded menu answers 1.
    MenuAnswer = 1;
    ClickButton("PresetsButton");
    EXPECT_EQ(MenuShown, 2);
    EXPECT_EQ(Opened, 1);
}

TEST_F(YPresetButtonsTest, WithoutAnOpenerThePresetsWindowIsReportedAsNotAvailable)
{
    // With the opener cleared, the click falls back to a message titled "Presets".
    YPresetButtons::SetWindowOpener(nullptr);
    YPresetButtons::AddPresetsBar(*Manager, Panel, 1, false);
    Window->ShowWindow();
    ClickButton("PresetsButton");
    EXPECT_EQ(Messages, (std::vector<std::string>{"Presets: The presets window is not available."}));
}

TEST_F(YPresetButtonsTest, SaveAndCreateShowTheirErrorsInAMessageBoxAndChangeNothing)
{
    WriteFivePresets();
    WriteUserFile("!wordlist.txt", "head\nmoon\nsun\n");
    YPresetButtons::AddPresetsBar(*Manager, Panel, 1, false);
    Window->ShowWindow();
    // The first read packs the presets and writes them back.
    Manager->LoadXML();
    // The time stamp is taken after that first read, so a later change can only come from the
    // buttons.
    const auto presetFile = Folder / "Quorvane" / "YBarTonepresets.xml";
    const auto before = std::filesystem::last_write_time(presetFile);

    // Save without a current preset.
    EXPECT_NO_THROW(ClickButton("PresetSave"));
    // No preset was loaded, so save reports the error and leaves the preset file's time stamp
    // unchanged.
    EXPECT_EQ(Messages, (std::vector<std::string>{"Error: No preset is selected."}));
    EXPECT_EQ(std::filesystem::last_write_time(presetFile), before);

    // Create with an empty word list, then with none at all.
    WriteUserFile("!wordlist.txt", "");
    // An empty word list is an error of its own; a missing one gives a message naming the file.
    EXPECT_NO_THROW(ClickButton("PresetCreate"));
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Messages[1], "Error: The word list is empty.");
    // The file is removed to test the missing-list case.
    std::filesystem::remove(Folder / "Quorvane" / "!wordlist.txt");
    EXPECT_NO_THROW(ClickButton("PresetCreate"));
    ASSERT_EQ(Messages.size(), 3u);
    EXPECT_NE(Messages[2].find("!wordlist.txt"), std::string::npos) << Messages[2];
    // Reloading from disk and finding five presets shows that neither failed create wrote
    // anything.
    Manager->LoadXML();
    YPresetList all;
    YPresetManagerBase::CollectPresets(Manager->GetPresetTree(), all, false);
    EXPECT_EQ(all.GetCount(), 5);

    // With words, create adds a named preset and save replaces the current one.
    WriteUserFile("!wordlist.txt", "head\nmoon\nmoon\n");
    // The test expects create to store this level under the name "Moon moon", made from this word
    // list.
    Tone.Level = 77;
    ClickButton("PresetCreate");
    ASSERT_NE(YPresetManagerBase::FindPreset(Manager->GetPresetTree(), "Moon moon"), nullptr);
    // The test expects this step to make P0 current, because it later finds the saved level 42 in
    // P0.
    ClickButton("PresetNext");
    Tone.Level = 42;
    ClickButton("PresetSave");
    Tone.Level = 0;
    // Loading P0 back reads the level that save wrote over it.
    ASSERT_TRUE(Manager->LoadPreset(*YPresetManagerBase::FindPreset(Manager->GetPresetTree(), "P0"), nullptr));
    EXPECT_EQ(Tone.Level, 42);
    // The successful create and save add no messages to the three from the errors.
    EXPECT_EQ(Messages.size(), 3u);
}

TEST_F(YPresetButtonsTest, RandomRunsTheRandomizerOnlyWhenBoundAndTheClipboardPairCopiesAndPastes)
{
    WriteFivePresets();
    // Built with false, the Random button runs nothing, so no load is counted.
    YPresetButtons::AddRandomButton(*Manager, Panel, false);
    Window->ShowWindow();
    ClickButton("Random");
    EXPECT_EQ(Tone.Loads, 0);

    Panel->DeleteCaptionButtons();
    // Built with true, one click runs the randomizer, which here counts as exactly one load.
    YPresetButtons::AddRandomButton(*Manager, Panel, true);
    YPresetButtons::AddClipboardButtons(*Manager, Panel);
    ClickButton("Random");
    EXPECT_EQ(Tone.Loads, 1);

    // Copy takes level 33 and paste restores it after the level was zeroed, without any message.
    Tone.Level = 33;
    ClickButton("Copy");
    Tone.Level = 0;
    ClickButton("Paste");
    EXPECT_EQ(Tone.Level, 33);
    EXPECT_TRUE(Messages.empty());
}
