/*
 * Asks the renderer for labels fitting the client rectangle (1 when lying, 2 when upright),
 * restyles each one in the shape colour and the small font, and boxes it against one side with
 * room for a tick. Labels are placed in the renderer's order, and one overlapping a box already
 * placed is dropped, so earlier labels win. Paint recomputes the placement on every paint and
 * draws each label's tick before its text.
 */
#include "gui/graphs/YStaticAxis.h"

#include "graphics/drawing/YDrawer.h"
#include "gui/graphs/YAxisRenderer.h"

#include <algorithm>
#include <vector>

YStaticAxis::YStaticAxis(YControl* parent, const YString& name, YAxisRenderer* renderer, bool oppositeSide,
                         bool tickMarks)
    : YControl(parent, name), Renderer(renderer), OppositeSide(oppositeSide), TickMarks(tickMarks)
{
    SetControlType(static_cast<int>(YControlType::NoBackground));
    SetFlag(YFlagTabStop, false);
    SetFlag(YFlagReceivesInput, false);
}

void YStaticAxis::GetContentSize(int& w, int& h)
{
    // A 12 by 12 pixel content size, whatever the labels need.
    w = 12;
    h = 12;
}

bool YStaticAxis::IsLying()
{
    // A fixed direction wins; when it follows the shape, a square or taller control counts as
    // upright.
    if (AxisDirection != Direction::FollowShape)
        return AxisDirection == Direction::Lying;
    const YRect client = GetClientRect();
    return client.GetWidth() > client.GetHeight();
}

std::vector<YStaticAxis::PlacedLabel> YStaticAxis::PlaceLabels(YDrawer& drawer)
{
    std::vector<PlacedLabel> placed;
    const YRect client = GetClientRect();
    if (!Renderer || client.IsEmpty())
        return placed;
    const bool lying = IsLying();
    std::vector<YAxisLabel> labels;
    Renderer->Render(drawer, client, lying ? 1 : 2, labels, nullptr, 0, 1);
    const YColor color = drawer.GetStdColor(YStdColor::Shape);
    // The gap kept between the chosen side and the label, which the tick marks fill.
    const int tick = TickMarks ? 2 : 0;
    for (const YAxisLabel& label : labels)
    {
        YContent content = label.Content;
        YContentData& data = content.Edit();
        // The label's own colour and font settings are replaced, so every label is painted alike.
        data.ColorIndex = -1;
        data.Color = color;
        data.Font = static_cast<int32_t>(YStdFont::Small);
        const YVector2DT<int> size = content.GetSize(drawer);
        // The box is clamped inside the control: with client x1 0, x2 99 and a 20-pixel label,
        // pixel 5 gives x1 -5, clamped to 0, and pixel 95 gives 85, clamped to 80; a label wider
        // than the control is pinned to x1.
        YRect box;
        if (lying)
        {
            // Centred on the label's column, kept inside the control.
            const int x1 = std::clamp(label.Pixel - size.x / 2, client.x1, std::max(client.x1, client.x2 - size.x + 1));
            box = OppositeSide ? YRect{x1, client.y1 + tick, x1 + size.x - 1, client.y1 + tick + size.y - 1}
                               : YRect{x1, client.y2 - tick - size.y + 1, x1 + size.x - 1, client.y2 - tick};
        }
        else
        {
            // The same clamping along the height for an upright axis.
            const int y1 = std::clamp(label.Pixel - size.y / 2, client.y1, std::max(client.y1, client.y2 - size.y + 1));
            box = OppositeSide ? YRect{client.x1 + tick, y1, client.x1 + tick + size.x - 1, y1 + size.y - 1}
                               : YRect{client.x2 - tick - size.x + 1, y1, client.x2 - tick, y1 + size.y - 1};
        }
        // A label that would cover one already placed is left out.
        const bool covers = std::any_of(placed.begin(), placed.end(),
                                        [&box](const PlacedLabel& other) {
                                            // The test is inclusive, so boxes that only share an
                                            // edge pixel also count as overlapping.
                                            return box.x1 <= other.Box.x2 && other.Box.x1 <= box.x2 &&
                                                   box.y1 <= other.Box.y2 && other.Box.y1 <= box.y2;
                                        });
        if (!covers)
            placed.push_back({content, box, label.Pixel});
    }
    return placed;
}

void YStaticAxis::Paint(YDrawer& drawer)
{
    const YRect client = GetClientRect();
    const bool lying = IsLying();
    const YColor color = drawer.GetStdColor(YStdColor::Shape);
    for (PlacedLabel& label : PlaceLabels(drawer))
    {
        if (TickMarks)
        {
            if (lying)
            {
                // A 1-pixel-wide, 2-pixel-long tick at the label's pixel, on the rows next to the
                // labels' side.
                const int y = OppositeSide ? client.y1 : client.y2 - 1;
                drawer.FillRectangle({label.Pixel, y, label.Pixel, y + 1}, color, YColorOp::Alphablend);
            }
            else
            {
                const int x = OppositeSide ? client.x1 : client.x2 - 1;
                drawer.FillRectangle({x, label.Pixel, x + 1, label.Pixel}, color, YColorOp::Alphablend);
            }
        }
        label.Content.Paint(drawer, label.Box);
    }
}
