/*
 * Draws the equalizer's bands as points on the frequency/gain graph, with width handles for band
 * types that have a width, and turns mouse messages into edits of the owner's band points, each
 * followed by CommitBand. Radius is filled by Paint and read by the hit tests, so hits follow the
 * sizes last painted. DraggedPoint, DraggedHandle, Last, GrabbedLeft and RightPress carry a drag
 * or a right click from press to release. The stored state is one "point" child per band.
 */
#include "gui/equalizer/YEqBandGraph.h"

#include "foundation/core/YException.h"
#include "foundation/text/YUnitTexts.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "graphics/fonts/YFont.h"
#include "gui/equalizer/YEqualizerEditor.h"
#include "gui/graphs/YGraphEditor.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using Band = YEqualizerBase::BandPoint;

namespace
{
constexpr double EqDefaultQ = 0.8746168546108518;

// Whether a band type has a width (all but the one-pole types).
bool EqTypeHasQ(int type)
{
    // The one-pole low-pass, high-pass and all-pass types get no width handle, no wheel change and
    // no handle hits.
    return type != YAudioFilters::LowPass6 && type != YAudioFilters::HighPass6 && type != YAudioFilters::AllPass6;
}

int EqRoundHalfUp(double value)
{
    // Halves round up, also below zero: 2.5 gives 3 and -2.5 gives -2.
    return int(std::floor(value + 0.5));
}

// The sub-values of the automation: 0 Enable, 1 Frequency, 2 Gain, 3 Q.
constexpr int EqSubEnable = 0, EqSubFrequency = 1, EqSubGain = 2, EqSubQ = 3, EqSubLast = 6;
} // namespace

YEqBandGraph::YEqBandGraph(YEqualizerEditor& owner) : Owner(owner) {}

YColor YEqBandGraph::BandColor(int band)
{
    static const uint8_t HueValue[10][2] = {{0, 120},  {31, 60},   {63, 120}, {95, 60}, {127, 120},
                                            {159, 60}, {191, 120}, {223, 60}, {0, 120}, {31, 60}};
    YColor color;
    // Band indices past the table's last entry reuse that entry, and negative ones reuse the
    // first.
    const int i = std::clamp(band, 0, 9);
    color.SetHSV(HueValue[i][0], 100, HueValue[i][1]);
    color.A = 255;
    return color;
}

void YEqBandGraph::GetRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum)
{
    xMinimum = YEqualizerBase::MinimumX;
    xMaximum = YEqualizerBase::MaximumX;
    yMinimum = YEqualizerBase::MinimumGain;
    yMaximum = YEqualizerBase::MaximumGain;
}

YSize YEqBandGraph::PointOf(YGraphEditor& editor, int band) const
{
    const Band& b = Owner.GetBand(band);
    const double xSpan = editor.XRange.Maximum - editor.XRange.Minimum;
    const double ySpan = editor.YRange.Maximum - editor.YRange.Minimum;
    // The band's X and Y become fractions of the editor's full range and then pixels; an empty
    // range maps to fraction 0.
    const double px = editor.ViewToPixelX(xSpan != 0 ? (b.X - editor.XRange.Minimum) / xSpan : 0);
    const double py = editor.ViewToPixelY(ySpan != 0 ? (b.Y - editor.YRange.Minimum) / ySpan : 0);
    return {EqRoundHalfUp(px), EqRoundHalfUp(py)};
}

void YEqBandGraph::ValueOf(YGraphEditor& editor, const YSize& point, double& x, double& y) const
{
    // Inverse of PointOf, without rounding: pixel, then view fraction, then range value.
    x = editor.XRange.Minimum + (editor.XRange.Maximum - editor.XRange.Minimum) * editor.PixelToViewX(point.x);
    y = editor.YRange.Minimum + (editor.YRange.Maximum - editor.YRange.Minimum) * editor.PixelToViewY(point.y);
}

