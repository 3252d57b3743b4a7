/*
 * Runs an ABCD morph, in which one handle blends every parameter of the plug-in between four
 * stored presets. YReadABCDCorners collects each parameter's four corner values once. It reads the
 * live plug-in for the active corner and a lazily made scratch plug-in for the others. YABCDEditor
 * keeps those corners, the opening values and the handle position. YABCDPad turns mouse drags into
 * MoveHandle calls, and each call re-blends and sets every parameter that changed inside one edit
 * gesture. YABCDMorph::Run shows the window without a modal loop. On Cancel it restores the
 * opening values, and on Ok with A-D active it asks whether the morph should move to preset E.
 */
#include "editor/abcd/YABCDMorph.h"

#include "core/YQuorvaneAudioEffectPlugin.h"
#include "foundation/core/YException.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YPen.h"
#include "graphics/fonts/YFont.h"
#include "gui/controls/YEditGesture.h"
#include "gui/controls/YWindowMessage.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YSelector.h"
#include "gui/standard/YOkCancelButtonBar.h"
#include "plugin/interface/YAudioEffectPluginHost.h"
#include "streams/xml/YXMLStoreContext.h"

#include <algorithm>
#include <cmath>

namespace
{

// Radius of the round handle; it equals half of ABCDCornerSize, so the circle fits the handle's
// 16-pixel square exactly.
constexpr int ABCDHandleRadius = 8;
constexpr int ABCDCornerSize = 16;

// A slot is treated as never stored when its XML item has neither attributes nor sub-items.
bool IsEmptySlot(const YXmlItem& element)
{
    return element.GetAttributeCount() == 0 && element.GetSubItemCount() == 0;
}

// A plug-in of the live one's kind, made only to read stored settings into.
std::unique_ptr<YQuorvaneAudioEffectPlugin> MakeScratchPlugin(YQuorvaneAudioEffectPlugin& live)
{
    // Both checks throw before any work is done, so the editor window is never created when the
    // presets cannot be read.
    YAudioEffectPluginHost* host = live.GetEffectHost();
    if (host == nullptr || host->GetInterfaceFunction() == nullptr)
        throw YException("The active presets cannot be read for morphing.");
    auto scratch = std::make_unique<YQuorvaneAudioEffectPlugin>();
    int width = 0, height = 0;
    live.GetDefaultEditorSize(width, height);
    // A scratch plug-in with a different parameter count is rejected, because YReadABCDCorners
    // indexes its values with the live plug-in's indices.
    if (!scratch->Initialize(live.GetName(), live.GetEditorName(), live.PresetsName, live.GetVendorName(),
                             host->GetInterfaceFunction(), YVector2DT<int>(width, height)) ||
        scratch->GetParameterCount() != live.GetParameterCount())
        throw YException("The active presets cannot be read for morphing.");
    return scratch;
}

double ClampUnit(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

// Writes a whole vector back inside one edit gesture and skips values already equal within 1e-12,
// so unchanged parameters send no automation.
void RestoreValues(YQuorvaneAudioEffectPlugin& plugin, const std::vector<double>& values)
{
    const YAudioPlugin::EditGestureScope gesture(plugin);
    for (size_t j = 0; j < values.size(); ++j)
    {
        const int index = int(j);
        if (std::fabs(values[j] - plugin.GetParameter(index)) <= 1e-12)
            continue;
        plugin.SetParameter(index, false, values[j]);
        // The automation carries the value read back from the plug-in after setting it, not the
        // requested one.
        plugin.SendAutomation(index, plugin.GetParameter(index));
    }
}

} // namespace

// Index 0-3 of each YABCDCorner is A-D, and the outer vector has one entry per parameter, in
// parameter order.
std::vector<YABCDCorner> YReadABCDCorners(YQuorvaneAudioEffectPlugin& plugin)
{
    // A negative parameter count is treated as zero, which gives an empty result with no loop
    // work.
    const int count = std::max(0, plugin.GetParameterCount());
    std::vector<YABCDCorner> corners(size_t(count), YABCDCorner{0.0, 0.0, 0.0, 0.0});
    // Made at most once, and only when a corner other than the active slot is read; when E-H is
    // active, all four corners come from it.
    std::unique_ptr<YQuorvaneAudioEffectPlugin> scratch;
    for (int corner = 0; corner < 4; ++corner)
    {
        YAudioPlugin* source = &plugin;
        if (corner != plugin.GetActiveSlot())
        {
            if (!scratch)
                scratch = MakeScratchPlugin(plugin);
            // An empty slot falls back to the item at index SlotCount, so a never-saved corner
            // still yields values.
            const YXmlItem& stored = IsEmptySlot(plugin.GetSlot(corner))
                                         ? plugin.GetSlot(YQuorvaneAudioEffectPlugin::SlotCount)
                                         : plugin.GetSlot(corner);
            // The load reads from a copy of the stored item rather than from the plug-in's own
            // slot item.
            YXmlItem copy;
            copy.Assign(stored);
            YXMLStoreContext load{false, &copy};
            scratch->StoreSettings(load);
            source = scratch.get();
        }
        // For example, with active slot 1, corners[j][1] is the live value of parameter j, while
        // [0], [2] and [3] come from the scratch plug-in.
        for (int j = 0; j < count; ++j)
            corners[size_t(j)][size_t(corner)] = source->GetParameter(j);
    }
    return corners;
}

// ---- The window ----

YABCDEditor::YABCDEditor(YControl* parent, YQuorvaneAudioEffectPlugin& plugin)
    : YControl(nullptr, "ABCDEditor"), Plugin(plugin)
{
    // The handle starts in the active preset's corner, in the centre for E to H.
    switch (plugin.GetActiveSlot())
    {
        // Each position matches Blend: (0,0) gives corner[0], (1,0) gives corner[1], (0,1) gives
        // corner[2] and (1,1) gives corner[3].
        case 0: X = 0.0, Y = 0.0; break;
        case 1: X = 1.0, Y = 0.0; break;
        case 2: X = 0.0, Y = 1.0; break;
        case 3: X = 1.0, Y = 1.0; break;
        default: X = Y = 0.5; break;
    }
    // This may throw, and it does so before CreateWindow, so a failed read leaves no window
    // behind.
    Corners = YReadABCDCorners(plugin);
    // Opening holds one value per corner record, and it is what Restore and the Ok answer write
    // back.
    Opening.resize(Corners.size());
    for (size_t j = 0; j < Opening.size(); ++j)
        Opening[j] = plugin.GetParameter(int(j));

    // The window is created only after all the data is read; the pad then becomes its client
    // beside the Ok/Cancel bar.
    CreateWindow(parent, YTranslateMessage("ABCD morphing"), 1, {0, 0}, {MinimalPadSize, MinimalPadSize}, false);
    SetFlag(YFlagSaveSubControlState, false);
    YOkCancelButtonBar bar;
    CreateOkCancelButtonBar(bar, this, true);
    Ok = bar.Ok;
    Cancel = bar.Cancel;
    Pad = new YABCDPad(this, "Pad");
    SetClientControl(Pad);
}

YABCDEditor::~YABCDEditor() = default;

// Bilinear: left edge A/C and right edge B/D are mixed by y, then the two are mixed by x; with
// corner {0,1,0,1}, x=0.5 and y=0.3, the result is 0.5*0 + 0.5*(0.7+0.3) = 0.5.
double YABCDEditor::Blend(const YABCDCorner& corner, double x, double y)
{
    return (1.0 - x) * (corner[0] * (1.0 - y) + corner[2] * y) + x * (corner[1] * (1.0 - y) + corner[3] * y);
}

void YABCDEditor::MoveHandle(double x, double y)
{
    // Clamping keeps every blend a convex mix of the four corner values, so results stay within
    // their range.
    X = ClampUnit(x);
    Y = ClampUnit(y);
    if (Pad != nullptr)
        Pad->Invalidate();
    // The pad is repainted before the parameters change, but both happen on each move, including a
    // single click.
    ApplyMorph();
}

void YABCDEditor::ApplyMorph()
{
    // The values of one move are one edit.
    const YAudioPlugin::EditGestureScope gesture(Plugin);
    for (size_t j = 0; j < Corners.size(); ++j)
    {
        const int index = int(j);
        const double value = Blend(Corners[j], X, Y);
        // For example, a parameter at 0.500004 with a blend of 0.5 differs by less than 0.00001
        // and is left untouched.
        if (std::fabs(value - Plugin.GetParameter(index)) <= ApplyThreshold)
            continue;
        Plugin.SetParameter(index, false, value);
        Plugin.SendAutomation(index, Plugin.GetParameter(index));
    }
}

void YABCDEditor::Restore()
{
    // Uses the 1e-12 tolerance rather than ApplyThreshold, so values the morph left within the
    // threshold are still put back exactly.
    RestoreValues(Plugin, Opening);
}

// ---- The pad ----

YABCDPad::YABCDPad(YABCDEditor* editor, const YString& name) : YControl(editor, name), Editor(*editor)
{
    // The pad never shrinks below 300 by 300, and the editor's window is created at that size.
    SetMinimalClientSize({YABCDEditor::MinimalPadSize, YABCDEditor::MinimalPadSize});
}

void YABCDPad::GetContentSize(int& w, int& h)
{
    w = YABCDEditor::MinimalPadSize;
    h = YABCDEditor::MinimalPadSize;
}

YRect YABCDPad::GetHandleRect()
{
    const YRect r = GetClientRect();
    // Travel is the client size minus 15. For a 300-pixel pad, w is 285, so at X=0.5 the handle's
    // left edge is r.x1+142 and its centre is r.x1+150.
    const int w = r.x2 - r.x1 - 15, h = r.y2 - r.y1 - 15;
    const int x = r.x1 + int(w * Editor.GetX()), y = r.y1 + int(h * Editor.GetY());
    return {x, y, x + ABCDCornerSize, y + ABCDCornerSize};
}

YSize YABCDPad::GetHandleCentre()
{
    const YRect handle = GetHandleRect();
    return {handle.x1 + ABCDHandleRadius, handle.y1 + ABCDHandleRadius};
}

void YABCDPad::Paint(YDrawer& drawer)
{
    const YRect r = GetClientRect();
    const int cx = (r.x1 + r.x2) / 2, cy = (r.y1 + r.y2) / 2;
    const YColor blue = GetColor(YStdColor::Blue);
    YPen pen;
    pen.Color = blue;
    // This scales alpha by 80/256, so an opaque blue (A=255) draws the guide lines at alpha 80.
    pen.Color.A = uint8_t(((blue.A + 1) * 80) / 256);
    drawer.Line({r.x1, r.y1}, {r.x2, r.y2}, pen);
    drawer.Line({r.x1, r.y2}, {r.x2, r.y1}, pen);
    drawer.Line({cx, r.y1}, {cx, r.y2}, pen);
    drawer.Line({r.x1, cy}, {r.x2, cy}, pen);
    // A dot of radius 3 marks the pad's centre, where both X and Y are 0.5.
    drawer.FillCircle({cx, cy}, 3, blue, YColorOp::Alphablend);

    YFont* font = drawer.GetStdFont(YStdFont(-1));
    // The four 16-pixel corner squares are in the order A top left, B top right, C bottom left, D
    // bottom right, matching Blend's indices.
    const YRect corners[4] = {{r.x1, r.y1, r.x1 + ABCDCornerSize, r.y1 + ABCDCornerSize},
                              {r.x2 - ABCDCornerSize, r.y1, r.x2, r.y1 + ABCDCornerSize},
                              {r.x1, r.y2 - ABCDCornerSize, r.x1 + ABCDCornerSize, r.y2},
                              {r.x2 - ABCDCornerSize, r.y2 - ABCDCornerSize, r.x2, r.y2}};
    const char* const letters[4] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i)
    {
        drawer.FillRectangle(corners[i], blue, YColorOp::Alphablend);
        if (font != nullptr)
            drawer.AlignedTextOut(font, corners[i], letters[i], 9, YColor(0, 0, 0, 255), YColorOp::Alphablend);
    }

