/*
 * Builds and drives the bar meters. CreateControl makes a container with an optional name label,
 * an optional shared maximum button and one YBarMeter per channel up to the source's bar limit,
 * and gives each bar this meter's member ranges to paint. Update reads the source on each tick,
 * lets the virtual SetBar write the range ends, and repaints a bar only when its visible ends
 * changed. Actualise pushes visibility, size and thresholds into the bars. Container and meter
 * clear each other's pointers in their destructors.
 */
#include "gui/meters/YMeterClassic.h"
#include "gui/graphs/YGraphText.h"

#include "gui/controls/YFrameworkControls.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YStatic.h"

#include <algorithm>
#include <array>

YMeterContainer::YMeterContainer(YControl* parent, const YString& name, YMeterClassic* meter)
    : YContainer(parent, name), Meter(meter)
{
}

YMeterContainer::~YMeterContainer()
{
    if (Meter)
        Meter->ForgetControls();
}

namespace
{
// A single-line text of the bar meters' buttons.
YContent MeterButtonText(const YString& text)
{
    return YGraphTextContent(text, 24);
}

// The ends of a bar's four ranges as the bar shows them, to see whether an update changed its
// picture: an end below the bar's scale counts as one value, an end above it as another, as the
// bar paints nothing of a range that ends below its scale or begins above it and cuts the rest
// to the scale. A level that keeps falling below the scale thus repaints nothing.
std::array<double, 8> MeterRangeEnds(const YBarMeter& bar, const YBarMeter::Range2Colors& value2,
                                     const YBarMeter::Range2Colors& hold2, const YBarMeter::Range3Colors& value3,
                                     const YBarMeter::Range3Colors& hold3)
{
    std::array<double, 8> ends{value2.From, value2.To, hold2.From, hold2.To,
                               value3.From, value3.To, hold3.From, hold3.To};
    // Minimum may be larger than Maximum, so the scale's ends are ordered first.
    const double low = std::min(bar.Minimum, bar.Maximum);
    const double high = std::max(bar.Minimum, bar.Maximum);
    // Example: on a 0..1 scale, a level that falls from -0.3 to -0.5 maps to -1e300 both times, so
    // the arrays compare equal and the bar is not repainted.
    for (double& end : ends)
        if (end < low)
            end = -1e300;
        else if (end > high)
            end = 1e300;
    return ends;
}
} // namespace

YMeterClassic::YMeterClassic(const YString& name) : YMeterBase(name)
{
    for (int i = 0; i < MaxBars; ++i)
    {
        // Both two-colour ranges split at the middle until Actualise copies UpperThreshold into
        // them.
        Value2[i].Threshold = Hold2[i].Threshold = 0.5;
        // The three-colour ranges keep their class defaults: colours 1, 1, 2 split at 1/3 and 2/3.
    }
}

YMeterClassic::~YMeterClassic()
{
    if (Container)
    {
        // The controls stay with the tree: they no longer paint this meter's ranges.
        for (YBarMeter* bar : Bars)
            if (bar)
                bar->ClearRanges();
        // Keeps the container's destructor from calling ForgetControls on a meter that is gone.
        Container->Meter = nullptr;
    }
}

void YMeterClassic::ForgetControls()
{
    Container = nullptr;
    std::fill(std::begin(Bars), std::end(Bars), nullptr);
    MaximumButton = nullptr;
}

void YMeterClassic::SetRangeKinds(bool twoColors, bool threeColors)
{
    TwoColors = twoColors;
    ThreeColors = threeColors;
}

void YMeterClassic::SetThresholds(double lower, double upper)
{
    LowerThreshold = lower;
    UpperThreshold = upper;
}

