/*
 * Views pair one measurement source with an optional bar meter and an optional time graph.
 * Registering hands both to a YMeterSetControls set, and the set then reports whether the view is
 * looked at. Each subclass's ApplySettings tunes its meter's thresholds and range kinds or its
 * graph's style. Some subclasses build a context menu in FillMenu and act on the chosen id in
 * OnMenuItem. YCompoundView forwards each call to two owned child views. Most setters do nothing
 * until Register has run, and Detach drops the pointers without deleting anything.
 */
#include "gui/meters/YMeterViews.h"

#include "foundation/threads/YLockGuard.h"
#include "gui/meters/YMeterSetControls.h"
#include "gui/standard/YMenu.h"

#include <algorithm>
#include <cmath>

YMeterView::YMeterView() = default;

YMeterView::~YMeterView() = default;

// Set is assigned before the meter and graph are handed over, so it is valid by the time the set
// calls back. The set takes the meter and graph, while this view keeps its raw pointers to them.
void YMeterView::Register(YMeterSetControls& set)
{
    Set = &set;
    if (Meter)
        set.AddMeter(Meter);
    if (TimeGraph)
        set.AddTimeGraph(TimeGraph);
    set.AddView(this);
    Registered = true;
}

// LastNeed goes back to -1, so the next UpdateNeed differs from it whatever its result and fires
// NeedChanged again.
void YMeterView::Detach()
{
    Registered = false;
    Set = nullptr;
    Meter = nullptr;
    TimeGraph = nullptr;
    LastNeed = -1;
}

void YMeterView::SetActive(bool on)
{
    if (!Registered)
        return;
    if (Meter)
        Meter->SetActive(on);
    if (TimeGraph)
        TimeGraph->SetActive(on);
}

void YMeterView::SetGraphColor(const YColor& color)
{
    if (Registered && TimeGraph)
        TimeGraph->Color = color;
}

void YMeterView::SetGroups(const YString& groups)
{
    if (!Registered)
        return;
    if (Meter)
        Meter->SetGroups(groups);
    if (TimeGraph)
        TimeGraph->SetGroups(groups);
}

void YMeterView::SetCategory(const YString& category)
{
    if (!Registered)
        return;
    if (Meter)
        Meter->SetCategory(category);
    if (TimeGraph)
        TimeGraph->SetCategory(category);
}

void YMeterView::SetVisible(bool on)
{
    if (!Registered)
        return;
    if (Meter)
        Meter->SetVisible(on);
    if (TimeGraph)
        TimeGraph->SetVisible(on);
}

// A time graph only counts once it is attached to a meter set, that is, when GetMeterSet is
// non-null.
bool YMeterView::IsNeeded() const
{
    if (!Registered || !Set)
        return false;
    if (Meter && Set->IsMeterNeeded(*Meter))
        return true;
    return TimeGraph && TimeGraph->GetMeterSet() && Set->IsTimeGraphNeeded(*TimeGraph);
}

// LastNeed is -1 (unknown), 0 or 1, and the handler fires only when the need changes. For example,
// the first call after Detach with need 0 compares against -1 and reports false.
void YMeterView::UpdateNeed()
{
    const int need = IsNeeded() ? 1 : 0;
    if (need == LastNeed)
        return;
    LastNeed = need;
    if (NeedChanged)
        NeedChanged(need != 0);
}

// Only meters raise menu requests, so a view without a meter never shows a menu.
void YMeterView::BindMenu()
{
    if (Meter)
        Meter->MenuRequest.AddHandler(this, &YMeterView::ShowMenu);
}

// The new menu replaces the previous one in Menu and stays alive there so that OnMenuSelect can
// use it. An empty menu is still stored but is not shown.
void YMeterView::ShowMenu(YOnNotifyParams* params)
{
    auto menu = std::make_unique<YMenu>();
    FillMenu(*menu);
    Menu = std::move(menu);
    if (Menu->GetItemCount() == 0)
        return;
    for (int i = 0; i < Menu->GetItemCount(); ++i)
        Menu->GetItem(i)->SelectEvent.AddHandler(this, &YMeterView::OnMenuSelect);
    auto* owner = static_cast<YControl*>(params ? params->sender : nullptr);
    Menu->Show(owner ? owner : YControl::OwnerCurrent);
}

// The selected item's Id goes to the subclass's OnMenuItem, which decides whether it handles it.
void YMeterView::OnMenuSelect(YOnNotifyParams* params)
{
    const auto* item = static_cast<YMenuItem*>(params ? params->sender : nullptr);
    if (item && Menu)
        OnMenuItem(*Menu, int(item->Id));
}