int YEqBandGraph::HitPoint(YGraphEditor& editor, const YSize& point) const
{
    int disabled = -1;
    for (int i = 0; i < YEqualizerBase::BandCount; ++i)
    {
        const YSize p = PointOf(editor, i);
        // The test uses a square of Radius[i] around each point, not a circle.
        if (std::abs(p.x - point.x) > Radius[i] || std::abs(p.y - point.y) > Radius[i])
            continue;
        // An enabled band wins at once; among overlapping disabled bands the highest index is
        // kept.
        if (Owner.GetBand(i).Enabled)
            return i;
        disabled = i;
    }
    return disabled;
}

int YEqBandGraph::HandleDistance(int band) const
{
    // The handle ends move outward as q grows: a radius of 8 and q 0.5 give 8 + 10 + 20 = 38
    // pixels.
    return EqRoundHalfUp(Radius[band] + 10 + 40 * Owner.GetBand(band).q);
}

int YEqBandGraph::HitHandle(YGraphEditor& editor, const YSize& point, bool record)
{
    for (int i = 0; i < YEqualizerBase::BandCount; ++i)
    {
        const Band& b = Owner.GetBand(i);
        if (!b.Enabled || !EqTypeHasQ(b.type))
            continue;
        const YSize p = PointOf(editor, i);
        // The hit zone is a strip Radius[i] tall reaching Radius[i] + HandleReach to each side of
        // the point; enabled bands with a width are tried in index order and the first match wins.
        if (std::abs(p.y - point.y) > Radius[i] || std::abs(p.x - point.x) > Radius[i] + HandleReach)
            continue;
        // The side that was grabbed decides the sign of later width drags.
        if (record)
            GrabbedLeft = point.x < p.x;
        return i;
    }
    return -1;
}

void YEqBandGraph::ClearDrag()
{
    DraggedPoint = -1;
    DraggedHandle = -1;
}

void YEqBandGraph::Listen(int band)
{
    if (YEqualizerProcessor* equalizer = Owner.GetEqualizer())
        equalizer->SetListenedBand(band);
}

void YEqBandGraph::StartPointDrag(int band, const YSize& point)
{
    DraggedPoint = band;
    Last = point;
    // While the drag lasts, the dragged band is the one the equalizer listens to.
    Listen(band);
    Owner.CommitBand(band, 1, 0);
}

