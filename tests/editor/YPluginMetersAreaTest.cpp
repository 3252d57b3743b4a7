/*
 * Tests the product editor's meters area, built in an offscreen window over the product plug-in.
 * They cover which meters, axes and graphs it holds, what its settings store and load (also while
 * no area exists), the time graph's samples per pixel, the bars after rendered blocks, freeze,
 * which sources measure, the crest window and what a tick repaints. YMetersWindow builds the area;
 * StoredSettings and LoadSettings pass the plug-in's state through an XML item; RenderLevel feeds
 * constant audio. Rendering alone moves no bar: each test calls the area's OnTimer to carry the
 * sources' readings into the meters.
 */
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/files/YAudioFileLoader.h"
#include "dsp/meters/YSourceCrest.h"
#include "editor/meters/YPluginMetersArea.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/meters/YMeterViews.h"
#include "gui/standard/YButton.h"
#include "gui/styles/YTexturedStyle.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <cmath>
#include <cstdlib>

namespace
{
// The sample rate of every plug-in here; the samples-per-pixel figures follow from it, e.g. 0.01 s
// per pixel * 44100 = 441.
constexpr double Rate = 44100.0;
constexpr int Block = 512;

// An editor window of the given size whose client is the meters area's host.
struct YMetersWindow
{
    YWindow Window{nullptr, "editor", "Editor"};
    YContainer* Host;
    // Declared after Window, so the area is destroyed before the window it lives in.
    std::unique_ptr<YPluginMetersArea> Area;

    YMetersWindow(YAudioEffectPluginToAudioPluginAdapter& plugin, YWindowSystemOffscreen* system, int width = 640,
                  int height = 260)
    {
        Window.SetFlag(YFlagAutoSaveState, false);
        Host = new YContainer(&Window, "MetersHost");
        Window.SetClientControl(Host);
        // The area is built only once its host is the window's client; the pump after showing and
        // sizing lays it out before any test reads rectangles.
        Area = std::make_unique<YPluginMetersArea>(plugin, Host);
        Window.ShowWindow();
        Window.SetSize({width, height});
        system->Pump();
    }
    YMeterSetControls& Set() { return Area->GetSet(); }
};

// The same Store call both writes and reads; the context's first value chooses, true here to write
// into a new "settings" item.
std::unique_ptr<YXmlItem> StoredSettings(YAudioPlugin& plugin)
{
    auto settings = std::make_unique<YXmlItem>("settings");
    YXMLStoreContext context{true, settings.get()};
    plugin.Store(context);
    return settings;
}

// False makes Store read the plug-in's state from the given item.
void LoadSettings(YAudioPlugin& plugin, YXmlItem& settings)
{
    YXMLStoreContext context{false, &settings};
    plugin.Store(context);
}

// Renders a constant on both channels.
void RenderLevel(YAudioPlugin& plugin, float level, int frames = Block)
{
    // The same constant goes to left and right, so both channels of a meter read alike; frames may
    // exceed Block, e.g. 8 * Block.
    const std::vector<float> signal(size_t(frames), level);
    RenderStereo(plugin, signal, signal, Block);
}

const YMeterClassic* MeterOf(YPluginMetersArea& area, YPluginMeters::Role role)
{
    // Null when the area has no view for the role, so callers assert before reading the meter.
    YMeterView* view = area.GetView(role);
    return view ? view->GetMeter() : nullptr;
}

class YPluginMetersAreaTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        Plugin = MakeProductPlugin(Rate);
        ASSERT_NE(Plugin, nullptr);
    }
    void TearDown() override
    {
        Plugin.reset();
        YGuiTest::TearDown();
    }

    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
};
} // namespace

