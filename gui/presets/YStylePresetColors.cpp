/*
 * Links a YBaseStyle to the style presets. Reading takes the four main colours and the inverting
 * switch from the style, and the upper-case switch from its saved settings. Writing puts all of
 * them into the style's definition and reloads it. MakeStylePresetIcon draws a preset's four main
 * colours as one bitmap of equal swatches.
 */
#include "gui/presets/YStylePresetColors.h"

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/content/YContent.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YWindows.h"
#include "gui/styles/YBaseStyle.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <memory>

YBaseStyleColors::YBaseStyleColors(YBaseStyle& style, YWindows* windows) : Style(style), Windows(windows) {}

YStyleColorSettings YBaseStyleColors::GetColorSettings()
{
    // The upper-case switch is read from a fresh save of the style's settings; a save without the
    // attribute counts as on ("1").
    YXmlItem settings("StyleConfiguration");
    Style.SaveSettings(settings);
    YStyleColorSettings colors;
    for (int n = 0; n < 4; ++n)
        colors.MainColors[n] = Style.GetMainColor(n);
    colors.InvertColors = Style.IsInvertingColors();
    colors.EnableUpperCase = settings.GetAttributeWithDefault("EnableUpperCase", "1").ToInteger() != 0;
    return colors;
}

void YBaseStyleColors::SetColorSettings(const YStyleColorSettings& settings)
{
    YXmlItem& definition = Style.GetResourceLibrary().GetIndex();
    for (int n = 0; n < 4; ++n)
        definition.SetAttribute(YBaseStylePresetManagerBase::MainColorName(n), settings.MainColors[n].ToText());
    definition.SetAttributeInt("InvertColors", settings.InvertColors ? 1 : 0);
    definition.SetAttributeInt("EnableUpperCase", settings.EnableUpperCase ? 1 : 0);
    // The new colours take effect only through the reload of the definition. The style's windows
    // are refreshed afterwards; with no YWindows at all, only the style changes.
    YWindows* windows = Windows != nullptr ? Windows : YWindows::Get();
    Style.LoadStyleDefinition(windows);
    if (windows != nullptr)
        windows->ActualiseWindowsOfStyle(&Style);
}

void MakeStylePresetIcon(const YBaseStylePresetManagerBase& manager, const YXmlItem& preset, YContent& row,
                         YControl* window)
{
    YStyle* style = window && window->GetStyle() ? window->GetStyle() : YWindows::GetGlobalDefaultStyle();
    const int width = std::max(1, style != nullptr ? style->ScaleX(manager.SwatchWidth) : manager.SwatchWidth);
    const int height = std::max(1, style != nullptr ? style->ScaleY(manager.SwatchHeight) : manager.SwatchHeight);
    // A packed preset keeps its colours inside its packed content.
    YXmlItem content("preset");
    YPresetManagerBase::UnpackPresetContent(preset, content);
    const YStyleColorSettings colors = YBaseStylePresetManagerBase::ReadPreset(content, YStyleColorSettings());
    // Four swatches side by side: for a 10 by 8 swatch the bitmap is 40 by 8, and colour n fills
    // columns 10n to 10n+9 of every row.
    auto bitmap = std::make_unique<YBitmap>(YVector2DT<int>{4 * width, height});
    for (int y = 0; y < height; ++y)
        for (int n = 0; n < 4; ++n)
            std::fill_n(bitmap->GetRow(y) + n * width, width, colors.MainColors[n]);
    row.Edit().SetOwnedBitmap(std::move(bitmap));
}
