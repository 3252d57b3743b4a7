/*
 * The colour editor keeps seven integer components (red, green, blue, alpha, then hue, saturation,
 * value), and its trackers are linked to them. SetColor is the one path that turns every source
 * (swatch, tracker, field, hex text, clipboard, preset, XML) into those components, the hex text
 * and, when asked, the field. The field control renders a 256×256 plane and a 256-high strip from
 * its own hue, saturation and value; the strip mode chooses which component the strip varies.
 * Dragging in the field changes its components and posts a change that OnFieldChange turns back
 * into a colour. A grey leaves the hue unchanged and black also leaves the saturation unchanged,
 * both here and in the field.
 */
#include "gui/dialogs/YColorEditor.h"

#include "foundation/core/YException.h"
#include "graphics/content/YContent.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YPen.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindows.h"
#include "gui/dialogs/YColorButton.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutOccupyBorder.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKnob.h"
#include "gui/values/YValueNumber.h"
#include "gui/presets/YPresetCaptionButtons.h"
#include "presets/YClipboardStore.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>

namespace
{

const char* const ColorClipboardFormat = "QuorvaneColor";
const char* const ColorComponentNames[7] = {"Red", "Green", "Blue", "Alpha", "Hue", "Saturation", "Value"};

YColor ColorFromHSV(int hue, int saturation, int value, uint8_t alpha = 255)
{
    // Only the alpha given here survives; SetHSV replaces the colour channels.
    YColor color(255, 255, 255, alpha);
    color.SetHSV(static_cast<uint8_t>(hue), static_cast<uint8_t>(saturation), static_cast<uint8_t>(value));
    return color;
}

} // namespace

// ---- The field ----

YColorEditorField::YColorEditorField(YControl* parent, const YString& name)
    : YControl(parent, name), Field(YVector2DT<int>{256, 256}), Strip(YVector2DT<int>{24, 256})
{
    SetFlag(YFlagTabStop, false);
    SetLayoutRatio({0, 0});
    RenderField();
    RenderStrip();
}

YColor YColorEditorField::GetColor() const
{
    YTreeLockGuard hold(this, false);
    return ColorFromHSV(Hue, Saturation, Value);
}

void YColorEditorField::SetColor(const YColor& color)
{
    {
        YTreeLockGuard hold(this, true);
        uint8_t h = 0, s = 0, v = 0;
        color.GetHSV(h, s, v);
        // Value always follows the colour. At value 0 the previous hue and saturation stay, and at
        // saturation 0 only the hue stays; for example, setting (128,128,128) keeps the hue and
        // sets the saturation to 0.
        Value = v;
        if (v != 0)
        {
            Saturation = s;
            if (s != 0)
                Hue = h;
        }
        // Each image depends on the components the other one shows, so both are rendered again.
        RenderField();
        RenderStrip();
    }
    Invalidate();
}

// Stores the values without rendering or repainting; YColorEditor::SetColor calls this before
// SetColor, so greys and black keep the editor's hue and saturation.
void YColorEditorField::SetComponents(uint8_t hue, uint8_t saturation, uint8_t value)
{
    Hue = hue;
    Saturation = saturation;
    Value = value;
}

void YColorEditorField::SetStripMode(int mode)
{
    // Mode 0 puts hue on the strip, 1 saturation and 2 value; any other number is clamped into
    // that range.
    StripMode = std::clamp(mode, 0, 2);
    RenderField();
    RenderStrip();
    Invalidate();
}

void YColorEditorField::RenderStrip()
{
    for (int i = 0; i < 256; i++)
    {
        // Row 255-i holds strip level i, so the top row is 255; in mode 0 the hues are drawn at
        // full saturation and full value, whatever the current colour is.
        YColor color = StripMode == 0   ? ColorFromHSV(i, 255, 255)
                       : StripMode == 1 ? ColorFromHSV(Hue, i, Value)
                                        : ColorFromHSV(Hue, Saturation, i);
        std::fill_n(Strip.GetRow(255 - i), 24, color);
    }
    Strip.SetModified(true);
}

void YColorEditorField::RenderField()
{
    for (int j = 0; j < 256; j++)
    {
        // Field rows also run bottom-up: pixel row 255-j holds level j.
        YColor* row = Field.GetRow(255 - j);
        for (int x = 0; x < 256; x++)
            row[x] = StripMode == 0   ? ColorFromHSV(Hue, x, j)
                     : StripMode == 1 ? ColorFromHSV(x, Saturation, j)
                                      : ColorFromHSV(x, j, Value);
    }
    Field.SetModified(true);
}