TEST_F(YPluginMetersAreaTest, TheProductAreaHoldsItsMetersAxesAndGraphs)
{
    YMetersWindow window(*Plugin, System);
    YMeterSetControls& set = window.Set();
    EXPECT_TRUE(set.IsInitialised());
    for (const char* name : {"In", "Side", "Out", "Width"})
        EXPECT_NE(set.GetMetersPanel()->FindChild(name), nullptr) << name;
    int axes = 0;
    // Counts the children named "Axis", the only way the axes are told apart from the meters here.
    for (YControl* child : set.GetMetersPanel()->GetChildren())
        axes += child->GetName() == YString("Axis") ? 1 : 0;
    EXPECT_EQ(axes, 2); // decibels and width
    // Waveforms are shown, peaks and width wait for the settings window.
    for (YTimeGraph* graph : set.GetTimeGraphs())
    {
        // A graph is active exactly when its name contains "waveform".
        const bool waveform = graph->GetName().Find("waveform") >= 0;
        EXPECT_EQ(graph->IsActive(), waveform) << graph->GetName().ToStdString();
    }
    EXPECT_EQ(set.GetAxisRenderer(0).GetType(), YAxisRendererLevelGeneralizedType::Minus80dB);
}

TEST_F(YPluginMetersAreaTest, DefaultSettingsStoreOnlyTheAxesAndTheMetersElements)
{
    YMetersWindow window(*Plugin, System);
    auto settings = StoredSettings(*Plugin);
    const YXmlItem* meters = settings->FindSubItem("Meters");
    ASSERT_NE(meters, nullptr);
    // Only the two axes are attributes; everything else is stored as sub-items.
    ASSERT_EQ(meters->GetAttributeCount(), 2);
    EXPECT_EQ(meters->GetAttributeWithDefault("Axis1", ""), YString("-80dB"));
    EXPECT_EQ(meters->GetAttributeWithDefault("Axis2", ""), YString("None"));
    ASSERT_GT(meters->GetSubItemCount(), 0);
    for (int i = 0; i < meters->GetSubItemCount(); ++i)
    {
        const YString name = meters->GetSubItemAt(i)->GetName();
        // Meter elements begin with 'M', time graphs with 'T'.
        EXPECT_TRUE(name[0] == 'M' || name[0] == 'T') << name.ToStdString();
    }
    for (const char* name : {"MIn", "MOut", "MWidth", "TInput", "TOutputwaveform", "TOutputwidth"})
        EXPECT_NE(meters->FindSubItem(name), nullptr) << name;
    // A time graph writes its colour; its defaults leave out "Visible" and "Alpha".
    const YXmlItem* output = meters->FindSubItem("TOutput");
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetAttributeWithDefault("Color", ""), YString("FFFFFFFF"));
    EXPECT_EQ(output->GetAttributeWithDefault("Visible", "none"), YString("0"));
    EXPECT_EQ(meters->FindSubItem("TOutputwaveform")->GetAttributeWithDefault("Alpha", "none"), YString("0.500000"));
}

