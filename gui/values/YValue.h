// A storable value with everything a control needs to show and edit it without knowing its
// type: a display text, parsing of typed text, a position in 0..1, stepping, discrete positions
// with their texts and a default. An owner may take over the display text and the parsing of
// typed text with a text callback. Values never notify anybody: an operation that changes the
// value returns true and the calling control tells its owner.
#pragma once

#include "graphics/content/YContent.h"
#include "gui/values/YStorable.h"

class YEditTextDialog;

namespace YCharFilter
{
class Interface;
}

class YValue : public YStorable
{
public:
    // Called with an empty text: returns the display text of the value's state in output.
    // Called with a typed text: applies it (normally through the value's context object); the
    // returned text is ignored.
    using TextCallback = YString& (*)(YString& output, const YValue& value, const YString& text);

    // Installs a callback with its context (owned: deleted with the value or the next context).
    void SetTextCallback(TextCallback callback, YObject* context, bool owned);
    TextCallback GetTextCallback() const { return Callback; }

    // Reads the value's definition element; base: "id" renames the value.
    virtual void LoadXML(YXmlItem& element);
    // The filter of the characters a text entry for this value accepts.
    virtual const YCharFilter::Interface& GetCharFilter() const = 0;
    // The callback's text when there is a callback, else FormatValue().
    virtual YString GetText() const;
    // The value's own display text.
    virtual YString FormatValue() const = 0;
    // What a control shows: a new single-line, vertically centred text content of GetText().
    virtual YContent GetContent() const;
    // The content of the value that the position (0..1) would give: of FormatFrom01Text.
    virtual YContent FormatFrom01(double position) const;
    // The display text of the value that the position (0..1) would give; the value stays.
    virtual YString FormatFrom01Text(double position) const = 0;
    // Typed text: through the callback (then true) or ParseValue; Clamp() after both. The
    // display text itself, confirmed unchanged, changes nothing.
    virtual bool SetFromUserText(const YString& text);
    // The value's own parsing of typed text; true when the stored value changed.
    virtual bool ParseValue(const YString& text) = 0;
    // Adds value-specific controls to the dialog in which a new value is typed; base: none.
    virtual void ExtendEditDialog(YEditTextDialog& dialog);
    // Brings the stored value back into its range.
    virtual void Clamp() = 0;
    // Moves by steps increments that grow with power; true when the value changed.
    virtual bool StepAccelerated(int steps, int power) = 0;
    // Moves by steps increments; true when the value changed.
    virtual bool Step(int steps) = 0;
    // The position of the value in 0..1.
    virtual double Get01() const = 0;
    // Sets the value from a position in 0..1; true when it changed.
    virtual bool Set01(double position) = 0;
    // Number of discrete positions; 0 for a continuous value.
    virtual int GetStepCount() const = 0;
    // The text of discrete position index: FormatFrom01Text(index / (n - 1)), or of 0 when
    // there are fewer than two positions.
    virtual YString FormatStepText(int index) const;
    // The content of discrete position index (menus, selectors): of FormatStepText.
    virtual YContent FormatStep(int index) const;
    // Set01 at discrete position index, as FormatStepText places it.
    virtual bool SetStep(int index);

    // A new text content holding the text, with the text flags of value texts (24).
    static YContent MakeTextContent(const YString& text);

protected:
    YValue() = default;
    // The position of discrete step index for FormatStepText and SetStep.
    double GetStepPosition(int index) const;

private:
    TextCallback Callback = nullptr;
};