void YEqBandGraph::Paint(YGraphEditor& editor, YDrawer& drawer)
{
    YDrawerClipScope clip(drawer);
    clip.Set(editor.GetOverlayRect(), true);
    if (clip.IsEmpty())
        return;
    const YColor color = GetColor(editor, drawer);
    // The guide colour keeps about an eighth of the base alpha: 255 gives 30.
    const YColor guide(color.R, color.G, color.B, uint8_t((color.A + 1) * 30 / 256));
    const YColor standard = drawer.GetStdColor(YStdColor(1));
    // The brightest component of the style's colour 1 sets the brightness of every band colour.
    const int top = std::max({standard.R, standard.G, standard.B});
    YFont* font = drawer.GetStdFont(YStdFont(3));
    const YRect& frame = editor.GetFrameRect();
    // Bands are drawn from last to first so that band 1 ends on top; Radius is refreshed here for
    // each band.
    for (int i = YEqualizerBase::BandCount - 1; i >= 0; --i)
    {
        const Band& b = Owner.GetBand(i);
        const YBitmap* picture = Owner.GetBandPicture(i);
        Radius[i] = picture != nullptr ? picture->GetWidth() / 2 : DefaultRadius;
        // Disabled bands get about a fifth of the alpha: 255 becomes 50.
        const int a = b.Enabled ? color.A : color.A * 51 / 256;
        const YSize p = PointOf(editor, i);
        // The palette colour scaled to the brightness of the style's colour 1.
        YColor bandColor = BandColor(i);
        const int largest = std::max({bandColor.R, bandColor.G, bandColor.B});
        if (largest == 0)
            bandColor = YColor(uint8_t(top), uint8_t(top), uint8_t(top), 255);
        else
            bandColor = YColor(uint8_t(bandColor.R * top / largest), uint8_t(bandColor.G * top / largest),
                               uint8_t(bandColor.B * top / largest), 255);
        // An alpha of 255 ends at 220 after this scaling.
        bandColor.A = uint8_t(256 * (a * 221 / 256) / 256);

        if (b.Enabled && EqTypeHasQ(b.type))
        {
            const int d = HandleDistance(i);
            // Two thin bars join the point's edge to the handle ends at HandleDistance, and a
            // short upright bar marks each end.
            drawer.FillRectangle({p.x - d + 1, p.y - 1, p.x - Radius[i], p.y + 1}, bandColor, YColorOp::Alphablend);
            drawer.FillRectangle({p.x + Radius[i], p.y - 1, p.x + d - 1, p.y + 1}, bandColor, YColorOp::Alphablend);
            drawer.FillRectangle({p.x - d - 1, p.y - 3, p.x - d + 1, p.y + 3}, bandColor, YColorOp::Alphablend);
            drawer.FillRectangle({p.x + d - 1, p.y - 3, p.x + d + 1, p.y + 3}, bandColor, YColorOp::Alphablend);
        }
        if (picture != nullptr)
            drawer.BitBltAt({p.x - picture->GetWidth() / 2, p.y - picture->GetHeight() / 2,
                             p.x - picture->GetWidth() / 2 + picture->GetWidth() - 1,
                             p.y - picture->GetHeight() / 2 + picture->GetHeight() - 1},
                            picture, YPoint(0, 0), uint8_t(a), YColorOp::Alphablend);
        else
        {
            // Without a picture, the band is a filled circle labelled with its one-based number.
            drawer.FillCircle(YPoint(p.x, p.y), Radius[i], bandColor, YColorOp::Alphablend);
            if (font != nullptr)
                drawer.AlignedTextOut(font, {p.x - Radius[i], p.y - Radius[i], p.x + Radius[i], p.y + Radius[i]},
                                      YString::FromInteger(i + 1), 0x18, YColor(255, 255, 255, uint8_t(a)),
                                      YColorOp::Alphablend);
        }
        const YPen pen{guide, YColorOp::Alphablend, 1};
        // Faint guides run from the frame's left edge to the point and from the point down to the
        // frame's bottom.
        drawer.Line(YPoint(frame.x1, p.y), YPoint(p.x, p.y), pen);
        drawer.Line(YPoint(p.x, p.y), YPoint(p.x, frame.y2), pen);
    }

    // The values of the held point or width.
    const int held = DraggedPoint >= 0 ? DraggedPoint : DraggedHandle;
    if (held >= 0)
    {
        const Band& b = Owner.GetBand(held);
        YString text;
        // A dragged point shows the editor's readout of its X and Y; a dragged handle shows Q with
        // two decimals.
        if (DraggedPoint >= 0)
        {
            const double point[2] = {b.X, b.Y};
            text = editor.Readout(editor, point);
        }
        else
        {
            text = "Q";
            text.AppendNewLine();
            text += YString::FromDouble(b.GetQ(), 2);
        }
        const YSize p = PointOf(editor, held);
        editor.SetStatusText(text, YColor(255, 255, 255, 0));
        // The readout sits 20 pixels right of and below the held point.
        editor.SetStatusPosition(p.x + 20, p.y + 20);
    }
}