TEST_F(YPluginMetersAreaTest, SettingsLoadedWhileTheEditorIsClosedApplyWhenItIsBuilt)
{
    YXmlItem settings("settings");
    {
        YMetersWindow window(*Plugin, System);
        auto stored = StoredSettings(*Plugin);
        settings.Assign(*stored);
    }
    YXmlItem* meters = settings.GetOrAddSubItem("Meters");
    // Mode "1" is time-graph mode, as the check below shows; 0.01 s per pixel gives 441 samples
    // per pixel.
    meters->SetAttribute("Mode", "1");
    // Loaded as "ebu +18" but stored back as "EBU +18": what is stored is the renderer's own name,
    // not the loaded text.
    meters->SetAttribute("Axis2", "ebu +18");
    meters->SetAttribute("SecondsPerPixel", "0.01");
    YXmlItem* output = meters->GetOrAddSubItem("TOutput");
    output->SetAttribute("Visible", "1");
    // Read as byte pairs in order: 10, 20, 30, 40 hex become red, green, blue and alpha.
    output->SetAttribute("Color", "10203040");
    output->SetAttribute("Alpha", "0.25");
    LoadSettings(*Plugin, settings);

    YMetersWindow window(*Plugin, System);
    YMeterSetControls& set = window.Set();
    EXPECT_TRUE(set.IsTimeGraphMode());
    EXPECT_EQ(set.GetAxisRenderer(1).GetType(), YAxisRendererLevelGeneralizedType::EBU18);
    EXPECT_EQ(set.GetModel().GetSamplesPerPixel(), 441);
    YTimeGraph* graph = window.Area->GetView(YPluginMeters::OutputPeak)->GetTimeGraph();
    EXPECT_TRUE(graph->IsActive());
    EXPECT_EQ(graph->Color, YColor(0x10, 0x20, 0x30, 0x40));
    EXPECT_FLOAT_EQ(graph->Opacity, 0.25f);
    // What was loaded is stored back as it is shown.
    auto again = StoredSettings(*Plugin);
    EXPECT_EQ(again->FindSubItem("Meters")->GetAttributeWithDefault("Mode", ""), YString("1"));
    EXPECT_EQ(again->FindSubItem("Meters")->GetAttributeWithDefault("Axis2", ""), YString("EBU +18"));
}

// 44100 Hz at 0.005 s per pixel is 220.5 samples, rounded up; the speed buttons step by 3/4.
TEST_F(YPluginMetersAreaTest, TimeGraphResolutionGivesWholeSamplesPerPixel)
{
    YMetersWindow window(*Plugin, System);
    YMeterSetControls& set = window.Set();
    // 0.005 * 44100 = 220.5 gives 221; one step faster, 0.00375 * 44100 = 165.375 gives 165.
    EXPECT_EQ(set.GetModel().GetSamplesPerPixel(), 221);
    set.OnTimeSpeed(1);
    EXPECT_DOUBLE_EQ(set.GetModel().GetSecondsPerPixel(), 0.005 * 0.75);
    EXPECT_EQ(set.GetModel().GetSamplesPerPixel(), 165); // 165.375
    // Two hundred steps each way reach the limits: 1e-6 s per pixel, yet still 1 sample per pixel
    // (not 0.0441), and 1 s per pixel.
    for (int i = 0; i < 200; ++i)
        set.OnTimeSpeed(1);
    EXPECT_DOUBLE_EQ(set.GetModel().GetSecondsPerPixel(), 1e-6);
    EXPECT_EQ(set.GetModel().GetSamplesPerPixel(), 1);
    for (int i = 0; i < 200; ++i)
        set.OnTimeSpeed(-1);
    EXPECT_DOUBLE_EQ(set.GetModel().GetSecondsPerPixel(), 1.0);
}

// A block at half amplitude: after the tick the "In" bars end at (-6.02 + 80) / 80 = 0.9247.
TEST_F(YPluginMetersAreaTest, AHalfAmplitudeBlockThenATickPutsTheInputBarAtItsLevel)
{
    YMetersWindow window(*Plugin, System);
    const YMeterClassic* in = MeterOf(*window.Area, YPluginMeters::InputPeak);
    ASSERT_NE(in, nullptr);
    RenderLevel(*Plugin, 0.5f);
    // Rendering has filled the source, but the meter holds 0 until the tick reads it.
    EXPECT_EQ(in->GetValueRange2(0).To, 0.0); // nothing read before the tick
    window.Area->OnTimer();
    // 20 log10(0.5) = -6.02 dB; on the -80 dB scale the bar ends at (80 - 6.02) / 80 = 0.9247, and
    // the hold starts there too.
    EXPECT_NEAR(in->GetValueRange2(0).To, 0.9247, 5e-5);
    EXPECT_NEAR(in->GetValueRange2(1).To, 0.9247, 5e-5);
    EXPECT_NEAR(in->GetHoldRange2(0).From, 0.9247, 5e-5);
    // Only the meters repaint: neither the toolbar nor the scale at their left.
    System->Pump();
    RenderLevel(*Plugin, 0.25f);
    window.Area->OnTimer();
    window.Window.FlushInvalidRegion();
    const YRect dirty = System->GetDirtyRect(&window.Window);
    EXPECT_FALSE(dirty.IsEmpty());
    // Its left edge at or right of the meter's container keeps the toolbar and the scale out of
    // the repaint.
    EXPECT_GE(dirty.x1, in->GetContainer()->GetRectInWindow().x1);
}

