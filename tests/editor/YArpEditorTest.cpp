// The arpeggiator editor over a plug-in core with an arpeggiator and the offscreen window system:
// the steps past the step count inactive in all five matrices, the marker on the step played
// last, the one-generator steps of the Monophonic mode, Clear's defaults, the Enable switch with
// its automation, the window kept between openings, and pictures in both styles.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"
#include "../gui/styles/YGallerySupport.h"

#include "core/YQuorvaneAudioEffectPlugin.h"
#include "editor/arpeggiator/YArpEditor.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckGrid.h"
#include "modulation/arp/YArp.h"

#include "foundation/threads/YMainLoop.h"
#include "foundation/threads/YSpinLock.h"
#include "tests/support/YAllocationCounter.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Tests the arpeggiator editor over a recorder plug-in whose core is given an arpeggiator, with
// the editor maker installed in SetUp and cleared again in TearDown. Open asks the arpeggiator to
// open its editor, pumps the offscreen system and casts the editor the arpeggiator keeps to
// YArpEditor. So each test first changes arpeggiator values, then reads what the matrices, the
// marker or the recording host adapter show. Host keeps the parameter messages the plug-in sends,
// and tests clear it before the step they check. The picture test runs once per gallery style and
// writes one PNG per style.
class YArpEditorTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        // The callback gives the plug-in its arpeggiator; Arp() dereferences GetArp() without a
        // check, so every test relies on it.
        Plugin = MakeRecorderPlugin(
            44100, 512, {}, [](YQuorvaneAudioEffectPlugin& plugin) { plugin.SetArp(std::make_unique<YArp>()); });
        ASSERT_NE(Plugin, nullptr);
        Plugin->SetHostAdapter(&Host);
        // TearDown undoes this with SetEditorMaker(nullptr), so the next test starts without a
        // maker.
        YArpEditor::Install();
    }
    void TearDown() override
    {
        // The plug-in is released first, before the maker is cleared and the window system is torn
        // down.
        Plugin.reset();
        YArp::SetEditorMaker(nullptr);
        YGuiTest::TearDown();
    }

    YArp& Arp() { return *Plugin->GetArp(); }
    YArpEditor& Open()
    {
        // False asks for the window to be shown; true toggles it, so on a shown editor it hides
        // the window and returns false.
        EXPECT_TRUE(Arp().OpenEditor(*Plugin, false));
        System->Pump();
        return *static_cast<YArpEditor*>(Arp().GetEditor());
    }

    YRecordingHostAdapter Host;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
};
} // namespace

TEST_F(YArpEditorTest, TheStepCountSetsTheActiveColumnsOfAllFiveMatrices)
{
    YStoreValue(Arp().Steps.AsInt.Value, 8);
    YArpEditor& editor = Open();
    for (int m = 0; m < YArp::MatrixCount; ++m)
    {
        SCOPED_TRACE(m);
        const YRectT<int> active = editor.GetMatrix(m)->GetActiveRange();
        EXPECT_EQ(active.x1, 0);
        // x2 is the last active column, Steps - 1: 8 steps give columns 0 to 7.
        EXPECT_EQ(active.x2, 7);
        // Every row of each matrix stays active, so y2 is its row count minus one.
        EXPECT_EQ(active.y2, YArp::GetMatrixRows(YArp::Matrix(m)) - 1);
        EXPECT_EQ(editor.GetMatrix(m)->GetColumnCount(), YArp::Columns);
    }
    // The Steps control changes the range at once and tells the host.
    const int steps = FindParameter(*Plugin, "Steps");
    YStoreValue(Arp().Steps.AsInt.Value, 12);
    // Cleared so that back() is the message sent by this change alone.
    Host.Sent.clear();
    // Control 0 is the Steps control; its change handler resizes all matrices at once, so 12 steps
    // give x2 = 11.
    editor.GetParameterControl(0)->ExecuteOnChange();
    for (int m = 0; m < YArp::MatrixCount; ++m)
        EXPECT_EQ(editor.GetMatrix(m)->GetActiveRange().x2, 11) << m;
    ASSERT_FALSE(Host.Sent.empty());
    EXPECT_EQ(Host.Sent.back().first, steps);
}

