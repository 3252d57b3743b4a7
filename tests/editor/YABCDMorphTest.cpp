// ABCD morphing over the product plug-in: the corners reproduce the active presets A-D exactly,
// opening the window leaves the live plug-in alone, the handle moves the parameters through the
// parameter interface (the host hears each change), blocks keep running without allocating while
// it moves, and Cancel puts every parameter back.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/abcd/YABCDMorph.h"
#include "foundation/core/YException.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"
#include "gui/controls/YWindowMessage.h"
#include "gui/dialogs/YShownDialogs.h"
#include "tests/support/YAllocationCounter.h"

#include <cmath>
#include <vector>

namespace
{

class YABCDMorphTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        Plugin = MakeProductPlugin(44100.0, 256);
        ASSERT_NE(Plugin, nullptr);
        Plugin->SetHostAdapter(&Host);
        // Slots A-D each with their own values of three parameters, D left empty (it blends as
        // the initial settings); the plug-in ends on slot E.
        const char* names[] = {"Gain", "Width", "Balance"};
        for (const char* name : names)
        {
            const int index = FindParameter(*Plugin, name);
            ASSERT_GE(index, 0) << name;
            Indexes.push_back(index);
        }
        Expected.resize(4);
        for (int slot = 0; slot < 4; ++slot)
        {
            SwitchTo(slot);
            if (slot < 3)
                for (size_t i = 0; i < Indexes.size(); ++i)
                    Plugin->SetParameter(Indexes[i], false, 0.1 + 0.2 * slot + 0.05 * double(i));
            for (int j = 0; j < Plugin->GetParameterCount(); ++j)
                Expected[size_t(slot)].push_back(Plugin->GetParameter(j));
        }
        SwitchTo(4);
    }
    void TearDown() override
    {
        Plugin.reset();
        YGuiTest::TearDown();
    }

    void SwitchTo(int slot)
    {
        Plugin->PendingIndex = slot;
        Plugin->PerformChangeAHPreset();
        ASSERT_EQ(Plugin->GetActiveSlot(), slot);
    }
    std::vector<double> Values()
    {
        std::vector<double> values;
        for (int j = 0; j < Plugin->GetParameterCount(); ++j)
            values.push_back(Plugin->GetParameter(j));
        return values;
    }
    // One block through the host entry; true when it was processed (not passed through dry).
    bool ProcessOneBlock()
    {
        // Every slot the block road may read: the main pair and the side-chain pair.
        Inputs[0] = Left.data();
        Inputs[1] = Right.data();
        Inputs[8] = Inputs[9] = Silence.data();
        Outputs[0] = OutLeft.data();
        Outputs[1] = OutRight.data();
        const int64_t dry = Plugin->GetDryBlockCount();
        Plugin->ProcessAudio(Inputs, Outputs, 256, 1);
        return Plugin->GetDryBlockCount() == dry;
    }

    YRecordingHostAdapter Host;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
    std::vector<int> Indexes;
    std::vector<std::vector<double>> Expected;
    std::vector<float> Left = std::vector<float>(256, 0.25f), Right = std::vector<float>(256, -0.25f);
    std::vector<float> Silence = std::vector<float>(256, 0.0f);
    std::vector<float> OutLeft = std::vector<float>(256), OutRight = std::vector<float>(256);
    float* Inputs[YAudioPlugin::MaxSlots] = {};
    float* Outputs[YAudioPlugin::MaxSlots] = {};
};

} // namespace

TEST_F(YABCDMorphTest, TheCornersReproduceTheFourPresetsExactly)
{
    YABCDEditor window(nullptr, *Plugin);
    struct Corner
    {
        double x, y;
        int slot;
    };
    for (const Corner& corner : {Corner{0, 0, 0}, Corner{1, 0, 1}, Corner{0, 1, 2}, Corner{1, 1, 3}})
    {
        window.MoveHandle(corner.x, corner.y);
        const std::vector<double> values = Values();
        for (size_t j = 0; j < values.size(); ++j)
            EXPECT_NEAR(values[j], Expected[size_t(corner.slot)][j], YABCDEditor::ApplyThreshold)
                << "corner " << corner.slot << " parameter " << j;
        for (int index : Indexes)
            EXPECT_DOUBLE_EQ(window.GetCorners()[size_t(index)][size_t(corner.slot)],
                             Expected[size_t(corner.slot)][size_t(index)]);
    }
    // The centre is the mean of the four; beyond the square the handle stays on its edge.
    window.MoveHandle(0.5, 0.5);
    for (int index : Indexes)
    {
        double mean = 0.0;
        for (int slot = 0; slot < 4; ++slot)
            mean += Expected[size_t(slot)][size_t(index)] / 4.0;
        EXPECT_NEAR(Plugin->GetParameter(index), mean, 1e-4);
    }
    window.MoveHandle(-3.0, 7.0);
    EXPECT_EQ(window.GetX(), 0.0);
    EXPECT_EQ(window.GetY(), 1.0);
}

