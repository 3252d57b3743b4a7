/*
 * Type-independent parts of a value: the text callback that can replace display and parsing,
 * typed-text handling with clamping, text contents for controls, and discrete steps mapped onto
 * the 0..1 position.
 */
#include "gui/values/YValue.h"

#include "streams/xml/YXmlItem.h"

void YValue::SetTextCallback(TextCallback callback, YObject* context, bool owned)
{
    // An owned previous context is deleted here, unless it is the new one, before the new context
    // is held.
    ReplaceAttached(context, owned ? AttachedOwned : AttachedBorrowed);
    Callback = callback;
}

void YValue::LoadXML(YXmlItem& element)
{
    if (element.HasAttribute("id"))
        SetName(element.GetAttribute());
}

YString YValue::GetText() const
{
    if (Callback == nullptr)
        return FormatValue();
    YString output;
    // An empty text asks the callback for the display text rather than applying anything.
    return Callback(output, *this, YString());
}

bool YValue::SetFromUserText(const YString& text)
{
    bool changed;
    if (Callback != nullptr)
    {
        YString ignored;
        Callback(ignored, *this, text);
        // The callback's effect on the stored value cannot be seen here, so it always counts as a
        // change.
        changed = true;
    }
    else if (text == FormatValue())
    {
        // The prompt's own text: parsing it would only round the value to what it shows. Only
        // the clamp may still move a number that was set outside the range.
        YString stored = GetAsText();
        Clamp();
        return GetAsText() != stored;
    }
    else
    {
        changed = ParseValue(text);
    }
    Clamp();
    return changed;
}

YContent YValue::MakeTextContent(const YString& text)
{
    YContent content("", 24);
    content.Edit().SetText(text);
    return content;
}

YContent YValue::GetContent() const
{
    return MakeTextContent(GetText());
}

YContent YValue::FormatFrom01(double position) const
{
    return MakeTextContent(FormatFrom01Text(position));
}

YContent YValue::FormatStep(int index) const
{
    return MakeTextContent(FormatStepText(index));
}

void YValue::ExtendEditDialog(YEditTextDialog&) {}

double YValue::GetStepPosition(int index) const
{
    int n = GetStepCount();
    // With 5 steps, index 2 maps to 2 / 4 = 0.5; with fewer than two steps every index maps to 0.
    return n > 1 ? index / (n - 1.0) : 0.0;
}

YString YValue::FormatStepText(int index) const
{
    return FormatFrom01Text(GetStepPosition(index));
}

bool YValue::SetStep(int index)
{
    return Set01(GetStepPosition(index));
}