TEST_F(YArpEditorTest, TheMarkerStandsOnTheStepPlayedLast)
{
    YStoreValue(Arp().Steps.AsInt.Value, 8);
    YArpEditor& editor = Open();
    struct Case
    {
        int Position, Marker;
    };
    // StepIndex points at the step to play next, so the marker stands one behind it, wrapping:
    // position 0 with 8 steps gives 7, position 1 gives 0, position 5 gives 4.
    for (const Case c : {Case{0, 7}, Case{1, 0}, Case{5, 4}})
    {
        YStoreValue(Arp().StepIndex, int32_t(c.Position));
        editor.UpdateStepMarker();
        EXPECT_EQ(editor.GetMarker(), c.Marker) << c.Position;
    }
    // A step the arpeggiator played reaches the marker at the next tick.
    YStoreValue(Arp().StepIndex, int32_t(3));
    // A higher StepCount stands for a played step, so the next tick moves the marker to 3 - 1 = 2.
    Arp().StepCount.fetch_add(1);
    editor.OnTimer();
    EXPECT_EQ(editor.GetMarker(), 2);
}

TEST_F(YArpEditorTest, MonophonicKeepsOneGeneratorPerStepAndClearRestoresTheDefaults)
{
    YArpEditor& editor = Open();
    YCheckGrid* sequencer = editor.GetMatrix(YArp::MatrixNote);
    for (bool mono : {true, false})
    {
        SCOPED_TRACE(mono);
        Arp().Monophonic = mono;
        editor.Refresh();
        // After the clear, only RowUp is set in each column.
        Arp().ClearMatrix(YArp::MatrixNote);
        sequencer->SetCell(0, YArp::RowDown, 1);
        // Row r of column 0 sits at r * Columns. In Monophonic mode, setting RowDown clears RowUp;
        // otherwise both stay set.
        EXPECT_EQ(Arp().NoteMatrix[YArp::RowUp * YArp::Columns], mono ? 0 : 1);
        EXPECT_EQ(Arp().NoteMatrix[YArp::RowDown * YArp::Columns], 1);
    }
    // The smaller matrices keep one cell per step whatever happens.
    YCheckGrid* octaves = editor.GetMatrix(YArp::MatrixOctave);
    octaves->SetCell(3, 0, 1);
    // Unsetting the only cell of a step still leaves one octave row on in column 3.
    octaves->SetCell(3, 0, 0);
    int on = 0;
    for (int r = 0; r < YArp::OctaveRows; ++r)
        on += Arp().OctaveMatrix[r * YArp::Columns + 3];
    EXPECT_EQ(on, 1);
    // Clear of each matrix: its default row in all 32 steps.
    for (int m = 0; m < YArp::MatrixCount; ++m)
    {
        const YArp::Matrix matrix = YArp::Matrix(m);
        Arp().RandomizeMatrices();
        Arp().ClearMatrix(matrix);
        // Default rows: RowUp for notes, row 2 for octaves, row 0 for the other matrices. i /
        // Columns gives the row of cell i.
        const int row = matrix == YArp::MatrixNote ? YArp::RowUp : matrix == YArp::MatrixOctave ? 2 : 0;
        const uint8_t* cells = Arp().GetMatrix(matrix);
        for (int i = 0; i < YArp::GetMatrixSize(matrix); ++i)
            EXPECT_EQ(cells[i], i / YArp::Columns == row ? 1 : 0) << m << " " << i;
    }
}

TEST_F(YArpEditorTest, EnableChangesTheArpeggiatorAndTellsTheHostOnce)
{
    YArpEditor& editor = Open();
    const int enabled = FindParameter(*Plugin, "Arpeggiator");
    Host.Sent.clear();
    editor.ApplyEnable(true);
    EXPECT_TRUE(Arp().Enabled.AsSwitch.Value);
    ASSERT_EQ(Host.Sent.size(), 1u);
    // FindParameter gives a negative index when no parameter has that name; then only the message
    // count is checked.
    if (enabled >= 0)
    {
        EXPECT_EQ(Host.Sent[0].first, enabled);
    }
    editor.ApplyEnable(false);
    EXPECT_FALSE(Arp().Enabled.AsSwitch.Value);
}

TEST_F(YArpEditorTest, OpeningAgainShowsTheKeptWindowAndAToggleHidesIt)
{
    YArpEditor* editor = &Open();
    EXPECT_TRUE(editor->IsEditorShown());
    // Hides the kept window. Opening again shows the same editor object rather than making a new
    // one.
    EXPECT_FALSE(Arp().OpenEditor(*Plugin, true));
    EXPECT_FALSE(editor->IsEditorShown());
    EXPECT_TRUE(Arp().OpenEditor(*Plugin, false));
    EXPECT_EQ(Arp().GetEditor(), editor);
    // A plug-in without an arpeggiator has no editor to open.
    auto plain = MakeProductPlugin(44100.0);
    EXPECT_EQ(plain->GetArp(), nullptr);
}