YControl* YMeterClassic::CreateControl(YControl* parent)
{
    const YMeterLayoutOptions& options = GetLayoutOptions();
    // With no source the limit is 0 and no bars are built.
    const int limit = Source ? Source->GetBarLimit() : 0;
    auto* container = new YMeterContainer(parent, Name, this);
    Container = container;

    // An empty name builds no label.
    if (!Name.IsEmpty())
    {
        auto* label = new YStatic(container, "name", MeterButtonText(Name));
        label->SetFont(options.NameLabelStyle);
        YLayout* side;
        if (options.HorizontalBars)
        {
            label->SetMinimalClientSize({options.NameWidth, 0});
            label->SetLayoutRatio({0, label->GetLayoutRatio().y});
            side = new YLayoutLeft(container);
        }
        else
            side = new YLayoutTop(container);
        side->AddControl(label);
    }

    // One shared maximum text appears unless several bars each carry their own caption: a limit of
    // 2 with ShowChannelMaximumTexts puts the texts on the bars instead.
    if (options.ShowMaximumText && (limit < 2 || !options.ShowChannelMaximumTexts))
    {
        MaximumButton = new YButton(container, "Content", MeterButtonText(" "));
        MaximumButton->SetFont(options.ValueButtonStyle);
        MaximumButton->SetMinimalClientSize({options.HorizontalBars ? options.ValueTextWidth : 100, 16});
        MaximumButton->ClickEvent.AddHandler(static_cast<YMeterBase*>(this), &YMeterBase::OnClick);
        MaximumButton->OnRightClick.AddHandler(static_cast<YMeterBase*>(this), &YMeterBase::OnRightClick);
        YLayout* side =
            options.HorizontalBars ? static_cast<YLayout*>(new YLayoutRight(container)) : new YLayoutBottom(container);
        side->AddControl(MaximumButton);
        // Matches the button's first content, so Update replaces the content only once the
        // formatted maximum differs.
        MaximumText = " ";
    }

    YLayout* bars = new YLayoutClient(container, options.HorizontalBars);
    const bool captions = limit > 1 && options.ShowChannelMaximumTexts;
    // Bars are built up to the source's limit, capped at MaxBars; those at or beyond ChannelCount
    // exist but stay hidden, so a later change of channel count only toggles visibility.
    for (int i = 0; i < std::min(limit, int(MaxBars)); ++i)
    {
        // For lying bars the caption goes at the right, ValueTextWidth wide; upright bars get it
        // underneath, 16 high.
        auto* bar = new YBarMeter(container, YString("Channel") + YString::FromInteger(i), captions,
                                  options.HorizontalBars, options.ValueButtonStyle, options.ValueTextWidth, 16);
        Bars[i] = bar;
        bars->AddControl(bar);
        bar->SetVisible(i < ChannelCount);
        if (YButton* caption = bar->GetTextButton())
        {
            caption->ClickEvent.AddHandler(static_cast<YMeterBase*>(this), &YMeterBase::OnClick);
            caption->OnRightClick.AddHandler(static_cast<YMeterBase*>(this), &YMeterBase::OnRightClick);
        }
        bar->OnRightClick.AddHandler(static_cast<YMeterBase*>(this), &YMeterBase::OnRightClick);
        // The bar paints its ranges in the order added, so each hold mark is drawn over its value
        // range.
        if (TwoColors)
        {
            bar->AddRange(&Value2[i]);
            bar->AddRange(&Hold2[i]);
        }
        if (ThreeColors)
        {
            // Colour indices 1, 3, 2 to start with; the SetBar of most subclasses rewrites them on
            // every update.
            SetThreeColors(i, 1, 3, 2);
            bar->AddRange(&Value3[i]);
            bar->AddRange(&Hold3[i]);
        }
    }
    return container;
}

void YMeterClassic::Actualise()
{
    if (!Container)
        return;
    Container->SetVisible(Visible);
    const int limit = Source ? Source->GetBarLimit() : 0;
    const int shown = std::min(ChannelCount, limit);
    // Example: 4 shown channels give 200 pixels across the bars; fewer than 2 give the minimum of
    // 100.
    const int extent = std::max(100, 50 * shown);
    const YMeterLayoutOptions& options = GetLayoutOptions();
    // The extent runs across the bars: height for lying bars, width for upright ones.
    Container->SetMinimalClientSize(options.HorizontalBars ? YSize{0, extent} : YSize{extent, 0});
    for (int i = 0; i < MaxBars; ++i)
    {
        if (!Bars[i])
            continue;
        Bars[i]->SetVisible(i < ChannelCount);
        // Hidden bars keep their old thresholds until a later Actualise shows them.
        if (i >= ChannelCount)
            continue;
        // Two-colour ranges change colour at the upper threshold; three-colour ranges at both.
        Value2[i].Threshold = Hold2[i].Threshold = UpperThreshold;
        Value3[i].Threshold[0] = Hold3[i].Threshold[0] = LowerThreshold;
        Value3[i].Threshold[1] = Hold3[i].Threshold[1] = UpperThreshold;
        Bars[i]->Invalidate();
    }
}

void YMeterClassic::Update()
{
    const int limit = Source ? Source->GetBarLimit() : 0;
    // A zero limit also covers a missing source, so Source is used below without checks.
    if (limit <= 0)
        return;
    const YMeterLayoutOptions& options = GetLayoutOptions();
    const auto set = [this](int bar, double value, double hold)
    {
        // A meter without bar controls still keeps its ranges current.
        if (!Bars[bar])
        {
            SetBar(bar, value, hold);
            return;
        }
        const auto before = MeterRangeEnds(*Bars[bar], Value2[bar], Hold2[bar], Value3[bar], Hold3[bar]);
        SetBar(bar, value, hold);
        if (before != MeterRangeEnds(*Bars[bar], Value2[bar], Hold2[bar], Value3[bar], Hold3[bar]))
            Bars[bar]->Invalidate();
    };
    // A single-bar source shows its overall value and hold; several bars show the values per
    // channel.
    if (limit == 1)
        set(0, Transform(Source->ToMeterScale(Source->GetValue())), Transform(Source->ToMeterScale(Source->GetHold())));
    if (options.ShowMaximumText && MaximumButton)
    {
        const YString text = FormatValue(Source->GetMaximum());
        if (text != MaximumText)
        {
            MaximumText = text;
            MaximumButton->SetContent(MeterButtonText(text));
        }
    }
    if (limit > 1)
    {
        // Hidden bars beyond ChannelCount are not updated.
        const int bars = std::min(ChannelCount, int(MaxBars));
        for (int i = 0; i < bars; ++i)
            set(i, Transform(Source->ToMeterScale(Source->GetChannelValue(i))),
                Transform(Source->ToMeterScale(Source->GetChannelHold(i))));
        if (options.ShowChannelMaximumTexts)
            for (int i = 0; i < bars; ++i)
                if (Bars[i] && Bars[i]->GetTextButton())
                    Bars[i]->GetTextButton()->SetContent(MeterButtonText(FormatValue(Source->GetChannelMaximum(i))));
    }
}

