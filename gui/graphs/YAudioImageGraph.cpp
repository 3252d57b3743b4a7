/*
 * Renders an audio buffer's waveform into a cached image the size of the graph area and blits that
 * image on each paint. SetBuffer chooses the image to use, either the graph's own or one a holder
 * lends, and frees it. The next Paint then finds a size mismatch and calls Render. Render, which
 * UpdateTransform also runs, maps the editor's time view to a frame range and its value view to a
 * value window, and paints the waveform under the editor's tree lock.
 */
#include "gui/graphs/YAudioImageGraph.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/graphs/YGraphEditor.h"

#include <algorithm>
#include <cmath>

YAudioImageGraph::YAudioImageGraph() = default;

// A holder whose Use points anywhere other than its own Bitmap gets drawn into directly. When Use
// is the Bitmap and Copy is set, the Bitmap is copied into the graph's own Image, which stays the
// current image.
void YAudioImageGraph::SetBuffer(const YAudioBuffer* buffer, ImageHolder* holder)
{
    Buffer = buffer;
    Current = &Image;
    OutsideImage = false;
    if (holder && holder->Use && holder->Use != &holder->Bitmap)
    {
        Current = holder->Use;
        OutsideImage = true;
    }
    else if (holder && holder->Use == &holder->Bitmap && holder->Copy)
    {
        Image.Assign(holder->Bitmap);
        OutsideImage = true;
    }
    // The next paint renders anew.
    Current->Free();
}

void YAudioImageGraph::UpdateTransform(YGraphEditor& editor)
{
    Render(editor);
}

void YAudioImageGraph::Render(YGraphEditor& editor)
{
    YTreeLockGuard hold(&editor, true);
    const YRect& area = editor.GetGraphArea();
    if (!Buffer || area.IsEmpty() || Buffer->GetLength() < 1)
    {
        Current->Free();
        return;
    }
    Current->SetSize(area.GetSize());
    Current->Fill(YColor(255, 255, 255, 0));
    YColor even = editor.GetColor(YStdColor::Red), odd = editor.GetColor(YStdColor::Blue);
    even.A = odd.A = 255;

    // The frames along the time axis, the value window along the other.
    const int n = Buffer->GetLength();
    const bool vertical = GetFlag(Vertical);
    const YGraphEditor::ViewWindow& time = vertical ? editor.YView : editor.XView;
    const YGraphEditor::ViewWindow& value = vertical ? editor.XView : editor.YView;
    // A view of 0.5 .. 1 over 1000 frames gives frames 500 .. 999, since 1000 is clamped to the
    // last frame.
    FirstFrame = std::clamp(int32_t(std::trunc(time.Start * n)), 0, n - 1);
    LastFrame = std::clamp(int32_t(std::trunc(time.End * n)), 0, n - 1);
    double low = value.Start, high = value.End;
    // With a linear scale, the 0 .. 1 view maps to a -1 .. 1 amplitude, so 0.25 .. 0.75 gives -0.5
    // .. 0.5.
    if (ValueScale == YWaveformTransform::Linear)
    {
        low = 2 * low - 1;
        high = 2 * high - 1;
    }
    Low = float(low);
    High = float(high);
    PaintAudioWaveform(*Buffer, *Current, vertical, FirstFrame, LastFrame, &odd, Low, High, &even, ValueScale);
    Current->SetModified(true);
}

void YAudioImageGraph::Paint(YGraphEditor& editor, YDrawer& drawer)
{
    if (!Buffer)
        return;
    const YRect& area = editor.GetGraphArea();
    // A freed or resized image no longer matches the area, so it is rendered again.
    if (Current->GetWidth() != area.GetWidth() || Current->GetHeight() != area.GetHeight())
        Render(editor);
    // Nothing is blitted while the image has no width.
    if (Current->GetWidth() > 0)
        drawer.StretchBlt(area, Current, {0, 0, Current->GetWidth() - 1, Current->GetHeight() - 1}, Alpha,
                          YColorOp::Alphablend);
}