    const YColor shape = GetColor(YStdColor::Shape);
    YColor faint = shape;
    // For an opaque shape colour this gives (255*60+60)/256 = 60, a faint fill under the outlined
    // handle.
    faint.A = uint8_t((shape.A * 60 + 60) / 256);
    const YSize centre = GetHandleCentre();
    drawer.FillCircle({centre.x, centre.y}, ABCDHandleRadius, faint, YColorOp::Alphablend);
    drawer.Circle({centre.x, centre.y}, ABCDHandleRadius, shape, YColorOp::Alphablend);
    drawer.FillCircle({centre.x, centre.y}, 2, shape, YColorOp::Alphablend);
}

YABCDPad::~YABCDPad()
{
    // Ends any gesture still open, so a pad destroyed mid-drag does not leave the plug-in's edit
    // gesture running.
    YEditGesture::End(this);
}

void YABCDPad::OnOwnMouse(const YWindowMessage& message, bool done)
{
    // Begin comes on the press and End only after release or leave once dragging has stopped, so a
    // whole drag counts as one gesture.
    if (message.type == YMsgLeftDown && !done)
        YEditGesture::Begin(this);
    else if ((message.type == YMsgLeftUp || message.type == YMsgMouseLeave) && done && !Dragging)
        YEditGesture::End(this);
}

