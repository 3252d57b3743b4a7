/*
 * Keeps a direction as a unit pair behind a linked value that is either the editor's own pair or
 * bound to a caller's. The constructor, SetValue, LoadXML and LoadState normalise before storing,
 * and the mouse path divides by the length in the same way. Paint draws a circle with a line of
 * radius length along the pair. Left presses and drags set the pair from the mouse offset to the
 * centre, then post a change.
 */
#include "gui/dialogs/YVector2DEditor.h"

#include "foundation/core/YException.h"
#include "foundation/text/YStringScanner.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YPen.h"
#include "gui/controls/YStyle.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>

YVector2DEditor::YVector2DEditor(YControl* parent, const YString& name, const YLinkedValue<Pair>& value)
    : YControl(parent, name)
{
    // Binding comes first so the normalised pair is written back into the caller's storage; a
    // caller's pair that is not unit length is changed in place.
    Value.Bind(value);
    Value.Set(Normalise(Value.Get()));
    SetControlType(4);
    SetFlag(YFlagTabStop);
    SetLayoutRatio({0, 0});
    SetLayoutPlacement(static_cast<int>(YAlignment::CenterCenter));
    ActualiseStyleMetrics();
}

YVector2DEditor::Pair YVector2DEditor::Normalise(Pair pair)
{
    double sum = pair.x * pair.x + pair.y * pair.y;
    if (sum == 0)
        return pair;
    double length = std::sqrt(sum);
    return {pair.x / length, pair.y / length};
}

void YVector2DEditor::SetValue(const YLinkedValue<Pair>& value)
{
    YTreeLockGuard hold(this, true);
    if (!value.IsOwn())
    {
        Set = true;
        // Rebinding to the same storage is detected by comparing addresses and skipped, so no
        // repaint happens then.
        if (&value.Get() != &Value.Get())
        {
            Value.Bind(value);
            Value.Set(Normalise(Value.Get()));
            Invalidate();
        }
        return;
    }
    if (value.IsSet())
    {
        Set = true;
        Pair given = value.GetOwn();
        Pair bound = Value.Get();
        // A pair differing from the bound one by under 1e-20 in each component is ignored without
        // a repaint, though Set has already been marked.
        if (std::fabs(given.x - bound.x) < 1e-20 && std::fabs(given.y - bound.y) < 1e-20)
            return;
        Value.Set(Normalise(given));
        Invalidate();
        return;
    }
    // With no value given, an editor bound to a caller's pair falls back to its own pair, which
    // keeps the last value, normalised.
    if (!Value.IsOwn())
    {
        Value.BindOwn();
        Value.Set(Normalise(Value.Get()));
        Invalidate();
    }
}

void YVector2DEditor::LoadXML(YXmlItem& element)
{
    YControl::LoadXML(element);
    if (!element.FindAttribute("value"))
        return;
    YString text = element.GetAttributeWithDefault("value", YString());
    double x = 0, y = 0;
    try
    {
        YStringScanner comma("{0},{1}", text);
        comma >> x >> y;
        // When the comma form does not yield both numbers, the text is read again with ";" between
        // them; for example "0;1" gives (0, 1).
        if (comma.GetCount() != 2)
        {
            YStringScanner semicolon("{0};{1}", text);
            semicolon >> x >> y;
        }
    }
    catch (const YException&)
    {
        // A text that is no pair leaves what was read.
    }
    // A pair left at (0, 0), as by unreadable text, stays (0, 0) because Normalise returns it
    // untouched.
    SetValue(YLinkedValue<Pair>(Pair{x, y}));
}

void YVector2DEditor::GetContentSize(int& w, int& h)
{
    YStyle* style = GetStyle();
    w = style->ScaleX(64);
    h = style->ScaleY(64);
}

void YVector2DEditor::Paint(YDrawer& drawer)
{
    YRect rect = GetClientRect();
    int cx = (rect.x1 + rect.x2) / 2, cy = (rect.y1 + rect.y2) / 2;
    // The radius is half the smaller side in pixels, so the circle fits inside the client
    // rectangle.
    int r = std::min(rect.x2 + 1 - rect.x1, rect.y2 + 1 - rect.y1) / 2;
    YColor shape = GetColor(YStdColor::Shape);
    YColor faint = shape;
    // For a fully opaque shape colour, (255 + 1) * 120 / 256 gives an alpha of 120.
    faint.A = static_cast<uint8_t>(((shape.A + 1) * 120) / 256);
    drawer.FillCircle({cx, cy}, 3, faint, YColorOp::Alphablend);
    drawer.Circle({cx, cy}, r, faint, YColorOp::Alphablend);
    Pair value = Value.Get();
    YPen pen;
    pen.Color = shape;
    // The end point is truncated to whole pixels; y grows downwards, so (0, 1) points down.
    drawer.Line({cx, cy}, {cx + static_cast<int>(r * value.x), cy + static_cast<int>(r * value.y)}, pen);
}

void YVector2DEditor::GenerateHelp(YXmlItem& item)
{
    YTreeLockGuard hold(this, false);
    YControl::GenerateHelp(item);
    item.SetAttribute("controlname", YTranslateMessage("Vector editor"));
    item.SetAttribute("control", YTranslateMessage("Vector editor is a simple control used to specify a 2D vector."));
    item.AddSubItem("controlitem")
        ->SetValue(
            YTranslateMessage("<control>Click/drag using left mouse button</control> to set the vector direction."));
}

void YVector2DEditor::SetFromMouse(const YSize& point)
{
    YRect rect = GetClientRect();
    YRect inWindow = GetRectInWindow();
    // Mouse coordinates are in window space, so the control's window origin and then the client
    // centre are subtracted to get the offset from the drawn centre.
    double dx = point.x - inWindow.x1 - (rect.x1 + rect.x2) / 2;
    double dy = point.y - inWindow.y1 - (rect.y1 + rect.y2) / 2;
    double sum = dx * dx + dy * dy;
    if (sum != 0)
    {
        double length = std::sqrt(sum);
        dx /= length;
        dy /= length;
    }
    // A click exactly on the centre stores (0, 0).
    Value.Set({dx, dy});
    Set = true;
    Invalidate();
    PostOnChange();
}

bool YVector2DEditor::OnMessage(YWindowMessage& message)
{
    if (message.type != YMsgLeftDown && message.type != YMsgMouseMove)
        return YControl::OnMessage(message);
    YTreeLockGuard hold(this, true);
    Invalidate();
    // Moves change the value only while the left button is held; moves without it are still
    // consumed and repaint.
    bool pressed = message.type == YMsgLeftDown || (message.modifiers & YModLeftButton) != 0;
    if (pressed)
    {
        // Capturing on the press keeps moves arriving while the drag leaves the control.
        if (message.type == YMsgLeftDown)
            CaptureMouse();
        SetFromMouse({message.x, message.y});
    }
    return true;
}

bool YVector2DEditor::StoreState(YXmlItem& element)
{
    YControl::StoreState(element);
    Pair value = Value.Get();
    StoreDouble(element, "x", value.x);
    StoreDouble(element, "y", value.y);
    return true;
}

void YVector2DEditor::LoadState(YXmlItem& element)
{
    YControl::LoadState(element);
    Pair value = Value.Get();
    // A missing attribute keeps the current component, and the result goes through SetValue like
    // the XML value.
    if (element.FindAttribute("x"))
        value.x = element.GetAttributeWithDefault("x", YString()).ToDouble();
    if (element.FindAttribute("y"))
        value.y = element.GetAttributeWithDefault("y", YString()).ToDouble();
    SetValue(YLinkedValue<Pair>(value));
}
