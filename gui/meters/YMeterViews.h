// Meter views: each binds one measurement of the meter set model, its source, to at most one bar
// meter and at most one time graph, which it creates with their settings and hands to the meter
// set's controls (which own them from then on). A view tells its feeder whether the measurement
// is looked at (its meter or graph is needed) and answers a right-click on its meter with a
// context menu of the source's options. The sources stay the model's; a view owns only its menu.
#pragma once

#include "dsp/meters/YSourceCrest.h"
#include "dsp/meters/YSourceLoudnessEBU.h"
#include "dsp/meters/YSourcePeaks.h"
#include "dsp/meters/YSourceStereo.h"
#include "dsp/meters/YSourceTransforms.h"
#include "dsp/meters/YSourceWaveform.h"
#include "gui/meters/YMeterClassic.h"
#include "gui/meters/YTimeGraph.h"

#include <functional>
#include <memory>

class YMenu;
class YMeterSetControls;

class YMeterView : public YEventTarget
{
public:
    YMeterView();
    ~YMeterView() override;

    // Creates the bar meter (short name) and the time graph (long name) over the source.
    virtual void Create(const YString& name, const YString& longName) = 0;
    // Hands the meter and the graph to the set, which owns them from then on.
    virtual void Register(YMeterSetControls& set);
    // Forgets the meter and graph (the set deleted them); the view ignores everything afterwards.
    virtual void Detach();
    virtual void SetActive(bool on);
    virtual void SetGraphColor(const YColor& color);
    virtual void SetGroups(const YString& groups);
    virtual void SetCategory(const YString& category);
    virtual void SetVisible(bool on);
    // The view's items of its context menu; none in the base.
    virtual void FillMenu(YMenu& /*menu*/) {}
    // True when the view handled the chosen item.
    virtual bool OnMenuItem(YMenu& /*menu*/, int /*id*/) { return false; }

    // Whether the measurement is looked at: the meter in meter mode, or the graph.
    virtual bool IsNeeded() const;
    // Tells the feeder when the answer of IsNeeded changed (and the first time).
    void UpdateNeed();
    // Builds the context menu anew and shows it at the pointer, owned by the clicked control.
    void ShowMenu(YOnNotifyParams* params);

    bool IsRegistered() const { return Registered; }
    YMeterClassic* GetMeter() const { return Meter; }
    YTimeGraph* GetTimeGraph() const { return TimeGraph; }
    YMenu* GetMenu() const { return Menu.get(); }

    // Called on the main thread with the new need; the feeder measures while it is true.
    std::function<void(bool)> NeedChanged;

protected:
    // Binds the meter's menu request to ShowMenu.
    void BindMenu();
    void OnMenuSelect(YOnNotifyParams* params);
    static void AddOption(YMenu& menu, const char* caption, const char* hint, bool ticked, int id);

    std::unique_ptr<YMenu> Menu;
    YMeterSetControls* Set = nullptr;
    bool Registered = false;
    YMeterClassic* Meter = nullptr;
    YTimeGraph* TimeGraph = nullptr;
    int LastNeed = -1;
};

// A source with a bar meter of class M and a time graph of class T (either may be void).
template <class S, class M, class T>
class YMeterViewT : public YMeterView
{
public:
    explicit YMeterViewT(S* source) : Source(source) {}

    void Create(const YString& name, const YString& longName) override
    {
        if constexpr (!std::is_void_v<M>)
        {
            auto* meter = new M(name);
            meter->SetSource(Source);
            Meter = meter;
            OwnMeter.reset(meter);
            BindMenu();
        }
        if constexpr (!std::is_void_v<T>)
        {
            auto* graph = new T(longName.IsEmpty() ? name : longName);
            graph->SetSource(Source);
            TimeGraph = graph;
            OwnGraph.reset(graph);
        }
        ApplySettings();
    }
    void Register(YMeterSetControls& set) override
    {
        OwnMeter.release();
        OwnGraph.release();
        YMeterView::Register(set);
    }
    S* GetSource() const { return Source; }

protected:
    // The class's own settings of its meter and graph.
    virtual void ApplySettings() {}

    S* Source;
    // Until Register hands them over.
    std::unique_ptr<YMeterClassic> OwnMeter;
    std::unique_ptr<YTimeGraph> OwnGraph;
};