TEST_F(YPluginMetersAreaTest, FreezeHoldsTheReadingsAndStopsMeasuring)
{
    YMetersWindow window(*Plugin, System);
    const YMeterClassic* in = MeterOf(*window.Area, YPluginMeters::InputPeak);
    ASSERT_NE(in, nullptr);
    RenderLevel(*Plugin, 0.5f);
    window.Area->OnTimer();
    const double held = in->GetValueRange2(0).To;

    auto* freeze = static_cast<YButton*>(window.Set().GetControlsPanel()->FindChild("Freeze"));
    ASSERT_NE(freeze, nullptr);
    // ProcessEvents delivers the click's posted handling before the model is checked.
    freeze->Click(1, 1);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_TRUE(window.Set().GetModel().IsFrozen());
    // The source's maximum is kept too: eight full-scale blocks change neither it nor the bar, so
    // freezing stops measuring, not only the display.
    const double maximum = Plugin->GetMeters().GetSource(YPluginMeters::InputPeak)->GetMaximum();
    RenderLevel(*Plugin, 1.0f, 8 * Block);
    window.Area->OnTimer();
    EXPECT_EQ(in->GetValueRange2(0).To, held);
    EXPECT_EQ(Plugin->GetMeters().GetSource(YPluginMeters::InputPeak)->GetMaximum(), maximum);

    // The second click unfreezes; one full-scale block then brings the bar to 1.0.
    freeze->Click(1, 1);
    YEventProcessor::GetGlobal().ProcessEvents();
    RenderLevel(*Plugin, 1.0f);
    window.Area->OnTimer();
    EXPECT_NEAR(in->GetValueRange2(0).To, 1.0, 1e-4);
}

// The core measures what the area looks at: bars in meter mode, the shown graphs in time-graph
// mode, everything for other readers once the area is gone.
TEST_F(YPluginMetersAreaTest, OnlyWhatIsLookedAtIsMeasured)
{
    YPluginMeters& meters = Plugin->GetMeters();
    const auto maximumOf = [&](YPluginMeters::Role role) { return meters.GetSource(role)->GetMaximum(); };
    {
        YMetersWindow window(*Plugin, System);
        RenderLevel(*Plugin, 0.5f);
        // In meter mode the input peak source measures: a 0.5 constant leaves its maximum above
        // 0.4.
        EXPECT_GT(maximumOf(YPluginMeters::InputPeak), 0.4);
        window.Set().SetTimeGraphMode(true);
        // Reset clears the maxima, so a later reading shows only what was measured in time-graph
        // mode.
        meters.Reset();
        RenderLevel(*Plugin, 0.5f);
        // The input peak's graph is not shown; the waveform's is.
        EXPECT_EQ(maximumOf(YPluginMeters::InputPeak), 0.0);
        window.Area->GetView(YPluginMeters::InputPeak)->SetActive(true);
        // Activating the view alone is not enough; UpdateNeeds makes the source measure again.
        window.Set().UpdateNeeds();
        RenderLevel(*Plugin, 0.5f);
        EXPECT_GT(maximumOf(YPluginMeters::InputPeak), 0.4);
    }
    meters.Reset();
    // With the area gone, a meter reader added around the render makes the source measure: 0.25
    // constant gives 0.25.
    Plugin->AddMeterReader();
    RenderLevel(*Plugin, 0.25f);
    Plugin->RemoveMeterReader();
    EXPECT_NEAR(maximumOf(YPluginMeters::InputPeak), 0.25, 1e-6);
}

