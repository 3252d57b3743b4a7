/*
 * Builds the meter views of one editor area from the plug-in core's meter set and keeps the core
 * measuring only what those views look at. The constructor counts the area as a meter reader and
 * calls Build. Build sets the processing lock, creates the set's controls and axis renderer, and
 * marks every role inactive. It then adds an axis and a view for each measurement that the area's
 * copy of the options allows and for which the core has a source. Each view's NeedChanged callback
 * switches its role back on through SetRoleActive. The destructor tears the controls down,
 * restores each role's activity from whether the core has a source for it, and drops the reader.
 */
#include "editor/meters/YPluginMetersArea.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "gui/controls/YWindows.h"
#include "gui/meters/YMeterAxes.h"
#include "gui/meters/YMeterViews.h"
#include "module/YModule.h"

#include <cmath>

namespace
{
// Returns an empty string when there is no YWindows instance or it has no module, so BuildHelp
// still works without documentation loaded.
YString MetersDocumentation(const char* key)
{
    YWindows* windows = YWindows::Get();
    return windows && windows->Module ? windows->Module->LoadDocumentation(key) : YString();
}

// Short names for the time-graph style bits; SetGraph receives them combined with |, such as
// GraphLine2 | GraphAreaOwn.
constexpr uint16_t GraphLine1 = YArrayGraph::Line1;
constexpr uint16_t GraphLine2 = YArrayGraph::Line2;
constexpr uint16_t GraphLine3 = YArrayGraph::Line3;
constexpr uint16_t GraphArea32 = YArrayGraph::Area32;
constexpr uint16_t GraphAreaOwn = YArrayGraph::AreaOwn;
constexpr uint16_t GraphAreaOpaque = YArrayGraph::AreaOpaque;
// Alpha 0 marks "no colour": SetGraph only calls SetGraphColor when the alpha is not 0, so views
// given this colour keep their own.
const YColor DefaultGraphColor(255, 255, 255, 0);
} // namespace

// MeterOptions is a value copy of the core's options, so Build can switch off the input meters for
// a plug-in without an input bus without changing the core's settings.
YPluginMetersArea::YPluginMetersArea(YAudioEffectPluginToAudioPluginAdapter& plugin, YControl* host,
                                     const Options& options)
    : Plugin(plugin), Meters(plugin.GetMeters()), Host(host), AreaOptions(options), MeterOptions(Meters.GetOptions()),
      Set(Meters.GetMeters())
{
    // The reader is counted before Build, so the core already has a reader while the views bind
    // their need flags.
    Plugin.AddMeterReader();
    Build();
}

YPluginMetersArea::~YPluginMetersArea()
{
    // The controls go first. Then every role is made active exactly when the core has a source for
    // it, which undoes Build's blanket deactivation for readers other than this area.
    Set.DestroyControls();
    for (int role = 0; role < YPluginMeters::RoleCount; ++role)
        Meters.SetRoleActive(YPluginMeters::Role(role), Meters.GetSource(YPluginMeters::Role(role)) != nullptr);
    // The reader is removed last, after the roles have been restored.
    Plugin.RemoveMeterReader();
}

YMeterView* YPluginMetersArea::GetView(YPluginMeters::Role role) const
{
    // A role out of range gives null. RoleViews starts all null, so a role that never got a view
    // also gives null.
    return role >= 0 && role < YPluginMeters::RoleCount ? RoleViews[role] : nullptr;
}

template <class V>
std::unique_ptr<V> YPluginMetersArea::MakeView(YPluginMeters::Role role, const YString& name, const YString& longName)
{
    // The source type is taken from the return type of V::GetSource with the pointer removed. When
    // GetSourceAs gives nothing for the role, no view is made and null is returned.
    auto* source = Meters.GetSourceAs<typename std::remove_pointer_t<decltype(std::declval<V>().GetSource())>>(role);
    if (!source)
        return nullptr;
    auto view = std::make_unique<V>(source);
    // The view switches its role on and off in the core whenever it starts or stops needing data.
    // The callback holds this, and the views live in OwnedViews of this area.
    view->NeedChanged = [this, role](bool on) { Meters.SetRoleActive(role, on); };
    // An empty long name falls back to the short name.
    view->Create(name, longName.IsEmpty() ? name : longName);
    // The role's view is recorded here even for views that are not registered on their own, such
    // as mid and side, which are registered later through a compound view.
    RoleViews[role] = view.get();
    return view;
}

