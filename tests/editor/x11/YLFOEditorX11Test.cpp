// The modulator editor on a real X server (Xvfb when no display is set), opened from the
// product's editor embedded in a host window and operated with xdotool: the first modulator gets
// "Width" as its target, its range mode stepped and its Enable button clicked, and what the
// plug-in renders afterwards moves the width, and with it the stereo image, at the modulator's
// rate.
// Before the X headers, whose macros clash with names of these.
#include "../../core/YCoreTestSupport.h"
#include "../../gui/styles/YGallerySupport.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "editor/YPluginEditor.h"
#include "editor/modulators/YLFOEditor.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YStyle.h"
#include "gui/equalizer/YEqualizerEditor.h"
#include "gui/graphs/YMIDIResetProcessorEditor.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YSelector.h"
#include "modulation/lfo/YLFO.h"

#include "../../x11/YX11TestSupport.h"
#include "tests/support/YStrongestFrequency.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
int LFOX11Target = -1;
void LFOX11Selector(YAudioEffectPluginToAudioPluginAdapter&, YControl*, int, std::function<void(int)> chosen)
{
    if (LFOX11Target >= 0)
        chosen(LFOX11Target);
}

class YLFOEditorX11Test : public YX11Test
{
protected:
    void SetUp() override
    {
        YX11Test::SetUp();
        UseGalleryStyle(*Windows, "Walnut");
        YMIDIResetProcessorEditor::RegisterSeam();
        YEqualizerEditor::RegisterSeam();
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        YLFOEditor::SetParameterSelector(&LFOX11Selector);
        Plugin = MakeProductPlugin(Rate, Block);
        ASSERT_NE(Plugin, nullptr);
        Plugin->SetHostAdapter(&Host);

        // The host's window, on a connection of the host's own.
        Host11 = XOpenDisplay(nullptr);
        ASSERT_NE(Host11, nullptr);
        HostWindow = XCreateSimpleWindow(Host11, DefaultRootWindow(Host11), 0, 0, 900, 700, 0, 0, 0x202020);
        XMapWindow(Host11, HostWindow);
        XSync(Host11, False);
    }
    void TearDown() override
    {
        if (Plugin)
            Plugin->CloseEditor();
        Plugin.reset();
        if (Host11 != nullptr)
        {
            XDestroyWindow(Host11, HostWindow);
            XCloseDisplay(Host11);
        }
        YLFOEditor::SetParameterSelector(nullptr);
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
        YX11Test::TearDown();
    }

    // Serves the windows until the condition holds (a wait's bound stops a broken test).
    void ServeUntil(const std::function<bool()>& condition, const char* file = __builtin_FILE(),
                    int line = __builtin_LINE())
    {
        YRunUntil(
            condition,
            [&]
            {
                YMainLoop::Pump(10);
                Windows->OnTimer();
                System->DispatchEvents();
            },
            {}, file, line);
    }

    // A click with xdotool at the centre of a rectangle of the window.
    void Click(YControl* window, const YRect& rect)
    {
        RunServed("xdotool mousemove --window " + Hex(System->GetXWindow(window)) + " " +
                  std::to_string((rect.x1 + rect.x2) / 2) + " " + std::to_string((rect.y1 + rect.y2) / 2) + " click 1");
    }

    // Renders a 1 kHz tone (the same in both channels) through a plug-in in blocks: per block the
    // width as the plug-in holds it, per window of 1024 frames the side's share of the output's
    // energy.
    static void Render(YAudioPlugin& plugin, double seconds, std::vector<double>& width, std::vector<double>& side)
    {
        const int widthIndex = FindParameter(plugin, "Width");
        const int frames = int(Rate * seconds);
        std::vector<float> tone(Block);
        std::vector<double> left, right;
        for (int start = 0; start < frames; start += Block)
        {
            for (int i = 0; i < Block; ++i)
                tone[size_t(i)] = float(0.25 * std::sin(2 * 3.141592653589793 * 1000.0 * (start + i) / Rate));
            const std::vector<float> out = RenderStereo(plugin, tone, tone, Block);
            for (int i = 0; i < Block; ++i)
            {
                left.push_back(out[size_t(i) * 2]);
                right.push_back(out[size_t(i) * 2 + 1]);
            }
            width.push_back(plugin.GetParameter(widthIndex));
        }
        for (size_t start = 0; start + SideWindow <= left.size(); start += SideWindow)
        {
            double s = 0, m = 0;
            for (size_t i = start; i < start + SideWindow; ++i)
            {
                s += (left[i] - right[i]) * (left[i] - right[i]);
                m += (left[i] + right[i]) * (left[i] + right[i]);
            }
            side.push_back(s / (s + m + 1e-30));
        }
    }

    static constexpr double Rate = 44100;
    static constexpr int Block = 256;
    static constexpr size_t SideWindow = 1024;
    YRecordingHostAdapter Host;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
    Display* Host11 = nullptr;
    ::Window HostWindow = 0;
};
} // namespace

