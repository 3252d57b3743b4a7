/*
 * Builds the axis containers that stand beside the bar meters. The base constructor adds blank
 * statics sized like a meter's name label and maximum text and docks them on the same sides the
 * meters use. The scale that SetScale installs as client control therefore spans only the length
 * of the bars. Each derived constructor gets its renderer ready first, fills it where it must, and
 * then hands SetScale a new static axis that draws through that renderer.
 */
#include "gui/meters/YMeterAxes.h"

#include "gui/graphs/YGraphText.h"
#include "gui/graphs/YStaticAxis.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/meters/YMeterSetControls.h"
#include "gui/standard/YStatic.h"

YMeterAxisBase::YMeterAxisBase(YMeterSetControls& set, YControl* parent) : YContainer(parent, "Axis"), Set(set)
{
    const YMeterLayoutOptions& options = set.GetLayoutOptions();
    // The space of the bar meters' name labels.
    auto* name = new YStatic(this, "NameSpace", YGraphTextContent(" ", 24));
    name->SetFont(options.NameLabelStyle);
    // Lying bars put their name at the left, so the spacer docks left with the name width; upright
    // bars put it on top.
    if (options.HorizontalBars)
    {
        name->SetMinimalClientSize({options.NameWidth, 0});
        (new YLayoutLeft(this))->AddControl(name);
    }
    else
    {
        name->SetMinimalClientSize({options.VerticalAxisWidth, 0});
        (new YLayoutTop(this))->AddControl(name);
    }
    // The space of their maximum texts.
    if (options.ShowMaximumText || options.ShowChannelMaximumTexts)
    {
        auto* content = new YStatic(this, "ContentSpace", YGraphTextContent(" ", 24));
        content->SetFont(int(YStdFont::Small));
        if (options.HorizontalBars)
        {
            content->SetMinimalClientSize({options.ValueTextWidth, 0});
            (new YLayoutRight(this))->AddControl(content);
        }
        else
        {
            // The height 16 matches the meters' maximum button and channel captions.
            content->SetMinimalClientSize({0, 16});
            (new YLayoutBottom(this))->AddControl(content);
        }
    }
}

void YMeterAxisBase::SetScale(YStaticAxis* scale)
{
    Scale = scale;
    // Upright beside upright bars whatever room the layout gives it, lying below lying bars.
    scale->SetDirection(Set.GetLayoutOptions().HorizontalBars ? YStaticAxis::Direction::Lying
                                                              : YStaticAxis::Direction::Upright);
    // As client control, the scale gets what the side spacers leave.
    SetClientControl(scale);
}

YMeterAxisdBLog::YMeterAxisdBLog(YMeterSetControls& set, YControl* parent, bool oppositeSide, bool tickMarks, int step,
                                 double minimum, double maximum, const YString& unit)
    : YMeterAxisBase(set, parent), Renderer(step, unit, minimum, maximum)
{
    // Renderer is a member built before this body runs, so the axis can keep its address for the
    // container's lifetime.
    SetScale(new YStaticAxis(this, "dB", &Renderer, oppositeSide, tickMarks));
}

YMeterAxisStereo::YMeterAxisStereo(YMeterSetControls& set, YControl* parent, bool oppositeSide, bool tickMarks)
    : YMeterAxisBase(set, parent)
{
    const char* const labels[] = {"mono", "33%", "66%", "100%", "inv"};
    // The five labels sit evenly at 0, 0.25, 0.5, 0.75 and 1: i = 3 puts "100%" at 0.75.
    for (int i = 0; i < 5; ++i)
        Renderer.AddItem(YGraphTextContent(labels[i], 24), i * 0.25);
    SetScale(new YStaticAxis(this, "WAxis", &Renderer, oppositeSide, tickMarks));
}