int YEqBandGraph::OnMessage(YGraphEditor& editor, YWindowMessage& message)
{
    const YRect rect = editor.GetRectInWindow();
    const YSize point{message.x - rect.x1, message.y - rect.y1};
    const bool inside = editor.GetGraphArea().Contains(point);
    const bool ctrl = (message.modifiers & YModCommand) != 0;
    switch (message.type)
    {
        case YMsgLeftDown:
        {
            // A new press always ends any earlier drag, even when it lands outside the area.
            ClearDrag();
            if (!inside)
                return 0;
            // Points take precedence over handles where the two overlap.
            if (const int hit = HitPoint(editor, point); hit >= 0)
            {
                StartPointDrag(hit, point);
                return 1;
            }
            if (const int handle = HitHandle(editor, point, true); handle >= 0)
            {
                DraggedHandle = handle;
                Last = point;
                Listen(handle);
                Owner.CommitBand(handle, 1, 0);
                return 1;
            }
            return 0;
        }
        case YMsgRightDown:
            // Only the band under the press is remembered; the action happens on release over the
            // same band.
            RightPress = inside ? HitPoint(editor, point) : -1;
            if (RightPress < 0 && inside)
                RightPress = HitHandle(editor, point, false);
            return RightPress >= 0 ? 1 : 0;
        case YMsgLeftUp:
        {
            int handled = 0;
            if (DraggedPoint >= 0 || DraggedHandle >= 0)
            {
                editor.SetStatusText(YString(), YColor(255, 255, 255, 0));
                editor.Invalidate();
                handled = 1;
            }
            // The band is taken before ClearDrag resets both indices.
            const int listened = DraggedPoint >= 0 ? DraggedPoint : DraggedHandle;
            ClearDrag();
            if (listened >= 0)
            {
                // Listening stops (-1) and the band is committed once more on release.
                Listen(-1);
                Owner.CommitBand(listened, 1, 0);
                handled = 1;
            }
            return handled;
        }
        case YMsgRightUp:
        {
            const int pressed = RightPress;
            RightPress = -1;
            if (!inside || pressed < 0)
                return 0;
            // A release over the same point posts the right-click notification; a release over its
            // handle returns the width to the default Q.
            if (HitPoint(editor, point) == pressed)
                Owner.PostBandRightClicked(pressed);
            else if (HitHandle(editor, point, false) == pressed)
            {
                Owner.GetBand(pressed).q = EqDefaultQ;
                Owner.CommitBand(pressed, EqSubQ, EqSubQ);
            }
            return 1;
        }
        case YMsgLeftDoubleClick:
        {
            ClearDrag();
            if (!inside)
                return 0;
            if (const int hit = HitPoint(editor, point); hit >= 0)
            {
                Owner.GetBand(hit).Enabled = !Owner.GetBand(hit).Enabled;
                Owner.CommitBand(hit, EqSubEnable, EqSubEnable);
                return 1;
            }
            if (const int handle = HitHandle(editor, point, false); handle >= 0)
            {
                Owner.GetBand(handle).q = EqDefaultQ;
                Owner.CommitBand(handle, EqSubQ, EqSubQ);
                return 1;
            }
            // A double-click on empty space moves the nearest disabled band there with default
            // settings and starts dragging it. The distance adds squared X and Y value
            // differences. When every band is enabled nothing happens.
            double x = 0, y = 0;
            ValueOf(editor, point, x, y);
            int nearest = -1;
            double best = 0;
            for (int i = 0; i < YEqualizerBase::BandCount; ++i)
            {
                const Band& b = Owner.GetBand(i);
                if (b.Enabled)
                    continue;
                const double distance = (b.Y - y) * (b.Y - y) + (b.X - x) * (b.X - x);
                if (nearest < 0 || distance < best)
                {
                    nearest = i;
                    best = distance;
                }
            }
            if (nearest < 0)
                return 0;
            Band fresh;
            fresh.X = x;
            fresh.Y = y;
            Owner.GetBand(nearest) = fresh;
            // The whole band is committed, because every field was replaced.
            Owner.CommitBand(nearest, 0, EqSubLast);
            StartPointDrag(nearest, point);
            return 1;
        }
        case YMsgMouseMove:
        {
            if (DraggedPoint >= 0)
            {
                Band& b = Owner.GetBand(DraggedPoint);
                if (ctrl)
                {
                    // With Ctrl, each pixel moves the point by 0.0005 of the range, relative to
                    // the last position; Y is inverted because pixels grow downwards.
                    b.X += (editor.XRange.Maximum - editor.XRange.Minimum) * (point.x - Last.x) * 0.0005;
                    b.Y += (editor.YRange.Maximum - editor.YRange.Minimum) * (Last.y - point.y) * 0.0005;
                }
                else
                {
                    double x = 0, y = 0;
                    ValueOf(editor, point, x, y);
                    // Shift keeps the frequency and Option keeps the gain.
                    if ((message.modifiers & YModShift) == 0)
                        b.X = x;
                    if ((message.modifiers & YModOption) == 0)
                        b.Y = y;
                }
                Owner.CommitBand(DraggedPoint, EqSubFrequency, EqSubGain);
                Last = point;
                return 1;
            }
            if (DraggedHandle >= 0)
            {
                Band& b = Owner.GetBand(DraggedHandle);
                // Moving a handle outward gives a negative delta and raises q: on the left handle,
                // 10 pixels further left add 0.05 (0.005 with Ctrl), clamped to 0..1.
                const int delta = GrabbedLeft ? point.x - Last.x : Last.x - point.x;
                b.q = std::clamp(b.q - delta * (ctrl ? 0.0005 : 0.005), 0.0, 1.0);
                Owner.CommitBand(DraggedHandle, EqSubQ, EqSubQ);
                Last = point;
                return 1;
            }
            Last = point;
            return 0;
        }
        case YMsgWheel:
        {
            if (!inside)
                return 0;
            const int hit = HitPoint(editor, point);
            // The wheel changes the width only over a point, not over a handle, and only for band
            // types that have a width.
            if (hit < 0 || !EqTypeHasQ(Owner.GetBand(hit).type))
                return 0;
            const int delta = message.wheel;
            // Whole notches of 120 count as steps and any smaller turn as one step in its
            // direction: 240 gives 2 steps, adding 0.05 to q, and 30 gives 1 step.
            const int steps = std::abs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
            Band& b = Owner.GetBand(hit);
            b.q = std::clamp(b.q + steps * (ctrl ? 0.0005 : 0.025), 0.0, 1.0);
            Owner.CommitBand(hit, EqSubQ, EqSubQ);
            return 1;
        }
        default: return 0;
    }
}