template <class V>
V* YPluginMetersArea::AddView(YPluginMeters::Role role, const YString& name, const YString& longName)
{
    // Returns null when MakeView found no source; SetGraph accepts that null and does nothing.
    std::unique_ptr<V> view = MakeView<V>(role, name, longName);
    if (!view)
        return nullptr;
    view->Register(Set);
    V* added = view.get();
    OwnedViews.push_back(std::move(view));
    return added;
}

void YPluginMetersArea::AddAxisdB(double minimum, double maximum, int step)
{
    // A step of 0 or less is derived as a quarter of the range, rounded. For example, -40..0 gives
    // floor(40 * 0.25 + 0.5) = 10, and -24..24 gives 12.
    if (step <= 0)
        step = int(std::floor((maximum - minimum) * 0.25 + 0.5));
    AddAxis(new YMeterAxisdBLog(Set, Set.GetMetersPanel(), false, false, step, minimum, maximum, YString()));
}

void YPluginMetersArea::AddAxisStereo()
{
    AddAxis(new YMeterAxisStereo(Set, Set.GetMetersPanel(), false, false));
}

void YPluginMetersArea::AddAxis(YControl* axis)
{
    // A scale keeps its own width: the room the row has to spare goes to the meters.
    if (AreaOptions.FixedAxisWidth)
        axis->SetLayoutRatio({0, axis->GetLayoutRatio().y});
    // Each axis is added before the views that follow it in Build, so they are measured on that
    // scale.
    Set.AddAxis(axis);
}

void YPluginMetersArea::SetGraph(YMeterView* view, const YColor& color, uint16_t style, float opacity, int order,
                                 bool active, const char* groups)
{
    // Null views, and views not registered in the set, are left unchanged.
    if (!view || !view->IsRegistered())
        return;
    if (color.A != 0)
        view->SetGraphColor(color);
    // Only views with a time graph get the style, opacity and drawing order; activity and groups
    // apply to every view.
    if (YTimeGraph* graph = view->GetTimeGraph())
    {
        graph->Style = style;
        graph->Opacity = opacity;
        graph->SetDrawingOrder(order);
    }
    view->SetActive(active);
    view->SetGroups(groups);
}