// The ticked flag only picks the check-box icon; the caption and the hint are translated.
void YMeterView::AddOption(YMenu& menu, const char* caption, const char* hint, bool ticked, int id)
{
    menu.AddItem(std::make_unique<YMenuItem>(YTranslateMessage(caption), YTranslateMessage(hint),
                                             int(ticked ? YStdIcon::CheckBoxOn : YStdIcon::CheckBoxOff), id));
}

namespace
{
// Ids 100 to 109 are per-view choices such as RMS windows or loudness modes. Ids 110 and 111 are
// toggles shared by several views.
constexpr int MeterMenuPrefiltering = 110;
constexpr int MeterMenuDetectMaximum = 111;
const char* const PrefilteringCaption = "Loudness prefiltering";
const char* const PrefilteringHint = "EBU standard prefiltering simulating human loudness perception";

// Thresholds 1 LU below and above the loudness scale's zero.
void LoudnessThresholds(YMeterClassic* meter, double low, double high)
{
    if (!meter || !(high > low))
        return;
    // Maps a level onto the 0..1 fraction of [low, high]. For example, with low -20 and high 0, -1
    // LU gives 0.95 and +1 LU gives 1.05, which is clamped to 1.
    const auto at = [&](double lu) { return std::clamp((lu - low) / (high - low), 0.0, 1.0); };
    meter->SetThresholds(at(-1), at(1));
}
} // namespace

void YSaturationView::ApplySettings()
{
    Source->SetMinimumValue(1.0f);
    if (Meter)
        Meter->SetThresholds(0.25, 0.5);
}

void YGainView::ApplySettings()
{
    if (Meter)
        Meter->SetRangeKinds(false, true);
}

void YGainReductionView::ApplySettings()
{
    Source->SetMinimumValue(1.0f);
    if (Meter)
        Meter->SetThresholds(0.25, 0.5);
    if (TimeGraph)
        TimeGraph->Style = YArrayGraph::Line1 | YArrayGraph::AreaOwn;
}

void YStereoView::ApplySettings()
{
    if (!Meter)
        return;
    Meter->SetRangeKinds(false, true);
    Meter->SetThresholds(0.5, 0.75);
}

void YStereoView::FillMenu(YMenu& menu)
{
    AddOption(menu, PrefilteringCaption, PrefilteringHint, Source->GetPrefiltering(), MeterMenuPrefiltering);
}

bool YStereoView::OnMenuItem(YMenu&, int id)
{
    if (id != MeterMenuPrefiltering)
        return false;
    Source->SetPrefiltering(!Source->GetPrefiltering());
    return true;
}

void YCrestView::ApplySettings()
{
    if (Meter)
    {
        Meter->SetRangeKinds(false, true);
        Meter->SetThresholds(0.75, 0.85);
    }
    if (TimeGraph)
        TimeGraph->Style = YArrayGraph::Line1 | YArrayGraph::AreaOwn;
}

void YCrestView::FillMenu(YMenu& menu)
{
    struct Window
    {
        const char* Caption;
        const char* Hint;
        double Seconds;
    };
    // Item i gets id 100+i, and its length in seconds is 10^i ms.
    static const Window windows[] = {{"1ms windows", "Extremely short RMS window", 0.001},
                                     {"10ms windows", "Short RMS window", 0.01},
                                     {"100ms windows", "Medium RMS window", 0.1},
                                     {"1000ms windows", "Long RMS window", 1}};
    // Only the window whose length matches the source's current RMS length, within 1e-20, is
    // ticked.
    for (int i = 0; i < 4; ++i)
        AddOption(menu, windows[i].Caption, windows[i].Hint,
                  std::fabs(Source->GetRMSLength() - windows[i].Seconds) < 1e-20, 100 + i);
    menu.AddSeparator();
    AddOption(menu, PrefilteringCaption, PrefilteringHint, Source->GetPrefiltering(), MeterMenuPrefiltering);
}