void YColorEditorField::GetContentSize(int& w, int& h)
{
    // 312 covers the 256-pixel field, the gap, the strip from 272 to 295 and the marker lines that
    // reach 304.
    w = 312;
    h = 256;
}

void YColorEditorField::Paint(YDrawer& drawer)
{
    YRect rect = GetClientRect();
    int ox = rect.x1, oy = rect.y1;
    drawer.BitBlt({ox, oy, ox + 255, oy + 255}, &Field, {0, 0}, 255, YColorOp::Copy);
    // The circle sits at the current colour's position on the same axes RenderField uses.
    int x = StripMode == 0 ? Saturation : Hue;
    int c = StripMode == 2 ? Saturation : Value;
    YColor under = Field.GetPixel(x, 255 - c);
    // Integer luminance with weights in 1/65536 units against half of full scale; for pure green,
    // 255*38469 = 9809595 is at least 8388608, so the marker is drawn black.
    bool light = under.R * 19595 + under.G * 38469 + under.B * 7471 >= 128 * 65536;
    drawer.Circle({ox + x, oy + 255 - c}, 4, light ? YColor(0, 0, 0, 255) : YColor(255, 255, 255, 255),
                  YColorOp::Alphablend);
    drawer.BitBlt({ox + 272, oy, ox + 295, oy + 255}, &Strip, {0, 0}, 255, YColorOp::Copy);
    // The strip marker is a short line on each side of the strip, at the level of the strip
    // component.
    int k = StripMode == 0 ? Hue : StripMode == 1 ? Saturation : Value;
    YPen pen;
    pen.Color = drawer.GetStdColor(YStdColor::Shape);
    drawer.Line({ox + 264, oy + 255 - k}, {ox + 271, oy + 255 - k}, pen);
    drawer.Line({ox + 296, oy + 255 - k}, {ox + 304, oy + 255 - k}, pen);
}

bool YColorEditorField::OnMessage(YWindowMessage& message)
{
    if (message.type != YMsgLeftDown && message.type != YMsgMouseMove)
        return YControl::OnMessage(message);
    // A move counts only while the left button is held; other moves are consumed without effect.
    bool pressed = message.type == YMsgLeftDown || (message.modifiers & YModLeftButton) != 0;
    if (!pressed)
        return true;
    // The mouse is captured on press, so the drag keeps arriving outside the control.
    if (message.type == YMsgLeftDown)
        CaptureMouse();
    {
        YTreeLockGuard hold(this, true);
        YRect rect = GetRectInWindow();
        YRect client = GetClientRect();
        int dx = message.x - rect.x1 - client.x1;
        int dy = message.y - rect.y1 - client.y1;
        // The vertical position is inverted and clamped: dy 0 gives 255 and dy 300 gives 0.
        auto a = static_cast<uint8_t>(std::clamp(255 - dy, 0, 255));
        // x beyond 263 counts as the strip. Changing the strip component re-renders the field, and
        // changing the plane's components re-renders the strip.
        if (dx > 263)
        {
            (StripMode == 2 ? Value : StripMode == 1 ? Saturation : Hue) = a;
            RenderField();
        }
        else
        {
            auto b = static_cast<uint8_t>(std::clamp(dx, 0, 255));
            if (StripMode == 2)
                Hue = b, Saturation = a;
            else if (StripMode == 1)
                Hue = b, Value = a;
            else
                Saturation = b, Value = a;
            RenderStrip();
        }
    }
    Invalidate();
    // The posted change is handled by YColorEditor::OnFieldChange.
    PostOnChange();
    return true;
}

// ---- The editor ----

