// The galleries of the product's styles: the style of a name as the windows' default, plain texts
// and captioned panels laid out in a grid.
#pragma once

#include "gui/controls/YWindows.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/standard/YStatic.h"
#include "gui/styles/YTexturedStyle.h"
#include "streams/xml/YXmlItem.h"

#include <functional>
#include <memory>

// Makes the product style of the name ("Base", "Walnut") the windows' default.
inline void UseGalleryStyle(YWindows& windows, const char* name)
{
    auto owned = std::make_unique<YTexturedStyle>();
    owned->SetStylesFolder(YString(YK_BINARY_DIR "/data/Quorvane/YTexturedStyles"));
    YXmlItem settings("StyleConfiguration");
    settings.SetAttribute("Style", name);
    owned->LoadSettings(settings);
    owned->LoadStyleDefinition(&windows);
    windows.SetDefaultStyle(std::move(owned));
}

// The text as it is, without markup.
inline YContent YGalleryText(const char* text)
{
    YContent content("", 24);
    content.Edit().SetText(text);
    return content;
}

// A captioned panel around the control the maker puts into it; a size other than zero is the
// control's least size.
inline YControl* AddGalleryPanel(YControl* window, YLayoutGrid* grid, const char* caption,
                                 const std::function<YControl*(YControl*)>& make, YSize size = {0, 0})
{
    auto* panel = new YPanel(window, caption);
    panel->SetCaptionType(static_cast<int>(YCaptionType::Small));
    panel->SetText(caption);
    YControl* control = make(panel);
    if (size.x > 0 || size.y > 0)
        control->SetMinimalClientSize(size);
    panel->SetClientControl(control);
    grid->AddControl(panel);
    return control;
}
