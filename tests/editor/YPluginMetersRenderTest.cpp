// The product's meters area fed by a rendered file through the plug-in and painted offscreen: the
// bar meters and the time graphs are saved as pictures in the build folder for a look.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/files/YAudioFileLoader.h"
#include "editor/meters/YPluginMetersArea.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/meters/YMeterViews.h"
#include "gui/meters/YMetersTimeGraphSettings.h"
#include "gui/styles/YTexturedStyle.h"
#include "streams/xml/YXmlItem.h"

#include <cstdlib>
#include <string>

namespace
{
class YMetersRenderTest : public YGuiTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void UseProductStyle()
    {
        auto owned = std::make_unique<YTexturedStyle>();
        owned->SetStylesFolder(YString(YK_BINARY_DIR "/data/Quorvane/YTexturedStyles"));
        YXmlItem settings("StyleConfiguration");
        settings.SetAttribute("Style", GetParam());
        owned->LoadSettings(settings);
        owned->LoadStyleDefinition(Windows.get());
        Windows->SetDefaultStyle(std::move(owned));
    }

    // Three seconds of plucked chords, the right channel a fifth apart, made by sox.
    bool MakeMusic(const std::string& path)
    {
        const std::string command = "sox -n -r 44100 -c 2 -b 16 '" + path +
                                    "' synth 3 pluck A2 pluck E3 pluck C#4 tremolo 5 40 fade 0 3 0.5 "
                                    "remix 1 2 gain -3 2>/dev/null";
        return std::system(command.c_str()) == 0;
    }

    std::string Picture(const char* what) const
    {
        return std::string(YK_BINARY_DIR) + "/tests/editor_meters_" + what + "_" + GetParam() + ".png";
    }
};
} // namespace

TEST_P(YMetersRenderTest, ARenderedFileDrivesTheBarsAndTheTimeGraphs)
{
    UseProductStyle();
    const std::string path = (Folder / "music.wav").string();
    if (!MakeMusic(path))
        GTEST_SKIP() << "sox is not installed";
    YAudioBuffer music;
    YAudioFileLoader::LoadFile(music, YString::InitCopy(path.c_str()));
    ASSERT_EQ(music.GetChannelCount(), 2);

    auto plugin = MakeProductPlugin(44100.0);
    ASSERT_NE(plugin, nullptr);
    YWindow window(nullptr, "editor", "Editor");
    window.SetFlag(YFlagAutoSaveState, false);
    auto* host = new YContainer(&window, "MetersHost");
    window.SetClientControl(host);
    YPluginMetersArea area(*plugin, host);
    window.ShowWindow();
    window.SetSize({720, 400});
    System->Pump();

    // The file through the plug-in in host blocks; the plug-in timer ticks every 25 ms of audio.
    const int block = 512, tick = 1102;
    int sinceTick = 0;
    const auto feed = [&](int from, int to)
    {
        for (int frame = from; frame < to; frame += block)
        {
            const int n = std::min(block, to - frame);
            std::vector<float> left(music.GetChannel(0) + frame, music.GetChannel(0) + frame + n);
            std::vector<float> right(music.GetChannel(1) + frame, music.GetChannel(1) + frame + n);
            RenderStereo(*plugin, left, right, block);
            sinceTick += n;
            if (sinceTick >= tick)
            {
                sinceTick -= tick;
                area.OnTimer();
                System->AdvanceClock(25);
            }
        }
    };
    const int half = music.GetLength() / 2;
    feed(0, half);
    YBitmap* picture = System->GetWindowBitmap(&window);
    ASSERT_NE(picture, nullptr);
    picture->SavePNG(Picture("bars").c_str());
    const YMeterClassic* out = area.GetView(YPluginMeters::OutputPeak)->GetMeter();
    EXPECT_GT(out->GetValueRange2(0).To, 0.5);

    // The time graphs of the second half in static mode, each tick repainting only the columns it
    // wrote; the peak and width graphs are shown too.
    YMeterSetControls& set = area.GetSet();
    for (auto role : {YPluginMeters::InputPeak, YPluginMeters::OutputPeak, YPluginMeters::StereoWidth})
        area.GetView(role)->SetActive(true);
    set.SetTimeGraphMode(true);
    System->Pump();
    feed(half, music.GetLength());
    System->Pump();
    picture->SavePNG(Picture("timegraphs").c_str());
    // The output waveform spans the graph's width by now.
    YTimeGraph* waveform = area.GetView(YPluginMeters::OutputWaveform)->GetTimeGraph();
    const YRect graphArea = set.GetTimeGraphEditor()->GetGraphArea();
    EXPECT_EQ(waveform->GetArrayGraph().GetValues().GetCount(), graphArea.GetWidth());

    // The time-graph settings window over the area.
    set.ShowTimeGraphSettings();
    YMetersTimeGraphSettings* settings = set.GetTimeGraphSettings();
    ASSERT_NE(settings, nullptr);
    System->Pump();
    YBitmap* settingsPicture = System->GetWindowBitmap(settings);
    ASSERT_NE(settingsPicture, nullptr);
    settingsPicture->SavePNG(Picture("settings").c_str());
    EXPECT_NE(settings->FindControl("Detect"), nullptr); // the product measures its output's pitch
}

INSTANTIATE_TEST_SUITE_P(Styles, YMetersRenderTest, ::testing::Values("Base", "Walnut"));