YColorEditor::YColorEditor(YControl* parent, const YString& name, const YLinkedValue<YColor>& color)
    : YPanel(parent, name), Presets(std::make_unique<YPresetManagerT<YColorPresetBase>>())
{
    EditedColor.Bind(color);
    // Only an owning link without a value gets opaque white.
    if (EditedColor.IsOwn() && !color.IsSet())
        EditedColor.Set(YColor(255, 255, 255, 255));
    SetFlag(YFlagTabStop, false);
    SetFlag(YFlagSaveSubControlState, false);
    SetCaptionFlags(static_cast<uint8_t>(GetCaptionFlags() & ~8));

    // Step 2: copy and paste in the caption.
    YContent copyIcon, pasteIcon;
    copyIcon.Edit().SetStdIcon(YStdIcon::ClipboardCopy);
    pasteIcon.Edit().SetStdIcon(YStdIcon::ClipboardPaste);
    auto* copy = new YCaptionButton("copy", copyIcon, YTranslateMessage("Copies the colour to the clipboard."));
    copy->OnClick.AddHandler(this, &YColorEditor::OnCopyClick);
    AddCaptionButton(copy);
    auto* paste = new YCaptionButton("paste", pasteIcon, YTranslateMessage("Pastes a colour from the clipboard."));
    paste->OnClick.AddHandler(this, &YColorEditor::OnPasteClick);
    AddCaptionButton(paste);

    // Step 3: the colour presets and their buttons.
    Presets->Attach(this, PresetManagerName, this);
    YPresetButtons::AddPresetButtons(*Presets, this, 1);

    // Step 4: the grey row.
    auto* greys = new YLayoutTop(this);
    for (int j = 0; j <= 8; j++)
    {
        // Nine greys from 0 to 255; for example, j=4 gives 127.
        auto g = static_cast<uint8_t>(j * 255 / 8);
        greys->AddControl(MakeSwatch(YColor(g, g, g, 255)));
    }

    // Step 5: the palette, four values of saturated and half-saturated hues.
    auto* palette = new YLayoutGrid(this, 21, 4);
    for (int m = 4; m >= 1; m--)
    {
        for (int half = 0; half < 2; half++)
        {
            if (half == 1)
                palette->AddControl(new YSpacer(this, "s", {20, 1}));
            for (int j = 0; j < 10; j++)
                palette->AddControl(MakeSwatch(ColorFromHSV(j * 255 / 10, half == 0 ? 255 : 127, m * 255 / 4)));
        }
    }
    new YLayoutOccupyBorder(this, 0, 10, 0, 0);

    // Step 7: the field.
    FieldControl = new YColorEditorField(this, "field");
    FieldControl->OnChange.AddHandler(this, &YColorEditor::OnFieldChange);
    (new YLayoutLeft(this))->AddControl(FieldControl);

    // Step 8: the components and the hexadecimal text.
    new YLayoutGrid(this, 2, 8);
    for (int i = 0; i < 7; i++)
    {
        YString component = ColorComponentNames[i];
        YContent caption("", 24);
        caption.Edit().SetText(YTranslateMessage(component));
        YControl* label;
        // Red, green, blue and alpha get plain labels; hue, saturation and value get radio boxes
        // linked to ModeChecks, which choose the field's strip mode.
        if (i < 4)
        {
            auto* made = new YLabel(this, component + "label", caption);
            made->SetLayoutPlacement(1);
            made->SetLayoutRatio({0, 0});
            label = made;
        }
        else
        {
            auto* box = new YCheckBox(this, component + "label", caption, YLinkedValue<uint8_t>(&ModeChecks[i - 4]));
            box->SetRadioButton(true);
            box->SetLayoutRatio({0, 100});
            box->OnChange.AddHandler(this, &YColorEditor::OnModeChange);
            ModeBoxes[i - 4] = box;
            label = box;
        }
        // Each tracker edits Components[i] directly within 0..255, and its handler rebuilds the
        // colour either from the RGBA or from the HSV components.
        auto* value = new YByteValue(YLinkedValue<int>(&Components[i]), 0, 255);
        auto* tracker = new YTracker(this, component, value, true);
        tracker->SetMinimalClientSize({64, 0});
        tracker->SetFlag(YFlagUseParentHelp);
        if (i < 4)
            tracker->OnChange.AddHandler(this, &YColorEditor::OnRGBAChange);
        else
            tracker->OnChange.AddHandler(this, &YColorEditor::OnHSVChange);
        Trackers[i] = tracker;
        GetLayouts().back()->AddControl(label);
        GetLayouts().back()->AddControl(tracker);
    }
    // The radio boxes start from the field's current strip mode.
    for (int i = 0; i < 3; i++)
        ModeChecks[i] = i == FieldControl->GetStripMode() ? YCheckOn : YCheckOff;
    Hex = new YEdit(this, "hex");
    YContent hexLabel("", 24);
    hexLabel.Edit().SetText(YTranslateMessage("Hex"));
    AddLabeledControl(hexLabel, Hex);
    // Hex text is applied only when Enter is pressed.
    Hex->EnterEvent.AddHandler(this, &YColorEditor::OnHexEnter);
}