TEST_F(YLFOEditorX11Test, AModulatorSetUpWithTheMouseMovesTheWidthAtItsRate)
{
    ASSERT_TRUE(Plugin->OpenEditor(reinterpret_cast<void*>(HostWindow)));
    YControl* main = static_cast<YPluginEditor*>(Plugin->GetEditor())->GetControl();
    ServeUntil([&] { return System->IsVisible(main); });
    // The host's window takes the editor's size, as a host does, so that the whole editor shows.
    const auto fitHostWindow = [&]
    {
        int editorWidth = 0, editorHeight = 0;
        Plugin->GetEditor()->GetSize(editorWidth, editorHeight);
        ASSERT_GT(editorWidth, 0);
        XResizeWindow(Host11, HostWindow, unsigned(editorWidth), unsigned(editorHeight));
        XSync(Host11, False);
    };
    fitHostWindow();
    // The product opens with its right panel folded: a click on its button unfolds it, and the
    // host's window takes the wider editor.
    ASSERT_TRUE(Plugin->CollapsedRightPanel);
    YControl* fold = main->FindControl("RightPanel")->FindControl("Collapse");
    ASSERT_NE(fold, nullptr);
    Click(main, fold->GetRectInWindow());
    ServeUntil([&] { return !Plugin->CollapsedRightPanel; });
    fitHostWindow();

    // The modulator's editor, opened by a click on the modulator's button in the plug-in's editor.
    YLFO& lfo = (*Plugin->GetModulators())[0];
    lfo.Frequency.AsFloat.Value = 4.0;
    YControl* button = main->FindControl("lfo0");
    ASSERT_NE(button, nullptr);
    Click(main, button->GetRectInWindow());
    ServeUntil([&] { return lfo.Editor != nullptr; });
    YControl* window = lfo.Editor;
    auto& editor = *static_cast<YLFOEditor*>(window);
    ServeUntil([&] { return System->IsVisible(window); });

    // "Parameter": the selector answers "Width".
    LFOX11Target = FindParameter(*Plugin, "Width");
    ASSERT_GE(LFOX11Target, 0);
    Click(window, editor.FindControl("Parameter")->GetRectInWindow());
    ServeUntil([&] { return lfo[0].ParameterName == YString("Width"); });
    EXPECT_TRUE(lfo[0].ParameterEnabled);

    // The range mode one step to the left of "Interval", which moves the width from its value.
    auto* mode = dynamic_cast<YSwitcher*>(editor.FindControl("RangeMode"));
    ASSERT_NE(mode, nullptr);
    Click(window, mode->GetLeftButton()->GetRectInWindow());
    ServeUntil([&] { return lfo[0].FullRange != RangeInterval; });

    // "Enable" in the caption.
    ASSERT_EQ(editor.GetCaptionButton(0)->GetName().ToStdString(), "Enable");
    Click(window, editor.GetStyle()->GetCaptionButtonRect(window, 0));
    ServeUntil([&] { return YLoadValue(lfo.Enabled.AsSwitch.Value) && YLoadValue(lfo.EnabledApplied); });

    // The same tone through this plug-in and through a second one without a modulator: neither has
    // processed before, so their rotors turn alike and only the width tells them apart.
    auto reference = MakeProductPlugin(Rate, Block);
    ASSERT_NE(reference, nullptr);
    std::vector<double> width, side, stillWidth, stillSide;
    Render(*Plugin, 3.0, width, side);
    Render(*reference, 3.0, stillWidth, stillSide);
    const double blockRate = Rate / Block, windowRate = Rate / double(SideWindow);

    // The width itself swings over a wide part of its range at the modulator's rate.
    const auto [low, high] = std::minmax_element(width.begin(), width.end());
    std::printf("Width from %.3f to %.3f, strongest at %.2f Hz\n", *low, *high, YStrongestFrequency(width, blockRate));
    EXPECT_GT(*high - *low, 0.3);
    EXPECT_DOUBLE_EQ(YStrongestFrequency(width, blockRate), 4.0);
    EXPECT_LT(*std::max_element(stillWidth.begin(), stillWidth.end()) -
                  *std::min_element(stillWidth.begin(), stillWidth.end()),
              1e-9);

    // So does the stereo image: the side's share of the output, against the unmodulated render's
    // (whose own movement is the rotors'), swings most at 4 Hz, by a factor of several.
    std::vector<double> change(side.size());
    for (size_t i = 0; i < side.size(); ++i)
        change[i] = std::log((side[i] + 1e-12) / (stillSide[i] + 1e-12));
    const double swing = YFrequencyComponent(change, windowRate, 4.0);
    std::printf("Side share against the unmodulated render: %.3f (natural log) at 4 Hz, strongest at %.2f Hz; "
                "the unmodulated render's own is strongest at %.2f Hz\n",
                swing, YStrongestFrequency(change, windowRate), YStrongestFrequency(stillSide, windowRate));
    EXPECT_DOUBLE_EQ(YStrongestFrequency(change, windowRate), 4.0);
    EXPECT_GT(swing, 0.5);
    EXPECT_NE(YStrongestFrequency(stillSide, windowRate), 4.0);
}