void YMeterClassic::SetTwoColors(int bar, int first, int second)
{
    for (YBarMeter::Range2Colors* range : {&Value2[bar], &Hold2[bar]})
    {
        range->ColorIndex[0] = first;
        range->ColorIndex[1] = second;
    }
}

void YMeterClassic::SetThreeColors(int bar, int first, int second, int third)
{
    for (YBarMeter::Range3Colors* range : {&Value3[bar], &Hold3[bar]})
    {
        range->ColorIndex[0] = first;
        range->ColorIndex[1] = second;
        range->ColorIndex[2] = third;
    }
}

void YMeterClassic::SetBar(int bar, double value, double hold)
{
    if (bar < 0 || bar >= MaxBars)
        return;
    // The value range grows from its From, left at the default 0, up to the value; example: value
    // 0.7 paints 0..0.7. Only the enabled kinds change.
    if (TwoColors)
        Value2[bar].To = value;
    if (ThreeColors)
        Value3[bar].To = value;
    // A hold range of zero length marks a single spot at the hold value.
    Hold2[bar].From = Hold2[bar].To = hold;
    Hold3[bar].From = Hold3[bar].To = hold;
}

void YMeterFromTop::SetBar(int bar, double value, double hold)
{
    if (bar < 0 || bar >= MaxBars)
        return;
    // The bar hangs from the top: example: value 0.3 gives 0.31..1.01, and the part above the
    // default maximum of 1 is cut to the scale.
    Value2[bar].From = Value3[bar].From = value + 0.01;
    Value2[bar].To = Value3[bar].To = 1.01;
    Hold2[bar].From = Hold2[bar].To = Hold3[bar].From = Hold3[bar].To = hold + 0.01;
    // Rewritten on every call, so these colours replace the ones CreateControl set.
    SetTwoColors(bar, 2, 1);
    SetThreeColors(bar, 2, 4, 1);
}

void YMeterCrest::SetBar(int bar, double value, double hold)
{
    YMeterFromTop::SetBar(bar, value, hold);
    // Keeps the hanging ranges but sets the three-colour indices back to 1, 3, 2.
    if (bar >= 0 && bar < MaxBars)
        SetThreeColors(bar, 1, 3, 2);
}

void YMeterFromZero::Actualise()
{
    // Example: a zero level of 0.4 gives thresholds 0.2 and 0.8. The base Actualise then copies
    // them into the ranges, so they must be set before it runs.
    ZeroLevel = Source ? Source->GetMinimumValue() : 0.0f;
    SetThresholds(ZeroLevel / 2, 1 - ZeroLevel / 2);
    YMeterClassic::Actualise();
}

void YMeterFromZero::SetBar(int bar, double value, double hold)
{
    // Only three-colour ranges are set; without them the bar is left unchanged.
    if (!ThreeColors || bar < 0 || bar >= MaxBars)
        return;
    // Example with zero level 0.5: value 0.3 paints 0.31..0.5, and value 0.8 paints 0.5..0.79.
    if (value < ZeroLevel)
    {
        Value3[bar].From = value + 0.01;
        Value3[bar].To = ZeroLevel;
    }
    else
    {
        Value3[bar].From = ZeroLevel;
        Value3[bar].To = value - 0.01;
    }
    Hold3[bar].From = Hold3[bar].To = hold;
    // The middle colour 1 covers the band around zero; colour 2 covers both outer parts.
    SetThreeColors(bar, 2, 1, 2);
}

void YMeterStereo::SetBar(int bar, double value, double hold)
{
    YMeterClassic::SetBar(bar, value, hold);
    // Same ranges as the base class, in colours 3, 4, 2.
    if (bar >= 0 && bar < MaxBars)
        SetThreeColors(bar, 3, 4, 2);
}

void YMeterInterval::SetBar(int bar, double value, double hold)
{
    if (bar < 0 || bar >= MaxBars)
        return;
    // Example: value 0.2 and hold 0.6 paint the band 0.2..0.6. The hold ranges and the colour
    // indices are left as they are.
    Value2[bar].From = Value3[bar].From = value;
    Value2[bar].To = Value3[bar].To = hold;
}
