// The colour presets of the GUI styles: a preset holds the colour part of a style's settings,
// "MainColor0" to "MainColor3" (eight upper-case hexadecimal digits, R, G, B, A), "InvertColors"
// and "EnableUpperCase" (0 or 1). Each style keeps its own file, "StyleSettings_" + the style's
// name + "presets.xml"; its top-level presets in document order are the style's colour schemes.
// The style is reached through YStyleColorsLink, which the windowing layer implements; the
// manager's edited object is its own YBaseStylePresetManagerBase part. Main thread.
#pragma once

#include "graphics/colors/YColor.h"
#include "presets/YPresetManagerT.h"

class YContent;
class YControl;
class YXmlItem;

// The colour part of a style's settings.
struct YStyleColorSettings
{
    YColor MainColors[4];
    bool InvertColors = false;
    bool EnableUpperCase = true;

    friend bool operator==(const YStyleColorSettings&, const YStyleColorSettings&) = default;
};

// The style whose colours the presets store and load.
class YStyleColorsLink
{
public:
    virtual ~YStyleColorsLink() = default;
    // The configured colours and switches.
    virtual YStyleColorSettings GetColorSettings() = 0;
    // Sets the configured colours and those in use, and the switches.
    virtual void SetColorSettings(const YStyleColorSettings& settings) = 0;
};

class YBaseStylePresetManagerBase
{
public:
    static constexpr const char* BaseName = "StyleSettings";

    virtual ~YBaseStylePresetManagerBase() = default;

    // Writes the four colours and both switches; false (nothing written) without a style.
    bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
    // Applies the preset to the style; false without a style.
    bool LoadPreset(YXmlItem& preset, YControl* sender);
    // The settings a preset gives over the current ones: a missing colour keeps the current one,
    // a missing "InvertColors" is 0 and a missing "EnableUpperCase" 1. Colour text of eight
    // digits is R, G, B, A; any other length R, G, B with alpha 255 (empty: opaque black).
    static YStyleColorSettings ReadPreset(const YXmlItem& preset, const YStyleColorSettings& current);
    // The attribute of main colour n: "MainColor" + n.
    static YString MainColorName(int n);
    // A preset's row in the presets window and menu: every preset gets one, also one without
    // "name" (the window's "Add" stores one without asking). The row is DrawPresetIcon's.
    bool MakePresetIcon(const YXmlItem& preset, YContent& row, YControl* window);

    // The style (not owned); null until the owner sets it.
    YStyleColorsLink* Style = nullptr;
    // Unscaled size of one colour swatch of a preset's picture.
    int SwatchWidth = 24;
    int SwatchHeight = 24;

protected:
    // The row's content: here the preset's name ("Unnamed preset" without one); the windowing
    // layer draws the four colours.
    virtual void DrawPresetIcon(const YXmlItem& preset, YContent& row, YControl* window);
};

class YBaseStylePresetManager : public YPresetManagerT<YBaseStylePresetManagerBase>, public YBaseStylePresetManagerBase
{
public:
    // Named "StyleSettings" until the owner names the style.
    YBaseStylePresetManager();

    // The manager's own load and rows, not the edited part's.
    using YPresetManagerT<YBaseStylePresetManagerBase>::LoadPreset;
    using YPresetManagerT<YBaseStylePresetManagerBase>::MakePresetIcon;

    // Works on the presets file of the style from now on: a name that differs other than in
    // letter case forgets the current preset.
    void SetStyleName(const YString& styleName);
};