int YEqBandGraph::GetCursor(YGraphEditor& editor, const YSize& point, const YWindowMessage*)
{
    // During a drag, the cursor keeps the drag's kind even outside the area.
    if (DraggedPoint >= 0)
        return int(YStdCursor::Move);
    if (DraggedHandle >= 0)
        return int(YStdCursor::ArrowLR);
    if (!editor.GetGraphArea().Contains(point))
        return -1;
    if (HitPoint(editor, point) >= 0)
        return int(YStdCursor::Move);
    if (HitHandle(editor, point, false) >= 0)
        return int(YStdCursor::ArrowLR);
    return -1;
}

void YEqBandGraph::GenerateHelp(YXmlItem& help)
{
    static const char* const Items[] = {
        ("<control>Left mouse button</control> can be used to drag a <i>point</i> or <i>point width</i>. Hold "
         "<control>Ctrl</control> for more accuracy, <control>Shift</control> to keep the X coordinate (frequency) "
         "and <control>Alt</control> to keep the Y coordinate (gain)."),
        "<control>Left mouse button double-click</control> enables or disables the point.",
        ("<control>Mouse wheel</control> modifies a <i>point width</i>. Hold <control>Ctrl</control> for more "
         "accuracy."),
        "<control>Right mouse button</control> can be used to change filter type of a band.",
    };
    for (const char* text : Items)
        help.AddSubItem("controlitem")->SetValue(YTranslateMessage(text));
}

bool YEqBandGraph::StoreState(YXmlItem& element)
{
    for (int i = 0; i < YEqualizerBase::BandCount; ++i)
    {
        // One "point" child per band, in band order, each written by the band's Store.
        YXMLStoreContext context{true, element.AddSubItem("point")};
        Owner.GetBand(i).Store(context);
    }
    return true;
}

void YEqBandGraph::LoadState(YXmlItem& element)
{
    int band = 0;
    for (int c = 0; c < element.GetSubItemCount() && band < YEqualizerBase::BandCount; ++c)
    {
        YXmlItem* child = element.GetSubItemAt(c);
        // Names match without regard to case and other children are skipped; bands past the last
        // "point" keep their values, and points beyond the band count are ignored.
        if (!child->GetName().EqualsNoCase("point"))
            continue;
        Band loaded;
        YXMLStoreContext context{false, child};
        loaded.Store(context);
        Owner.GetBand(band) = loaded;
        // Each loaded band is committed in full.
        Owner.CommitBand(band, 0, EqSubLast);
        ++band;
    }
}