TEST_F(YArpEditorTest, BlocksNeitherAllocateNorWaitWhileTheEditorActs)
{
    YArpEditor& editor = Open();
    editor.ApplyEnable(true);
    constexpr int Frames = 256;
    std::vector<float> inL(Frames, 0.1f), inR(Frames, -0.1f), outL(Frames), outR(Frames);
    float* inputs[YAudioPlugin::MaxSlots] = {inL.data(), inR.data()};
    float* outputs[YAudioPlugin::MaxSlots] = {outL.data(), outR.data()};
    // The recordings start afresh before every block, outside the count: their reserved room lasts
    // however many blocks the audio thread gets through while the editor acts.
    YRecordingEffect& effect = *YRecordingEffect::Last;
    const auto forgetRecordings = [&effect]
    {
        effect.Blocks.clear();
        effect.MIDI.Keys.clear();
        effect.MIDI.Values.clear();
        effect.MIDI.Controllers.clear();
    };
    // Reserved up front, and emptied before each counted block, so recording never has to grow a
    // vector inside the count.
    effect.Blocks.reserve(1024);
    effect.MIDI.Keys.reserve(1024);
    effect.MIDI.Values.reserve(1024);
    effect.MIDI.Controllers.reserve(1024);
    // These blocks run before counting starts, so whatever the first blocks set up is not counted.
    for (int i = 0; i < 4; ++i)
        Plugin->ProcessAudio(inputs, outputs, Frames, 1);
    std::atomic<bool> stop{false};
    std::atomic<long> allocations{0}, waits{0}, blocks{0};
    std::thread audio(
        [&]
        {
            uint8_t key = 48;
            while (!stop.load())
            {
                forgetRecordings();
                // The spin-lock wait counter is global, so a block's waits are the difference
                // across that block.
                const int64_t locksBefore = YSpinLock::GetWaitingLockCount();
                YAllocationCounter counter;
                Plugin->ScheduleHostMIDIEvent(0, YMIDIMessage{0x90, key, 100, 0});
                // Note on at frame 0 and off at frame 200, both inside the 256-frame block.
                Plugin->ScheduleHostMIDIEvent(200, YMIDIMessage{0x80, key, 0, 0});
                Plugin->ProcessAudio(inputs, outputs, Frames, 1);
                allocations += counter.GetCount();
                waits += YSpinLock::GetWaitingLockCount() - locksBefore;
                // The key cycles through 48 to 59: 48 gives 48 + 1 % 12 = 49, and 59 gives 48 + 12
                // % 12 = 48.
                key = uint8_t(48 + (key - 47) % 12);
                ++blocks;
            }
        });
    for (int round = 0; round < 8; ++round)
    {
        const long seen = blocks.load();
        editor.ApplyEnable(round % 2 == 0);
        editor.ApplyEnable(true);
        Arp().RandomizeNoteMatrix();
        Arp().ClearMatrix(YArp::MatrixOctave);
        Arp().Monophonic = round % 2 != 0;
        YStoreValue(Arp().Steps.AsInt.Value, 4 + round);
        editor.Refresh();
        editor.OnTimer();
        // Waits for at least one block after each round, so every change meets a running audio
        // thread; that also gives more than 8 blocks in all.
        while (blocks.load() == seen)
            YMainLoop::Pump(1);
    }
    stop = true;
    audio.join();
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(waits.load(), 0);
    EXPECT_GT(blocks.load(), 8);
}

TEST_F(YArpEditorTest, ALoadedPresetMovesTheActiveColumns)
{
    YStoreValue(Arp().Steps.AsInt.Value, 8);
    YArpEditor& editor = Open();
    YStoreValue(Arp().Steps.AsInt.Value, 16);
    Arp().Presets.NotifyPresetChanged();
    // The preset change is delivered as an event, so the editor only moves the range once events
    // are processed: 16 steps give x2 = 15.
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(editor.GetMatrix(YArp::MatrixNote)->GetActiveRange().x2, 15);
}

class YArpEditorLook : public YArpEditorTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(YArpEditorLook, TheWindowWithEightStepsAsAPicture)
{
    // Applies the style named by the test parameter before the window is built.
    UseGalleryStyle(*Windows, GetParam());
    YStoreValue(Arp().Steps.AsInt.Value, 8);
    Arp().RandomizeMatrices();
    YStoreValue(Arp().StepIndex, int32_t(3));
    YArpEditor& editor = Open();
    // Fixed size, so each style's picture has the same layout.
    editor.SetSize({980, 1000});
    System->Pump();
    YBitmap* picture = System->GetWindowBitmap(&editor);
    ASSERT_NE(picture, nullptr);
    // Written as editor_arpeggiator_<style>.png under the build's binary folder.
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/editor_arpeggiator_" + GetParam() + ".png").c_str());
}

// One picture test per style, Base and Walnut.
INSTANTIATE_TEST_SUITE_P(Styles, YArpEditorLook, ::testing::Values("Base", "Walnut"));
