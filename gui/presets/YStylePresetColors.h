// YBaseStyleColors: the colour part of a loaded YBaseStyle as the style presets store and load
// it. Setting colours writes them into the style's definition, reloads the definition (the
// colours in use follow) and lays out and repaints every window of the style. The style must
// outlive the link. Main thread.
#pragma once

#include "presets/managers/YStylePresetManager.h"

class YBaseStyle;
class YContent;
class YControl;
class YWindows;

class YBaseStyleColors : public YStyleColorsLink
{
public:
    // windows: whose windows of the style follow a change (the current YWindows when null).
    explicit YBaseStyleColors(YBaseStyle& style, YWindows* windows = nullptr);

    // Both throw "Style resources have not been loaded." for a style without its file.
    YStyleColorSettings GetColorSettings() override;
    void SetColorSettings(const YStyleColorSettings& settings) override;

private:
    YBaseStyle& Style;
    YWindows* Windows;
};

// The row of a style preset in lists and menus: its four main colours as swatches side by side,
// each of the manager's swatch size scaled by the window's style; no text. A packed preset shows
// the colours of its unpacked content.
void MakeStylePresetIcon(const YBaseStylePresetManagerBase& manager, const YXmlItem& preset, YContent& row,
                         YControl* window);

// The style presets of the windows: rows show the swatches of MakeStylePresetIcon.
class YStylePresetManager : public YBaseStylePresetManager
{
protected:
    void DrawPresetIcon(const YXmlItem& preset, YContent& row, YControl* window) override
    {
        MakeStylePresetIcon(*this, preset, row, window);
    }
};