void YABCDPad::OnHidden()
{
    // Hiding also closes the gesture, because no left-up may arrive afterwards.
    YEditGesture::End(this);
    YControl::OnHidden();
}

bool YABCDPad::OnMessage(YWindowMessage& message)
{
    const YRect r = GetClientRect();
    const YRect inWindow = GetRectInWindow();
    // px and py are the pointer in pad coordinates; mx and my measure it from the handle centre's
    // position at X=0 and Y=0, which is 8 pixels in.
    const int px = message.x - inWindow.x1, py = message.y - inWindow.y1;
    const int w = r.x2 - r.x1 - 15, h = r.y2 - r.y1 - 15;
    const int mx = px - (r.x1 + 8), my = py - (r.y1 + 8);
    switch (message.type)
    {
        case YMsgLeftDown:
        {
            // Presses outside the client area, or on a pad too small to have travel, fall through
            // to YControl.
            if (!r.Contains({px, py}) || w <= 0 || h <= 0)
                break;
            // A press off the handle first jumps the handle there, so the pressed point becomes
            // the handle's centre.
            if (!GetHandleRect().Contains({px, py}))
                Editor.MoveHandle(double(mx) / w, double(my) / h);
            // Grab is the press's offset from the handle centre; a press 3 pixels right of it
            // gives Grab.x = 3, so later moves keep that offset instead of jumping.
            Grab = {mx - int(w * Editor.GetX()), my - int(h * Editor.GetY())};
            Dragging = true;
            // Capture keeps move and up messages coming while the pointer is outside the pad.
            CaptureMouse();
            return true;
        }
        case YMsgMouseMove:
            if (!Dragging || w <= 0 || h <= 0)
                break;
            Editor.MoveHandle(double(mx - Grab.x) / w, double(my - Grab.y) / h);
            return true;
        case YMsgLeftUp:
            if (Dragging)
                ReleaseMouse();
            // It is cleared even without a drag, and the up message is always consumed.
            Dragging = false;
            return true;
        default: break;
    }
    return YControl::OnMessage(message);
}