// Peak meters: the input, side-chain and output peaks, the mid and side peaks and the true peak.
template <class S>
using YPeakView = YMeterViewT<S, YMeterClassic, YTimeGraphSingle>;
using YTruePeakView = YMeterViewT<YMeters::YSourceTransformLog1<YMeters::YSourceTruePeak>, YMeterClassic, void>;
using YLevelDetectorView =
    YMeterViewT<YMeters::YSourceTransformLog2<YMeters::YSourceSingleValueMaximize>, void, YTimeGraphSingle>;

// Excess over full scale, hanging from the top.
class YSaturationView
    : public YMeterViewT<YMeters::YSourceTransformLog2<YMeters::YSourceExcessOver1>, YMeterFromTop, YTimeGraphSingle>
{
public:
    using YMeterViewT::YMeterViewT;

protected:
    void ApplySettings() override;
};

// A gain around a zero level in the middle of a decibel range, growing both ways.
class YGainView
    : public YMeterViewT<YMeters::YSourceTransformLogSpecifiedRange<YMeters::YSourceSingleValueMultiChannelMaximize>,
                         YMeterFromZero, YTimeGraphSingle>
{
public:
    using YMeterViewT::YMeterViewT;

protected:
    void ApplySettings() override;
};

class YGainReductionView
    : public YMeterViewT<YMeters::YSourceTransformLog2<YMeters::YSourceGainReduction>, YMeterFromTop, YTimeGraphSingle>
{
public:
    using YMeterViewT::YMeterViewT;

protected:
    void ApplySettings() override;
};

// Stereo width, with the prefiltering option.
class YStereoView : public YMeterViewT<YMeters::YSourceStereo, YMeterStereo, YTimeGraphSingle>
{
public:
    using YMeterViewT::YMeterViewT;
    void FillMenu(YMenu& menu) override;
    bool OnMenuItem(YMenu& menu, int id) override;

protected:
    void ApplySettings() override;
};

// Crest factor, with its RMS window lengths and the prefiltering option.
class YCrestView
    : public YMeterViewT<YMeters::YSourceTransformLog2<YMeters::YSourceCrest>, YMeterCrest, YTimeGraphSingle>
{
public:
    using YMeterViewT::YMeterViewT;
    void FillMenu(YMenu& menu) override;
    // A window length rebuilds the source under the processing lock.
    bool OnMenuItem(YMenu& menu, int id) override;

protected:
    void ApplySettings() override;
};

// Loudness (momentary, short-term or integrated) with its mode menu.
class YLoudnessView : public YMeterViewT<YMeters::YSourceLoudnessEBU, YMeterClassic, YTimeGraphSingle>
{
public:
    using YMeterViewT::YMeterViewT;
    void FillMenu(YMenu& menu) override;
    bool OnMenuItem(YMenu& menu, int id) override;
    // The meter changes colour 1 LU below and above the scale's zero.
    void ActualiseThresholds();

protected:
    void ApplySettings() override;
};

class YLoudnessRangeView : public YMeterViewT<YMeters::YSourceLoudnessRangeEBU, YMeterInterval, YTimeGraphInterval>
{
public:
    using YMeterViewT::YMeterViewT;
    void ActualiseThresholds();

protected:
    void ApplySettings() override;
};

class YWaveformView : public YMeterViewT<YMeters::YSourceWaveform, void, YTimeGraphInterval>
{
public:
    using YMeterViewT::YMeterViewT;

protected:
    void ApplySettings() override;
};

// Two views that act as one (mid and side).
class YCompoundView : public YMeterView
{
public:
    YCompoundView(std::unique_ptr<YMeterView> a, std::unique_ptr<YMeterView> b);

    // Created through each view; nothing here.
    void Create(const YString&, const YString&) override {}
    void Register(YMeterSetControls& set) override;
    void Detach() override;
    void SetActive(bool on) override;
    void SetGraphColor(const YColor& color) override;
    void SetGroups(const YString& groups) override;
    void SetCategory(const YString& category) override;
    void SetVisible(bool on) override;
    void FillMenu(YMenu& menu) override;
    bool OnMenuItem(YMenu& menu, int id) override;
    bool IsNeeded() const override;

    YMeterView& GetA() const { return *A; }
    YMeterView& GetB() const { return *B; }

private:
    std::unique_ptr<YMeterView> A, B;
};
