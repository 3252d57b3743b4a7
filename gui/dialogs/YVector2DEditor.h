// YVector2DEditor: a small square in which the user sets a direction in the plane: a circle with a
// line from the centre towards the direction; a click or drag points it at the mouse. The value is
// a pair of doubles (x right, y down) kept at unit length, the editor's own or a caller's. Made
// from the XML element "vector2deditor"; an editor without a given value points right (1, 0).
#pragma once

#include "foundation/containers/YVector2DT.h"
#include "gui/controls/YControl.h"
#include "gui/values/YLinkedValue.h"

class YVector2DEditor : public YControl
{
public:
    using Pair = YVector2DT<double>;

    YVector2DEditor(YControl* parent, const YString& name,
                    const YLinkedValue<Pair>& value = YLinkedValue<Pair>(Pair{1.0, 0.0}));

    // A caller's pair rebinds the editor (normalised in place); a value is written into the bound
    // pair (normalised) unless it equals it; neither rebinds the editor to its own pair.
    void SetValue(const YLinkedValue<Pair>& value);
    Pair GetValue() const { return Value.Get(); }
    bool IsValueSet() const { return Set; }

    // "value": two numbers separated by "," or ";".
    void LoadXML(YXmlItem& element) override;
    void GetContentSize(int& w, int& h) override;
    void Paint(YDrawer& drawer) override;
    void GenerateHelp(YXmlItem& item) override;
    bool HasHelp() override { return true; }
    bool OnMessage(YWindowMessage& message) override;
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;

    // Divides by the length unless the pair is (0, 0).
    static Pair Normalise(Pair pair);

private:
    void SetFromMouse(const YSize& point);

    YLinkedValue<Pair> Value;
    bool Set = false;
};
