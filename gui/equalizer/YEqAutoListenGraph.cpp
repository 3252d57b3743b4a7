/*
 * Turns a press or drag point on the graph editor into a listening frequency and width, hands both
 * to the owner's equalizer and recomputes its coefficients. The Listening flag ties left-down,
 * mouse-move and left-up together. Paint shows the frequency and note while it is set.
 */
#include "gui/equalizer/YEqAutoListenGraph.h"

#include "foundation/text/YUnitTexts.h"
#include "gui/equalizer/YEqualizerEditor.h"
#include "gui/graphs/YGraphEditor.h"

#include <algorithm>
#include <cmath>

YEqAutoListenGraph::YEqAutoListenGraph(YEqualizerEditor& owner) : Owner(owner) {}

void YEqAutoListenGraph::ListenAt(YGraphEditor& editor, const YSize& point)
{
    Listening = true;
    const YRect& area = editor.GetGraphArea();
    const int width = area.x2 - area.x1, height = area.y2 - area.y1;
    // The horizontal position becomes a place in the visible X view, capped at 1; an area of zero
    // width uses the view start.
    const double u = std::min(editor.XView.Start + (editor.XView.End - editor.XView.Start) *
                                                       (width != 0 ? double(point.x - area.x1) / width : 0),
                              1.0);
    // This spans three decades above MinimumX: u = 0 gives 10^MinimumX Hz and u = 1 gives
    // 10^(MinimumX + 3) Hz; any point left of the range gives 20 Hz.
    Frequency = u < 0 ? 20 : std::pow(10.0, YEqualizerBase::MinimumX + 3 * u);
    const double v = editor.YView.Start +
                     (editor.YView.End - editor.YView.Start) * (height != 0 ? double(area.y2 - point.y) / height : 0);
    // The width is measured up from the bottom edge of the area and clamped to 0..1.
    Width = std::clamp(v, 0.0, 1.0);
    if (YEqualizerProcessor* equalizer = Owner.GetEqualizer())
    {
        equalizer->SetListenAtPoint(true, Frequency, Width);
        equalizer->UpdateCoefficients();
    }
    editor.Invalidate();
}

int YEqAutoListenGraph::OnMessage(YGraphEditor& editor, YWindowMessage& message)
{
    const YRect rect = editor.GetRectInWindow();
    const YSize point{message.x - rect.x1, message.y - rect.y1};
    switch (message.type)
    {
        case YMsgLeftDown:
        {
            YEqualizerProcessor* equalizer = Owner.GetEqualizer();
            // The press is passed on (0) when there is no equalizer, when it falls outside the
            // graph area, or when neither auto-listen nor Shift is on.
            if (equalizer == nullptr || !editor.GetGraphArea().Contains(point) ||
                !(equalizer->AutoListenEnabled || (message.modifiers & YModShift) != 0))
                return 0;
            ListenAt(editor, point);
            return 1;
        }
        case YMsgMouseMove:
            // Once listening has started, moves follow the mouse whether or not the button is
            // still reported down.
            if (!Listening)
                return 0;
            ListenAt(editor, point);
            return 1;
        case YMsgLeftUp:
            if (!Listening)
                return 0;
            Listening = false;
            if (YEqualizerProcessor* equalizer = Owner.GetEqualizer())
            {
                // The last frequency and width go along with the flag turned off.
                equalizer->SetListenAtPoint(false, Frequency, Width);
                equalizer->UpdateCoefficients();
            }
            editor.SetStatusText(YString(), YColor(255, 255, 255, 0));
            editor.Invalidate();
            return 1;
        default: return 0;
    }
}

void YEqAutoListenGraph::Paint(YGraphEditor& editor, YDrawer&)
{
    if (!Listening)
        return;
    YString text = FormatFrequency(Frequency);
    text.AppendNewLine();
    text += FormatNoteFromFrequency(Frequency);
    // The readout is set again on every paint while listening; the drawer is not used.
    editor.SetStatusText(text, YColor(255, 255, 255, 0));
}