// A crest window length loaded while the editor is closed is the one the source measures with
// when the editor opens again.
TEST(YPluginMetersAreaCrest, ALoadedCrestWindowIsInForceAfterTheEditorReopens)
{
    auto plugin =
        MakeRecorderPlugin(Rate, 4096, {}, [](YQuorvaneAudioEffectPlugin& made) { made.MeterOptions.Crest = true; });
    ASSERT_NE(plugin, nullptr);
    auto system = std::make_unique<YWindowSystemOffscreen>();
    YWindowSystemOffscreen* offscreen = system.get();
    // A plain TEST, not the fixture, so it makes its own window system; the offscreen pointer is
    // kept for YMetersWindow.
    YWindows windows(std::move(system));
    auto* crest = plugin->GetMeters().GetSourceAs<YMeters::YSourceCrest>(YPluginMeters::Crest);
    ASSERT_NE(crest, nullptr);
    YXmlItem settings("settings");
    {
        YMetersWindow window(*plugin, offscreen);
        settings.Assign(*StoredSettings(*plugin));
    }
    for (double seconds : {0.001, 1.0})
    {
        // Three decimals keep both 0.001 and 1.0 exact; the window length is then 0.001 * 44100 =
        // 44.1, taken as 44, and 44100.
        YXmlItem* source = settings.GetOrAddSubItem("Meters")->GetOrAddSubItem("MCrest")->GetOrAddSubItem("Source");
        source->SetAttribute("RMSLength", YString::FromDouble(seconds, 3));
        LoadSettings(*plugin, settings);
        YMetersWindow window(*plugin, offscreen);
        EXPECT_EQ(crest->GetRMSLength(), seconds);
        EXPECT_EQ(crest->GetWindowLength(0), int(seconds * Rate)) << seconds;
    }
    // Runs posted events while windows still exists, before it is destroyed at the end of the
    // scope.
    YEventProcessor::GetGlobal().ProcessEvents();
}

// In static mode a tick repaints the columns written since the last paint (and the marker);
// scrolling graphs repaint their whole frame.
TEST_F(YPluginMetersAreaTest, TimeGraphTicksRepaintOnlyWhatTheyWrote)
{
    // A larger window than the default 640 x 260, for the time-graph editor.
    YMetersWindow window(*Plugin, System, 700, 360);
    YMeterSetControls& set = window.Set();
    set.SetTimeGraphMode(true);
    System->Pump();
    const YRect area = set.GetTimeGraphEditor()->GetGraphArea();
    const YRect editor = set.GetTimeGraphEditor()->GetRectInWindow();
    for (bool stat : {true, false})
    {
        set.TimeGraphStatic = stat;
        set.PushSwitches();
        // Two ticks: the first paint knows where the sources write.
        for (int tick = 0; tick < 2; ++tick)
        {
            // 1102 frames is about 25 ms at 44100 Hz (1102.5).
            RenderLevel(*Plugin, 0.5f, 1102);
            window.Area->OnTimer();
            // Only the first tick is painted, so the region checked below comes from the second
            // tick alone.
            if (tick == 0)
                System->Pump();
        }
        window.Window.FlushInvalidRegion();
        const YRect dirty = System->GetDirtyRect(&window.Window);
        ASSERT_FALSE(dirty.IsEmpty()) << stat;
        // Static mode repaints under a quarter of the graph's width, scrolling at least its whole
        // width.
        if (stat)
            EXPECT_LT(dirty.GetWidth(), area.GetWidth() / 4);
        else
            EXPECT_GE(dirty.GetWidth(), area.GetWidth());
        // The graph area is relative to the editor, so editor.x1 + area.x1 is its left edge in the
        // window; 10 pixels of slack allow for the marker.
        EXPECT_GE(dirty.x1, editor.x1 + area.x1 - 10);
        System->Pump();
    }
}
