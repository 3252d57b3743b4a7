// The colour presets of a colour editor: a preset holds the colour as "value" (eight upper-case
// hexadecimal digits, R, G, B, A). The editor derives from it, or owns one, and attaches its
// manager (YPresetManagerT<YColorPresetBase>) under PresetManagerName; OnPresetLoaded shows a
// loaded colour.
#pragma once

#include "graphics/colors/YColor.h"

class YContent;
class YControl;
class YXmlItem;

class YColorPresetBase
{
public:
    // The manager's name: the preset file is "ycolorpresets.xml".
    static constexpr const char* PresetManagerName = "ycolor";

    virtual ~YColorPresetBase() = default;

    // Writes "value"; always stores.
    bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
    // Reads "value": eight digits with alpha, any other length (none included) as opaque
    // R, G, B from its low 24 bits. Always loads.
    bool LoadPreset(YXmlItem& preset, YControl* sender);
    // Every preset gets a row, also one without "name"; the row shows the name ("Unnamed preset"
    // without one).
    virtual bool MakePresetIcon(const YXmlItem& preset, YContent& row, YControl* parent);

    YColor Color = YColor(0, 0, 0, 255);

protected:
    // Called after a load changed Color.
    virtual void OnPresetLoaded() {}
};