void YPluginMetersArea::Build()
{
    using Role = YPluginMeters;
    // The lock is handed over before CreateControls, so the controls are built with it in place.
    Set.SetProcessingLock(&Plugin.LendMetersLock());
    Set.CreateControls(Host, AreaOptions.ToolbarSide);
    // The first axis renderer uses the -40 dB or -80 dB level scale, as the area's options ask.
    Set.GetAxisRenderer(0).SetType(AreaOptions.LeftAxisMinus40dB ? YAxisRendererLevelGeneralizedType::Minus40dB
                                                                 : YAxisRendererLevelGeneralizedType::Minus80dB);
    Set.ActualiseAxes();
    // Without an input bus there is nothing to measure before the effect.
    if (Plugin.GetInputBusCount() < 1)
        MeterOptions.InputMeters = MeterOptions.GainReduction = MeterOptions.Gain = false;

    // Only what a view of the area looks at is measured.
    for (int role = 0; role < YPluginMeters::RoleCount; ++role)
        Meters.SetRoleActive(YPluginMeters::Role(role), false);

    using PeakView = YPeakView<YMeters::YSourceTransformLog1<YMeters::YSourcePeak>>;
    // One -80..0 dB axis in 10 dB steps serves the input, side-chain and output peaks and
    // waveforms.
    AddAxisdB(-80, 0, 10);
    const uint16_t peakStyle = GraphLine2 | GraphAreaOwn, waveStyle = GraphLine1 | GraphAreaOpaque;
    if (MeterOptions.InputMeters)
    {
        // Peak graphs start inactive and waveform graphs start active; all of these use drawing
        // order -10.
        SetGraph(AddView<PeakView>(Role::InputPeak, "In", "Input"), YColor(255, 100, 0), peakStyle, 0.8f, -10, false,
                 "Global,Peak meter");
        SetGraph(AddView<YWaveformView>(Role::InputWaveform, "Input waveform", YString()), YColor(255, 100, 0),
                 waveStyle, 0.5f, -10, true, "Global,Waveform");
        SetGraph(AddView<PeakView>(Role::SideChainPeak, "Side", "Side-chain"), YColor(255, 0, 100), peakStyle, 0.8f,
                 -10, false, "Global,Peak meter");
        SetGraph(AddView<YWaveformView>(Role::SideChainWaveform, "Side-chain waveform", YString()), YColor(255, 0, 100),
                 waveStyle, 0.5f, -10, true, "Global,Waveform");
    }
    if (MeterOptions.OutputMeters)
    {
        SetGraph(AddView<PeakView>(Role::OutputPeak, "Out", "Output"), YColor(255, 255, 255), peakStyle, 0.8f, -10,
                 false, "Global,Peak meter");
        SetGraph(AddView<YWaveformView>(Role::OutputWaveform, "Output waveform", YString()), YColor(255, 255, 255),
                 waveStyle, 0.5f, -10, true, "Global,Waveform");
    }
    // Alpha 0 and style 0 leave the true-peak view's own colour, while the style, opacity and
    // order are still set.
    if (MeterOptions.TruePeak)
        SetGraph(AddView<YTruePeakView>(Role::TruePeak, "True", "True peak"), DefaultGraphColor, 0, 0.8f, 0, true, "");
    if (MeterOptions.MidSide)
    {
        using MidView = YPeakView<YMeters::YSourceTransformLog1<YMeters::YSourcePeakMid>>;
        using SideView = YPeakView<YMeters::YSourceTransformLog1<YMeters::YSourcePeakSide>>;
        // Mid and side are made but not registered on their own. The axis and the compound view
        // are added only when both sources exist.
        auto mid = MakeView<MidView>(Role::MidPeak, "M", "Output Mid");
        auto side = MakeView<SideView>(Role::SidePeak, "S", "Output Side");
        if (mid && side)
        {
            AddAxisdB(-80, 0, 10);
            YMeterView* a = mid.get();
            YMeterView* b = side.get();
            auto compound = std::make_unique<YCompoundView>(std::move(mid), std::move(side));
            compound->Register(Set);
            // The graphs are set after the compound view is registered, through the raw pointers
            // taken before ownership moved into it.
            SetGraph(a, YColor(0, 0, 172), GraphLine2, 0.8f, -15, true, "Global,Stereo");
            SetGraph(b, YColor(172, 0, 0), GraphLine2, 0.8f, -15, true, "Global,Stereo");
            OwnedViews.push_back(std::move(compound));
        }
    }
    // Each of these checks that the core has a source before adding an axis, so no scale is shown
    // without its meter.
    if (MeterOptions.StereoWidth && Meters.GetSource(Role::StereoWidth))
    {
        AddAxisStereo();
        SetGraph(AddView<YStereoView>(Role::StereoWidth, "Width", "Output width"), YColor(255, 255, 0), GraphLine3,
                 0.8f, -15, AreaOptions.WidthGraphActive, "Global,Stereo");
    }
    if (MeterOptions.Loudness && Meters.GetSource(Role::Loudness))
    {
        AddAxisdB(-36, 18, 6);
        SetGraph(AddView<YLoudnessView>(Role::Loudness, "LU", "Output loudness"), DefaultGraphColor, GraphLine3, 0.8f,
                 -12, false, "Global,Loudness");
    }
    if (MeterOptions.LoudnessRange && Meters.GetSource(Role::LoudnessRange))
    {
        // With loudness shown, the loudness range shares the -36..18 axis added for it; otherwise
        // it adds its own.
        if (!MeterOptions.Loudness)
            AddAxisdB(-36, 18, 6);
        SetGraph(AddView<YLoudnessRangeView>(Role::LoudnessRange, "LU-R", "Output loudness range"), DefaultGraphColor,
                 GraphAreaOwn, 0.8f, -12, false, "Global,Loudness");
    }
    if (MeterOptions.Crest && Meters.GetSource(Role::Crest))
    {
        AddAxisdB(-40, 0, 10);
        SetGraph(AddView<YCrestView>(Role::Crest, "Crest", "Output crest"), DefaultGraphColor, GraphLine3, 0.8f, -12,
                 false, "Global,Loudness");
    }
    if (MeterOptions.GainReduction && Meters.GetSource(Role::GainReduction))
    {
        AddAxisdB(-40, 0, 10);
        SetGraph(AddView<YGainReductionView>(Role::GainReduction, "R", "Gain reduction"), DefaultGraphColor,
                 GraphLine3 | GraphAreaOwn, 0.8f, -20, true, "Global,Gain reduction");
    }
    if (MeterOptions.Gain && Meters.GetSource(Role::Gain))
    {
        // The gain axis spans the core's gain range, with the step from the area options (12 by
        // default; 0 or less derives it).
        AddAxisdB(MeterOptions.GainRangeMinimum, MeterOptions.GainRangeMaximum, AreaOptions.GainAxisStep);
        SetGraph(AddView<YGainView>(Role::Gain, "G", "Gain"), DefaultGraphColor, GraphLine3 | GraphAreaOwn, 0.8f, -20,
                 true, "Global,Gain");
    }
    if (MeterOptions.LevelDetector)
        SetGraph(AddView<YLevelDetectorView>(Role::LevelDetector, "Level detector ", YString()), DefaultGraphColor,
                 GraphLine1 | GraphArea32, 0.8f, -20, true, "Global,Level detector");
    if (MeterOptions.Saturation)
        SetGraph(AddView<YSaturationView>(Role::Saturation, "S", "Saturation"), YColor(0, 0, 255),
                 GraphLine3 | GraphAreaOwn, 0.8f, -20, false, "Global");

    // The help is built after the views, from the possibly reduced options. FinishControls comes
    // last.
    BuildHelp();
    Set.FinishControls();
}