bool YCrestView::OnMenuItem(YMenu&, int id)
{
    if (id == MeterMenuPrefiltering)
    {
        Source->SetPrefiltering(!Source->GetPrefiltering());
        return true;
    }
    // Ids 100 to 109 map to 10^(id-100) ms. For example, id 102 gives 100 × 0.001 = 0.1 s.
    if (id < 100 || id > 109)
        return false;
    Source->SetRMSLength(std::pow(10.0, id - 100) * 0.001);
    // The source is re-initialised and re-reserved under the set's processing lock, because the
    // audio thread feeds it. The guard gets null when the view has no set.
    YLockGuard processing(Set ? Set->GetProcessingLock() : nullptr);
    Source->Init(Source->GetChannelCount(), Source->GetSampleRate());
    Source->Reserve(Source->GetReservedFrames());
    return true;
}

void YLoudnessView::ApplySettings()
{
    if (Meter)
        Meter->SetRangeKinds(false, true);
    ActualiseThresholds();
}

void YLoudnessView::ActualiseThresholds()
{
    LoudnessThresholds(Meter, Source->GetRangeLow(), Source->GetRangeHigh());
}

void YLoudnessView::FillMenu(YMenu& menu)
{
    if (Source->GetModeMenu())
    {
        AddOption(menu, "Momentary loudness", "Uses 0.4 seconds integration window", Source->GetMode() == 0, 100);
        AddOption(menu, "Short-term loudness", "Uses 3 seconds integration window", Source->GetMode() == 1, 101);
        AddOption(menu, "Integrated loudness", "Infinite integration with gating", Source->GetMode() == 2, 102);
        menu.AddSeparator();
    }
    AddOption(menu, PrefilteringCaption, PrefilteringHint, Source->GetPrefiltering(), MeterMenuPrefiltering);
    AddOption(menu, "Detect maximum", "Displays maximum instead of current loudness value", Source->GetDetectMaximum(),
              MeterMenuDetectMaximum);
}

// The shared ids are tested first because they are also 100 or above. Any other id of 100 or above
// selects mode id-100; for example, 101 selects short-term mode 1.
bool YLoudnessView::OnMenuItem(YMenu&, int id)
{
    if (id == MeterMenuPrefiltering)
        Source->SetPrefiltering(!Source->GetPrefiltering());
    else if (id == MeterMenuDetectMaximum)
        Source->SetDetectMaximum(!Source->GetDetectMaximum());
    else if (id >= 100)
        Source->SetMode(id - 100);
    else
        return false;
    return true;
}

void YLoudnessRangeView::ApplySettings()
{
    if (Meter)
        Meter->SetRangeKinds(false, true);
    ActualiseThresholds();
}

void YLoudnessRangeView::ActualiseThresholds()
{
    LoudnessThresholds(Meter, Source->GetRangeLow(), Source->GetRangeHigh());
}

void YWaveformView::ApplySettings()
{
    if (TimeGraph)
        TimeGraph->Style = YArrayGraph::Line1 | YArrayGraph::AreaOpaque;
}

// The compound owns both children.
YCompoundView::YCompoundView(std::unique_ptr<YMeterView> a, std::unique_ptr<YMeterView> b)
    : A(std::move(a)), B(std::move(b))
{
}

// Only the children register, so their meters, graphs and needs reach the set. The compound itself
// is never added as a view and holds no meter or graph.
void YCompoundView::Register(YMeterSetControls& set)
{
    A->Register(set);
    B->Register(set);
    Set = &set;
    Registered = true;
}

// The children are detached first, then the compound's own pointers and LastNeed are reset.
void YCompoundView::Detach()
{
    A->Detach();
    B->Detach();
    YMeterView::Detach();
}

void YCompoundView::SetActive(bool on)
{
    A->SetActive(on);
    B->SetActive(on);
}

void YCompoundView::SetGraphColor(const YColor& color)
{
    A->SetGraphColor(color);
    B->SetGraphColor(color);
}

void YCompoundView::SetGroups(const YString& groups)
{
    A->SetGroups(groups);
    B->SetGroups(groups);
}

void YCompoundView::SetCategory(const YString& category)
{
    A->SetCategory(category);
    B->SetCategory(category);
}

void YCompoundView::SetVisible(bool on)
{
    A->SetVisible(on);
    B->SetVisible(on);
}

void YCompoundView::FillMenu(YMenu& menu)
{
    A->FillMenu(menu);
    B->FillMenu(menu);
}

// The first child that handles the id wins; B is not asked once A returns true.
bool YCompoundView::OnMenuItem(YMenu& menu, int id)
{
    return A->OnMenuItem(menu, id) || B->OnMenuItem(menu, id);
}

// The compound is needed when either child is.
bool YCompoundView::IsNeeded() const
{
    return A->IsNeeded() || B->IsNeeded();
}
