// The equalizer's editor on the X window system, operated by xdotool: a band dragged on the screen
// changes the sound the equalizer renders exactly as its response curve shows.
// Before the X headers, whose macros clash with names of these.
#include "dsp/equalizer/YEqualizerProcessor.h"
#include "gui/equalizer/YEqShapeGraph.h"
#include "gui/equalizer/YEqualizerEditor.h"
#include "gui/layouts/YLayoutClient.h"

#include "YX11TestSupport.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
class YX11EqualizerTest : public YX11Test
{
protected:
    void SetUp() override
    {
        YX11Test::SetUp();
        Equalizer.Prepare(Rate);
        for (int i = 0; i < YEqualizerBase::BandCount; ++i)
        {
            YEqualizerBase::BandPoint band = Equalizer.GetBand(i);
            band.Enabled = i == 2;
            band.type = YAudioFilters::Peak;
            band.X = 3; // 1 kHz
            band.Y = 0;
            Equalizer.SetBand(i, band);
        }
        Equalizer.UpdateCoefficients();
        Window = std::make_unique<YWindow>(nullptr, "equalizer", "Equalizer");
        Window->SetFlag(YFlagAutoSaveState, false);
        Editor = new YEqualizerEditor(Window.get(), Equalizer);
        Editor->SetMinimalClientSize({480, 260});
        (new YLayoutClient(Window.get(), true))->AddControl(Editor);
        Window->MoveWindow(40, 30);
        Window->ShowWindow();
        PumpUntil([&] { return System->IsVisible(Window.get()); });
    }
    void TearDown() override
    {
        Window.reset();
        YX11Test::TearDown();
    }

    // "x y" in the window of a value position (log10 Hz, dB).
    std::string At(double x, double y) const
    {
        const double vx = (x - Editor->XRange.Minimum) / (Editor->XRange.Maximum - Editor->XRange.Minimum);
        const double vy = (y - Editor->YRange.Minimum) / (Editor->YRange.Maximum - Editor->YRange.Minimum);
        const YRectT<int> rect = Editor->GetRectInWindow();
        return std::to_string(rect.x1 + int(std::lround(Editor->ViewToPixelX(vx)))) + " " +
               std::to_string(rect.y1 + int(std::lround(Editor->ViewToPixelY(vy))));
    }

    // The level in dB of a sine of the frequency after the equalizer, against the input's.
    double RenderedGain(double hertz)
    {
        auto states = std::make_unique<YAudioFilters::IIRState[]>(YEqualizerBase::StateCount);
        const int frames = int(Rate);
        std::vector<float> input(static_cast<size_t>(frames)), output(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            input[size_t(i)] = float(0.25 * std::sin(2 * 3.141592653589793 * hertz * i / Rate));
        for (int done = 0; done < frames; done += 512)
            Equalizer.Process(states.get(), input.data() + done, output.data() + done, std::min(512, frames - done));
        Equalizer.FreeProcessingStates(states.get());
        // The second half, after the filter has settled.
        double in = 0, out = 0;
        for (int i = frames / 2; i < frames; ++i)
        {
            in += double(input[size_t(i)]) * input[size_t(i)];
            out += double(output[size_t(i)]) * output[size_t(i)];
        }
        return 10 * std::log10(out / in);
    }

    static constexpr double Rate = 48000;
    YEqualizerProcessor Equalizer;
    std::unique_ptr<YWindow> Window;
    YEqualizerEditor* Editor = nullptr;
};
} // namespace

TEST_F(YX11EqualizerTest, ABandDraggedOnTheScreenChangesTheRenderAsTheCurveShows)
{
    EXPECT_NEAR(RenderedGain(1000), 0, 0.05);
    // The band at 1 kHz, 0 dB dragged up to about +9 dB.
    RunServed("xdotool mousemove --window " + Hex(System->GetXWindow(Window.get())) + " " + At(3, 0) +
              " mousedown 1 mousemove --window " + Hex(System->GetXWindow(Window.get())) + " " + At(3, 9) +
              " mouseup 1");
    PumpUntil([&] { return Equalizer.GetBand(2).Y > 6 && Editor->GetBandGraph().GetDraggedPoint() < 0; });
    const double gain = Equalizer.GetBand(2).Y;
    EXPECT_NEAR(gain, 9, 0.5);

    YEqualizerBase::Coefficients set;
    Equalizer.GetDesignedCoefficients(set);
    for (double hertz : {250.0, 1000.0, 3000.0})
        EXPECT_NEAR(RenderedGain(hertz), YEqShapeGraph::ResponseAt(set, Rate, std::log10(hertz)), 0.1) << hertz;
    EXPECT_NEAR(RenderedGain(1000), gain, 0.1);
}