YColorEditor::~YColorEditor() = default;

YColorButton* YColorEditor::MakeSwatch(const YColor& color)
{
    // Each swatch owns its colour; OnSwatchClick reads it back from the sender.
    auto* swatch = new YColorButton(this, YString(), YLinkedValue<YColor>(color));
    swatch->SetMinimalClientSize({0, 32});
    swatch->SetControlType(static_cast<int>(YControlType::NoBackground));
    swatch->ActualiseStyleMetrics();
    swatch->ClickEvent.AddHandler(this, &YColorEditor::OnSwatchClick);
    return swatch;
}

YColor YColorEditor::ColorFromValues() const
{
    return YColor(static_cast<uint8_t>(Components[0]), static_cast<uint8_t>(Components[1]),
                  static_cast<uint8_t>(Components[2]), static_cast<uint8_t>(Components[3]));
}

YColor YColorEditor::GetColor() const
{
    YTreeLockGuard hold(this, false);
    return ColorFromValues();
}

void YColorEditor::SetColor(const YLinkedValue<YColor>& color, bool updateField)
{
    YTreeLockGuard hold(this, true);
    // Step 1: the link.
    if (!color.IsOwn())
        EditedColor.Bind(color);
    else if (color.IsSet())
    {
        if (EditedColor.Get() != color.GetOwn())
            EditedColor.Set(color.GetOwn());
    }
    else
        EditedColor.BindOwn();
    YColor shown = EditedColor.Get();
    // OnPresetLoaded applies this copy again.
    Color = shown;
    // Steps 2 and 3: the components; a grey keeps the hue, black the saturation too.
    Components[0] = shown.R;
    Components[1] = shown.G;
    Components[2] = shown.B;
    Components[3] = shown.A;
    uint8_t h = 0, s = 0, v = 0;
    shown.GetHSV(h, s, v);
    // The same rule as the field: black keeps the hue and saturation, and a grey keeps the hue.
    Components[6] = v;
    if (v != 0)
    {
        Components[5] = s;
        if (s != 0)
            Components[4] = h;
    }
    // Trackers read their linked components again.
    for (YTracker* tracker : Trackers)
        tracker->Actualise();
    // False when the change came from the field itself, which already holds its components and
    // images.
    if (updateField)
    {
        // The components are set first, so the field's SetColor keeps these hue and saturation
        // values for greys and black.
        FieldControl->SetComponents(static_cast<uint8_t>(Components[4]), static_cast<uint8_t>(Components[5]),
                                    static_cast<uint8_t>(Components[6]));
        FieldControl->SetColor(shown);
    }
    Hex->SetText(shown.ToText());
    Invalidate();
}

void YColorEditor::CopyToClipboard()
{
    try
    {
        YXmlItem element("YColor");
        element.SetValue(GetColor().ToText());
        // The clipboard gets an XML element "YColor" whose value is the colour's hex text, under a
        // format looked up by a fixed name.
        YClipboardStore::SetClipboardXML(YClipboardStore::FormatFromName(ColorClipboardFormat), element);
    }
    catch (const YException&)
    {
        // Nothing copied; the colour stays.
    }
}

void YColorEditor::PasteFromClipboard()
{
    try
    {
        YXmlItem element("YColor");
        YClipboardStore::GetClipboardXML(YClipboardStore::FormatFromName(ColorClipboardFormat), element);
        SetColor(YLinkedValue<YColor>(YColor::FromText(element.GetValue())), true);
    }
    catch (const YException&)
    {
        // A failed paste changes nothing and posts no change.
        return;
    }
    PostOnChange();
}

void YColorEditor::OnCopyClick(YOnClickParams*)
{
    CopyToClipboard();
}

void YColorEditor::OnPasteClick(YOnClickParams*)
{
    PasteFromClipboard();
}

void YColorEditor::OnSwatchClick(YOnClickParams* params)
{
    // Only swatches made by MakeSwatch use this handler, so the sender is a YColorButton.
    auto* swatch = static_cast<YColorButton*>(params->sender);
    SetColor(YLinkedValue<YColor>(swatch->GetColor()), true);
    PostOnChange();
}

void YColorEditor::OnRGBAChange(YOnNotifyParams*)
{
    SetColor(YLinkedValue<YColor>(ColorFromValues()), true);
    PostOnChange();
}