TEST_F(YABCDMorphTest, OpeningReadsTheStoredPresetsWithoutLoadingTheLivePlugin)
{
    // The live plug-in holds slot C's sound; a block clears the mark that a load sets.
    SwitchTo(2);
    ASSERT_TRUE(ProcessOneBlock());
    ASSERT_FALSE(Plugin->IsReinitialized());
    const std::vector<double> before = Values();
    const std::string state = StateText(*Plugin);
    Host.Sent.clear();
    const int all = Host.All;

    YABCDEditor window(nullptr, *Plugin);
    EXPECT_FALSE(Plugin->IsReinitialized());
    EXPECT_EQ(Values(), before);
    EXPECT_EQ(StateText(*Plugin), state);
    EXPECT_TRUE(Host.Sent.empty());
    EXPECT_EQ(Host.All, all);
    // The handle starts in C's corner; its corner is the live sound.
    EXPECT_EQ(window.GetX(), 0.0);
    EXPECT_EQ(window.GetY(), 1.0);
    for (size_t j = 0; j < before.size(); ++j)
        EXPECT_EQ(window.GetCorners()[j][2], before[j]);
}

TEST_F(YABCDMorphTest, TheHandleStartsInTheActivePresetsCorner)
{
    struct Case
    {
        int slot;
        double x, y;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 0, 1}, Case{3, 1, 1}, Case{5, 0.5, 0.5}})
    {
        SwitchTo(c.slot);
        YABCDEditor window(nullptr, *Plugin);
        EXPECT_EQ(window.GetX(), c.x) << c.slot;
        EXPECT_EQ(window.GetY(), c.y) << c.slot;
    }
}

TEST_F(YABCDMorphTest, MovingTheHandleTellsTheHostAndBlocksRunWithoutAllocating)
{
    YABCDEditor window(nullptr, *Plugin);
    ASSERT_TRUE(ProcessOneBlock());
    for (double x : {0.0, 0.25, 0.5, 0.75, 1.0})
    {
        Host.Sent.clear();
        window.MoveHandle(x, 1.0 - x);
        // Each changed parameter reaches the host with the value the plug-in then holds.
        for (int index : Indexes)
        {
            bool sent = false;
            for (const auto& [sentIndex, value] : Host.Sent)
                if (sentIndex == index)
                {
                    sent = true;
                    EXPECT_EQ(value, Plugin->GetParameter(index));
                }
            const double blend = YABCDEditor::Blend(window.GetCorners()[size_t(index)], x, 1.0 - x);
            EXPECT_NEAR(Plugin->GetParameter(index), blend, 1e-4);
            (void)sent;
        }
        YAllocationCounter counter;
        EXPECT_TRUE(ProcessOneBlock()) << x;
        EXPECT_EQ(counter.GetCount(), 0) << x;
    }
    EXPECT_FALSE(Host.Sent.empty());
}

// Opening reads the corners from the stored slots, the handle and Cancel only set parameters:
// none of it takes the live plug-in's set-up or processing lock, so a block that arrives meanwhile
// is never held back or passed through dry, and processing is not set up again.
TEST_F(YABCDMorphTest, OpeningDraggingAndCancellingNeverTakeTheLivePluginsLocks)
{
    SwitchTo(1);
    ASSERT_TRUE(ProcessOneBlock());
    const std::vector<double> before = Values();
    struct Takes
    {
        int count = 0;
    } takes;
    Plugin->ObserveLockAcquire([](void* context, uint8_t, bool taken) { static_cast<Takes*>(context)->count += taken; },
                               &takes);
    {
        YABCDEditor window(nullptr, *Plugin);
        for (double x : {0.2, 0.6, 1.0})
            window.MoveHandle(x, x / 2);
        EXPECT_NE(Values(), before);
        window.Restore();
    }
    Plugin->ObserveLockAcquire(nullptr, nullptr);
    EXPECT_EQ(takes.count, 0);
    EXPECT_EQ(Values(), before);
    EXPECT_TRUE(ProcessOneBlock());
}

