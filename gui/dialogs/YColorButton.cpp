/*
 * The swatch button keeps its colour in a YLinkedValue that either owns a value or is bound to a
 * caller's variable. SetColor decides between rebinding and writing a value, and the "color"
 * attribute stores the colour as text. The select button opens a colour editor without a modal
 * loop and copies each edited colour into itself while the editor is live. When the editor closes,
 * the button keeps the editor's colour on Ok and otherwise restores the colour from before the
 * click. LiveEditor is the state shared by the editor's change events and the close callback.
 */
#include "gui/dialogs/YColorButton.h"

#include "foundation/core/YException.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/controls/YStyle.h"
#include "gui/dialogs/YColorEditor.h"
#include "gui/dialogs/YShownDialogs.h"
#include "streams/xml/YXmlItem.h"

YColorButton::YColorButton(YControl* parent, const YString& name, const YLinkedValue<YColor>& color)
    : YButton(parent, name, YContent("", 24))
{
    Color.Bind(color);
    // Only an owning link without a value gets opaque white; a bound caller variable keeps its
    // content.
    if (Color.IsOwn() && !color.IsSet())
        Color.Set(YColor(255, 255, 255, 255));
}

void YColorButton::SetColor(const YLinkedValue<YColor>& color)
{
    // The tree lock is held for the whole update of the link.
    YTreeLockGuard hold(this, true);
    if (!color.IsOwn())
    {
        // Rebinds only when the variable is a different one, compared by address, so binding the
        // same variable again does not repaint.
        if (&color.Get() != &Color.Get())
        {
            Color.Bind(color);
            Invalidate();
        }
        return;
    }
    // The value is written into whatever Color is bound to, including a caller's variable, and the
    // button repaints only when the colour differs.
    if (color.IsSet())
    {
        if (color.GetOwn() != Color.Get())
        {
            Color.Set(color.GetOwn());
            Invalidate();
        }
        return;
    }
    // An owning link with no value moves the button from a caller's variable back to its own
    // storage.
    if (!Color.IsOwn())
    {
        Color.BindOwn();
        Invalidate();
    }
}

void YColorButton::LoadXML(YXmlItem& element)
{
    YButton::LoadXML(element);
    // Without the attribute the colour stays as it was constructed.
    if (element.FindAttribute("color"))
        SetColor(YLinkedValue<YColor>(YColor::FromText(element.GetAttributeWithDefault("color", YString()))));
}

void YColorButton::GetContentSize(int& w, int& h)
{
    YStyle* style = GetStyle();
    w = style->ScaleX(32);
    h = style->ScaleY(16);
}

void YColorButton::Paint(YDrawer& drawer)
{
    YRect rect = GetClientRect();
    YColor shape = YControl::GetColor(YStdColor::Shape);
    // The outline is 4 pixels inside the client rectangle and the fill 5 pixels inside, so the
    // outline stays visible.
    drawer.Rectangle({rect.x1 + 4, rect.y1 + 4, rect.x2 - 4, rect.y2 - 4}, shape, YColorOp::Alphablend);
    YColor fill = Color.Get();
    // The fill takes the outline's alpha rather than the colour's own, so a transparent colour
    // still shows as a visible swatch.
    fill.A = shape.A;
    drawer.FillRectangle({rect.x1 + 5, rect.y1 + 5, rect.x2 - 5, rect.y2 - 5}, fill, YColorOp::Alphablend);
}

bool YColorButton::StoreState(YXmlItem& element)
{
    YButton::StoreState(element);
    element.SetAttribute("color", Color.Get().ToText());
    return true;
}

void YColorButton::LoadState(YXmlItem& element)
{
    YButton::LoadState(element);
    // A missing attribute defaults to the current colour's text, which leaves the colour
    // unchanged.
    SetColor(YLinkedValue<YColor>(YColor::FromText(element.GetAttributeWithDefault("color", Color.Get().ToText()))));
}

YColorSelectButton::YColorSelectButton(YControl* parent, const YString& name, const YLinkedValue<YColor>& color)
    : YColorButton(parent, name, color)
{
}

void YColorSelectButton::Click(int x, int y)
{
    YButton::Click(x, y);
    // Kept so a cancelled edit can restore it.
    const YColor before = GetColor();
    auto editor = std::make_unique<YColorEditor>(nullptr, GetName() + "Editor");
    editor->AddOkCancelButtons(false);
    editor->CreateWindow(this, YTranslateMessage("Select a color"), 1, {0, 0}, {1, 1}, false);
    editor->SetFlag(YFlagAutoSaveState, false);
    editor->SetControlType(2);
    editor->SetCaptionType(static_cast<int>(YCaptionType::Normal));
    editor->PrepareWindow();
    editor->SetColor(YLinkedValue<YColor>(before), true);
    editor->OnChange.AddHandler(this, &YColorSelectButton::OnEditorChange);
    // Changes posted by the editor are followed only while it shows.
    LiveEditor = editor.get();
    // Without a modal loop (a host's loop goes on): the choice comes with the editor's close,
    // unless this button or the window went first.
    YShownDialogs::Show(
        std::move(editor), this, this,
        [this, before](int result)
        {
            // Reading and clearing LiveEditor first means a second close callback or a late change
            // event finds null and does nothing.
            YColorEditor* closed = LiveEditor;
            LiveEditor = nullptr;
            if (closed == nullptr)
                return;
            closed->OnChange.RemoveHandlersOf(this);
            // On Ok the editor's colour is kept, and any other result restores the colour from
            // before the click; listeners are notified in both cases.
            SetColor(YLinkedValue<YColor>(result == static_cast<int>(YModalValue::Ok) ? closed->GetColor() : before));
            PostOnChange();
        });
}

void YColorSelectButton::OnEditorChange(YOnNotifyParams*)
{
    // Change events that arrive after the close are ignored.
    if (!LiveEditor)
        return;
    SetColor(YLinkedValue<YColor>(LiveEditor->GetColor()));
    PostOnChange();
}