void YColorEditor::OnHSVChange(YOnNotifyParams*)
{
    // Builds the colour from the HSV trackers with the current alpha; SetColor then derives RGBA
    // from it.
    SetColor(YLinkedValue<YColor>(
                 ColorFromHSV(Components[4], Components[5], Components[6], static_cast<uint8_t>(Components[3]))),
             true);
    PostOnChange();
}

void YColorEditor::OnFieldChange(YOnNotifyParams*)
{
    YColor color = FieldControl->GetColor();
    // The field has no alpha, so the alpha component is kept.
    color.A = static_cast<uint8_t>(Components[3]);
    // Copying the field's components before SetColor makes greys and black keep the field's hue
    // and saturation. Copying them again afterwards replaces any values the RGB round trip
    // changed, so the trackers show exactly the field's components.
    Components[4] = FieldControl->GetHue();
    Components[5] = FieldControl->GetSaturation();
    Components[6] = FieldControl->GetValue();
    SetColor(YLinkedValue<YColor>(color), false);
    Components[4] = FieldControl->GetHue();
    Components[5] = FieldControl->GetSaturation();
    Components[6] = FieldControl->GetValue();
    // The trackers need updating again because the components changed after SetColor updated them.
    for (YTracker* tracker : Trackers)
        tracker->Actualise();
    PostOnChange();
}

void YColorEditor::OnModeChange(YOnNotifyParams* params)
{
    for (int i = 0; i < 3; i++)
        if (ModeBoxes[i] == params->sender)
        {
            for (int j = 0; j < 3; j++)
            {
                ModeChecks[j] = j == i ? YCheckOn : YCheckOff;
                // The radio boxes are linked to ModeChecks, so they are repainted after the values
                // change behind them.
                ModeBoxes[j]->Invalidate();
            }
            FieldControl->SetStripMode(i);
        }
}

void YColorEditor::OnHexEnter(YOnNotifyParams*)
{
    SetColor(YLinkedValue<YColor>(YColor::FromText(Hex->GetText())), true);
    PostOnChange();
}

void YColorEditor::OnPresetLoaded()
{
    // Color holds the colour to apply when a preset has loaded.
    SetColor(YLinkedValue<YColor>(Color), true);
    PostOnChange();
}

void YColorEditor::LoadXML(YXmlItem& element)
{
    YPanel::LoadXML(element);
    if (element.FindAttribute("color"))
        SetColor(YLinkedValue<YColor>(YColor::FromText(element.GetAttributeWithDefault("color", YString()))), true);
}

void YColorEditor::GetContentSize(int& w, int& h)
{
    YStyle* style = GetStyle();
    w = style->ScaleX(32);
    h = style->ScaleY(32);
}

void YColorEditor::Paint(YDrawer& drawer)
{
    // The whole client area is filled with the current components as one colour.
    drawer.FillRectangle(GetClientRect(), ColorFromValues(), YColorOp::Alphablend);
}

bool YColorEditor::StoreState(YXmlItem& element)
{
    YPanel::StoreState(element);
    element.SetAttribute("color", GetColor().ToText());
    return true;
}

void YColorEditor::LoadState(YXmlItem& element)
{
    YPanel::LoadState(element);
    // The constructor clears this flag, so by default only the panel's own state loads here; the
    // stored colour applies only once the flag is set again.
    if (!GetFlag(YFlagSaveSubControlState))
        return;
    // A missing attribute defaults to the current colour, which leaves it unchanged.
    SetColor(YLinkedValue<YColor>(YColor::FromText(element.GetAttributeWithDefault("color", GetColor().ToText()))),
             true);
}

bool YColorEditor::MakePresetIcon(const YXmlItem& preset, YContent& row, YControl* window)
{
    // Uses the global default style when there is no window or the window has no style.
    YStyle* style = window && window->GetStyle() ? window->GetStyle() : YWindows::GetGlobalDefaultStyle();
    auto bitmap = std::make_unique<YBitmap>(YVector2DT<int>{style->ScaleX(48), style->ScaleY(24)});
    // The preset's "value" text becomes a solid 48×24 block, scaled by the style.
    YColor color = YColor::FromText(preset.GetAttributeWithDefault("value", YString()));
    for (int y = 0; y < bitmap->GetHeight(); y++)
        std::fill_n(bitmap->GetRow(y), bitmap->GetWidth(), color);
    row.Edit().SetOwnedBitmap(std::move(bitmap));
    return true;
}