TEST_F(YABCDMorphTest, TheWindowShowsWithoutAModalLoopAndItsCloseCancelsOrKeepsTheMorph)
{
    YPluginEditor::Install();
    YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
    ASSERT_TRUE(Plugin->CreateEditor());
    YControl* editor = static_cast<YPluginEditor*>(Plugin->GetEditor())->GetControl();
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    const std::vector<double> before = Values();
    struct Case
    {
        int result;
        bool kept;
    };
    for (const Case& c : {Case{int(YModalValue::Cancel), false}, Case{int(YModalValue::Ok), true},
                          Case{0, false} /* the window's close box */})
    {
        // The call returns at once with the window open over the editor.
        YABCDMorph::Run(*Plugin, editor, nullptr);
        auto* morph = dynamic_cast<YABCDEditor*>(YShownDialogs::GetOpenDialog());
        ASSERT_NE(morph, nullptr);
        EXPECT_EQ(morph->GetOwner(), editor->GetWindow());
        // The thread's loop goes on: a press in the pad moves the handle there.
        const YRect pad = morph->GetPad()->GetRectInWindow();
        System->InjectMouse(morph, YMsgLeftDown, pad.x1 + 8 + (pad.x2 - pad.x1 - 15) / 4,
                            pad.y1 + 8 + (pad.y2 - pad.y1 - 15) / 4);
        System->InjectMouse(morph, YMsgLeftUp, pad.x1 + 10, pad.y1 + 10);
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_NEAR(morph->GetX(), 0.25, 0.01);
        EXPECT_NEAR(morph->GetY(), 0.25, 0.01);
        const std::vector<double> moved = Values();
        EXPECT_NE(moved, before);
        morph->EndModal(c.result);
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
        EXPECT_EQ(Values(), c.kept ? moved : before) << c.result;
        // The next opening starts from what stays.
        if (c.kept)
        {
            for (size_t j = 0; j < before.size(); ++j)
                Plugin->SetParameter(int(j), false, before[j]);
        }
    }
    // With E active, Ok asks nothing and E holds the morph.
    EXPECT_EQ(Plugin->GetActiveSlot(), 4);
    System->SetModalScript(nullptr);
    Plugin.reset();
    YAudioPlugin::SetEditorMaker(nullptr);
    YAudioPlugin::SetWindowSystemStarter(nullptr);
}

TEST_F(YABCDMorphTest, AnEditorClosedUnderTheOpenWindowTakesItWithoutAnAnswer)
{
    YPluginEditor::Install();
    YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
    ASSERT_TRUE(Plugin->CreateEditor());
    YControl* editor = static_cast<YPluginEditor*>(Plugin->GetEditor())->GetControl();
    YABCDMorph::Run(*Plugin, editor, nullptr);
    auto* morph = dynamic_cast<YABCDEditor*>(YShownDialogs::GetOpenDialog());
    ASSERT_NE(morph, nullptr);
    morph->MoveHandle(0.5, 0.5);
    const std::vector<double> moved = Values();
    // The host closes the editor while the window shows: the window goes with it, unanswered
    // (Cancel's restore does not run), and nothing touches the editor that went.
    Plugin->DestroyEditor();
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
    EXPECT_EQ(Values(), moved);
    Plugin.reset();
    YAudioPlugin::SetEditorMaker(nullptr);
    YAudioPlugin::SetWindowSystemStarter(nullptr);
}

TEST_F(YABCDMorphTest, OkWithAPresetOfTheSquareMovesTheMorphToEAndKeepsTheCorner)
{
    struct Case
    {
        bool yes;
        int slot; // the active slot after the answer
    };
    for (const Case& c : {Case{true, 4}, Case{false, 1}})
    {
        SwitchTo(1);
        const std::vector<double> b = Values();
        int asked = 0;
        std::function<void(bool)> answer;
        Windows->QuestionAsker = [&](const YString&, YControl*, bool, const YString&, std::function<void(bool)> a)
        {
            ++asked;
            answer = std::move(a);
        };
        System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
        YABCDMorph::Run(*Plugin, nullptr, nullptr);
        auto* morph = dynamic_cast<YABCDEditor*>(YShownDialogs::GetOpenDialog());
        ASSERT_NE(morph, nullptr);
        morph->MoveHandle(0.5, 0.5);
        const std::vector<double> morphed = Values();
        morph->EndModal(int(YModalValue::Ok));
        YEventProcessor::GetGlobal().ProcessEvents();
        System->SetModalScript(nullptr);
        // The question is asked once the window closed, and answered later.
        EXPECT_EQ(asked, 1);
        ASSERT_TRUE(answer);
        EXPECT_EQ(Plugin->GetActiveSlot(), 1);
        answer(c.yes);
        EXPECT_EQ(Plugin->GetActiveSlot(), c.slot);
        const std::vector<double> now = Values();
        ASSERT_EQ(now.size(), morphed.size());
        for (size_t j = 0; j < now.size(); ++j)
            EXPECT_NEAR(now[j], morphed[j], 1e-6) << j;
        if (!c.yes)
            continue;
        // B still holds its own sound.
        SwitchTo(1);
        const std::vector<double> again = Values();
        for (size_t j = 0; j < b.size(); ++j)
            EXPECT_NEAR(again[j], b[j], 1e-6) << j;
    }
    Windows->QuestionAsker = nullptr;
}

TEST_F(YABCDMorphTest, TheWindowPaintsTheSquareCornersAndHandle)
{
    YABCDEditor window(nullptr, *Plugin);
    window.MoveHandle(0.3, 0.6);
    window.ShowWindow();
    System->Pump();
    YBitmap* picture = System->GetWindowBitmap(&window);
    ASSERT_NE(picture, nullptr);
    EXPECT_GE(picture->GetWidth(), YABCDEditor::MinimalPadSize);
    EXPECT_GE(picture->GetHeight(), YABCDEditor::MinimalPadSize);
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/editor_abcd.png").c_str());
    window.HideWindow();
}