YStdCursor YABCDPad::GetCursor(const YSize& point)
{
    if (Dragging)
        return YStdCursor::Hollow;
    const YRect inWindow = GetRectInWindow();
    // The point is shifted from window coordinates to pad coordinates before hitting the handle's
    // rectangle.
    if (GetHandleRect().Contains({point.x - inWindow.x1, point.y - inWindow.y1}))
        return YStdCursor::Move;
    return YControl::GetCursor(point);
}

// ---- The command ----

namespace
{

// Ok with A-D active: offers to move the morph to E, so that the active corner keeps its sound.
void AskToKeepCorner(YQuorvaneAudioEffectPlugin& plugin, YControl* editor, int active,
                     std::shared_ptr<YXmlItem> morphed, std::vector<double> opening, YSelector* presets,
                     std::shared_ptr<YShownDialogs::TargetWatch> selector)
{
    YString question =
        YTranslateMessage("Preset {0} is currently selected, which means that the changes you have made using ABCD "
                          "morphing will replace it. ABCD morphing uses presets A,B,C and D, so next time you use it "
                          "you would be morphing different presets, because you are going to change one of them."
                          "<p><p><b>Would you like to select preset E, so that the ABCD settings will be preseved?");
    // The active index picks the letter, so active 2 shows "C".
    question.ReplaceNoCase("{0}", YString("ABCD").Mid(active, 1));
    AskRichYesNoDialog(question, editor, true, YString(),
                       [&plugin, morphed, opening, presets, selector](bool yes)
                       {
                           // Declining leaves the morphed values in the active corner as they are.
                           if (!yes)
                               return;
                           // The morphed sound moves to E; the active slot keeps the settings it had
                           // before the morph.
                           RestoreValues(plugin, opening);
                           // Slot 4 is E; the opening values are written back before the switch
                           // and the morphed XML is loaded only after it.
                           plugin.PendingIndex = 4;
                           plugin.PerformChangeAHPreset();
                           YXMLStoreContext load{false, morphed.get()};
                           plugin.StoreSettings(load);
                           plugin.SendAllAutomation();
                           // The selector is rebound only if it still exists, as the TargetWatch
                           // reports.
                           if (presets != nullptr && !selector->IsGone())
                               presets->BindSelected(YLinkedValue<int32_t>(&plugin.PendingIndex), false);
                       });
}

} // namespace