void YPluginMetersArea::BuildHelp()
{
    // The help is the general meters text, then the effect's own text, then one paragraph for each
    // measurement that is switched on.
    Help = MetersDocumentation("FM_Info");
    Help += AreaOptions.AdditionalHelp;
    const auto add = [this](bool on, const char* key)
    {
        if (!on)
            return;
        // Each added paragraph is separated from the text before it by "<p><p>".
        Help += "<p><p>";
        Help += MetersDocumentation(key);
    };
    add(MeterOptions.InputMeters, "FM_Input");
    add(MeterOptions.OutputMeters, "FM_Output");
    add(MeterOptions.TruePeak, "FM_TruePeak");
    add(MeterOptions.GainReduction, "FM_GainReduction");
    add(MeterOptions.Gain, "FM_Gain");
    add(MeterOptions.Saturation, "FM_Saturation");
    add(MeterOptions.StereoWidth, "FM_StereoWidth");
    add(MeterOptions.MidSide, "FM_MS");
    if (MeterOptions.Loudness)
    {
        Help += "<p><p>";
        Help += YTranslateMessage("<value>LU meter</value> shows output loudness in EBU-18 scale. ");
        Help += MetersDocumentation("FM_Loudness");
        // The loudness modes paragraph is added only when the loudness source exists and offers a
        // mode menu.
        if (auto* loudness = Meters.GetSourceAs<YMeters::YSourceLoudnessEBU>(YPluginMeters::Loudness);
            loudness && loudness->GetModeMenu())
        {
            Help += "<p><p>";
            Help += MetersDocumentation("FM_Loudness_Modes");
        }
    }
    if (MeterOptions.LoudnessRange)
    {
        Help += "<p><p>";
        Help += YTranslateMessage("<value>R-LU meter</value> shows output loudness range in EBU-18 scale. ");
        Help += MetersDocumentation("FM_LoudnessRange");
    }
    add(MeterOptions.Crest, "FM_Crest");
    // Without a host the text stays only in Help, which GetHelp returns.
    if (Host)
        Host->SetHelp(Help);
}
