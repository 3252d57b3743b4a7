// The equalizer editor tests' set-up: a shown window with an equalizer editor whose graph area
// has a given size over a prepared equalizer, mouse messages at band points and values, and an
// observer that records the automation reports with the band as the equalizer held it then.
#pragma once

#include "../YGuiTestSupport.h"
#include "dsp/equalizer/YEqualizerProcessor.h"
#include "gui/equalizer/YEqualizerEditor.h"
#include "gui/layouts/YLayoutClient.h"

#include <cmath>
#include <memory>
#include <vector>

struct YEqReport
{
    int Band, First, Last;
    YEqualizerBase::BandPoint Held; // the band in the equalizer when reported
};

class YEqRecordingObserver : public YEqualizerBase::Observer
{
public:
    explicit YEqRecordingObserver(YEqualizerBase& equalizer) : Equalizer(equalizer) {}
    void EqualizerPrepared() override {}
    void BandEdited(int band, int first, int last) override
    {
        Reports.push_back({band, first, last, Equalizer.GetBand(band)});
    }

    YEqualizerBase& Equalizer;
    std::vector<YEqReport> Reports;
};

struct YEqTestWindow
{
    YWindow Window{nullptr, "eqwindow", "Equalizer"};
    std::unique_ptr<YEqualizerProcessor> Equalizer = std::make_unique<YEqualizerProcessor>();
    YEqRecordingObserver Observer{*Equalizer};
    YEqualizerEditor* Editor;

    YEqTestWindow(YWindowSystemOffscreen* system, int areaWidth, int areaHeight)
    {
        Equalizer->SetObserver(&Observer);
        Equalizer->Prepare(48000);
        Window.SetFlag(YFlagAutoSaveState, false);
        Editor = new YEqualizerEditor(&Window, *Equalizer);
        (new YLayoutClient(&Window, true))->AddControl(Editor);
        Window.ShowWindow();
        system->Pump();
        const YRect area = Editor->GetGraphArea();
        const YSize size = Window.GetSize();
        Window.SetSize({size.x + areaWidth - area.GetWidth(), size.y + areaHeight - area.GetHeight()});
        system->Pump();
    }
    ~YEqTestWindow() { Equalizer->SetObserver(nullptr); }

    // Window coordinates of a value (log10 Hz, dB) and of a band's point.
    YSize AtValue(double x, double y) const
    {
        const double vx = (x - Editor->XRange.Minimum) / (Editor->XRange.Maximum - Editor->XRange.Minimum);
        const double vy = (y - Editor->YRange.Minimum) / (Editor->YRange.Maximum - Editor->YRange.Minimum);
        const YRect rect = Editor->GetRectInWindow();
        return {rect.x1 + int(std::lround(Editor->ViewToPixelX(vx))),
                rect.y1 + int(std::lround(Editor->ViewToPixelY(vy)))};
    }
    YSize AtBand(int band) const
    {
        const YEqualizerBase::BandPoint b = Equalizer->GetBand(band);
        return AtValue(b.X, b.Y);
    }
    int Message(int type, const YSize& at, uint8_t modifiers = 0, int wheel = 0)
    {
        YWindowMessage message;
        message.type = type;
        message.x = at.x;
        message.y = at.y;
        message.modifiers = modifiers;
        message.wheel = wheel;
        return Editor->OnMessage(message) ? 1 : 0;
    }
    // Writes a band into the equalizer and the editor's copies.
    void SetBand(int index, const YEqualizerBase::BandPoint& band)
    {
        Equalizer->SetBand(index, band);
        Equalizer->UpdateCoefficients();
        Editor->ReloadBands();
    }
    // Every band off.
    void DisableAll()
    {
        for (int i = 0; i < YEqualizerBase::BandCount; ++i)
        {
            YEqualizerBase::BandPoint band = Equalizer->GetBand(i);
            band.Enabled = false;
            SetBand(i, band);
        }
    }
};

inline YEqualizerBase::BandPoint YEqMakeBand(int type, double hertz, double gain)
{
    YEqualizerBase::BandPoint band;
    band.type = type;
    band.X = std::log10(hertz);
    band.Y = gain;
    return band;
}