void YABCDMorph::Run(YQuorvaneAudioEffectPlugin& plugin, YControl* editor, YSelector* presets)
{
    // Shown without a modal loop (a host's loop goes on); the answer comes with its close and
    // runs only while the editor's window, and the preset selector it points, are there.
    auto window = std::make_unique<YABCDEditor>(editor, plugin);
    // This raw pointer is used by the callback after ownership moves into Show.
    YABCDEditor* shown = window.get();
    auto selector = std::make_shared<YShownDialogs::TargetWatch>(presets);
    YShownDialogs::Show(std::move(window), editor,
                        [&plugin, editor, shown, presets, selector](int result)
                        {
                            // Any result other than Ok, such as Cancel or closing the window, puts
                            // the opening values back.
                            if (result != int(YModalValue::Ok))
                            {
                                shown->Restore();
                                return;
                            }
                            const int active = plugin.GetActiveSlot();
                            // With E-H active, the morph stays in that slot with no question
                            // asked.
                            if (active > 3)
                                return;
                            // The morphed sound and the values to go back to outlive the window.
                            auto morphed = std::make_shared<YXmlItem>("settings");
                            // Here the context's true flag saves the current (morphed) settings
                            // into the new XML item, while the loads above pass false.
                            YXMLStoreContext store{true, morphed.get()};
                            plugin.StoreSettings(store);
                            std::vector<double> opening = shown->GetOpeningValues();
                            AskToKeepCorner(plugin, editor, active, std::move(morphed), std::move(opening), presets,
                                            selector);
                        });
}
