// YColorEditor: the panel in which the user picks one colour: grey swatches, a palette of 40
// swatches, a hue/saturation/value field with a strip (YColorEditorField), trackers for R, G, B,
// A and H, S, V, three radio boxes choosing what the strip shows, and the colour in hexadecimal.
// Its caption copies the colour to the clipboard ("QuorvaneColor": an XML element "YColor" with
// the eight-digit text) and pastes it back; colour presets ("ycolor") keep the colour in "value".
// Every user change posts the editor's change event.
#pragma once

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/colors/YColor.h"
#include "gui/standard/YStatic.h"
#include "gui/values/YLinkedValue.h"
#include "presets/YPresetManagerT.h"
#include "presets/managers/YColorPresetBase.h"

#include <memory>

class YCheckBox;
class YColorButton;
class YContent;
class YEdit;
class YTracker;
template <class N, class V, int D, int P>
class YValueNumber;

class YColorEditorField : public YControl
{
public:
    YColorEditorField(YControl* parent, const YString& name);

    // Hue, saturation and value as a colour, alpha 255.
    YColor GetColor() const;
    // Value always; saturation unless black; hue unless grey or black.
    void SetColor(const YColor& color);
    void SetComponents(uint8_t hue, uint8_t saturation, uint8_t value);
    uint8_t GetHue() const { return Hue; }
    uint8_t GetSaturation() const { return Saturation; }
    uint8_t GetValue() const { return Value; }
    // 0 hue, 1 saturation, 2 value on the strip.
    void SetStripMode(int mode);
    int GetStripMode() const { return StripMode; }

    void GetContentSize(int& w, int& h) override;
    void Paint(YDrawer& drawer) override;
    bool OnMessage(YWindowMessage& message) override;

private:
    void RenderField();
    void RenderStrip();

    YBitmap Field;
    YBitmap Strip;
    uint8_t Hue = 0;
    uint8_t Saturation = 128;
    uint8_t Value = 128;
    int StripMode = 2;
};

class YColorEditor : public YPanel, public YColorPresetBase
{
public:
    YColorEditor(YControl* parent, const YString& name,
                 const YLinkedValue<YColor>& color = YLinkedValue<YColor>(YColor(255, 255, 255, 255)));
    ~YColorEditor() override;

    YColor GetColor() const;
    // Brings every child into line; no change event.
    void SetColor(const YLinkedValue<YColor>& color, bool updateField);

    // The caption buttons' handlers: a failing clipboard changes nothing and says nothing.
    void CopyToClipboard();
    void PasteFromClipboard();

    YColorEditorField* GetField() const { return FieldControl; }
    YEdit* GetHexEdit() const { return Hex; }
    YPresetManagerT<YColorPresetBase>& GetPresetManager() { return *Presets; }

    // "color": the colour's text.
    void LoadXML(YXmlItem& element) override;
    void GetContentSize(int& w, int& h) override;
    void Paint(YDrawer& drawer) override;
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;

    // The picture of a colour preset in lists and menus: 48 x 24 (scaled by the style) of its
    // "value" colour, owned by the row content from then on.
    // Every preset gets one.
    bool MakePresetIcon(const YXmlItem& preset, YContent& row, YControl* window) override;

protected:
    void OnPresetLoaded() override;

private:
    using YByteValue = YValueNumber<int, int, 1, 0>;

    void OnCopyClick(YOnClickParams* params);
    void OnPasteClick(YOnClickParams* params);
    void OnSwatchClick(YOnClickParams* params);
    void OnRGBAChange(YOnNotifyParams* params);
    void OnHSVChange(YOnNotifyParams* params);
    void OnFieldChange(YOnNotifyParams* params);
    void OnModeChange(YOnNotifyParams* params);
    void OnHexEnter(YOnNotifyParams* params);
    YColor ColorFromValues() const;
    YColorButton* MakeSwatch(const YColor& color);

    YLinkedValue<YColor> EditedColor;
    // R, G, B, A, H, S, V in tracker order.
    int Components[7] = {255, 255, 255, 255, 255, 255, 255};
    YTracker* Trackers[7] = {};
    YCheckBox* ModeBoxes[3] = {};
    uint8_t ModeChecks[3] = {};
    YColorEditorField* FieldControl = nullptr;
    YEdit* Hex = nullptr;
    std::unique_ptr<YPresetManagerT<YColorPresetBase>> Presets;
};
