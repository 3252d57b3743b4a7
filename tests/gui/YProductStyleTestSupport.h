// The product styles for the tests of the standard controls: a GUI test whose default style is
// the product style of its parameter, with the style's pictures at hand, and the brightness of
// pictures.
#pragma once

#include "YStandardTestSupport.h"

#include "graphics/bitmaps/YBitmap.h"
#include "gui/styles/YTexturedStyle.h"
#include "streams/xml/YXmlItem.h"

// The product style with its pictures at hand.
class YProductStyle : public YTexturedStyle
{
public:
    using YBaseStyle::LoadBitmapResource;
};

class YProductStyleGuiTest : public YGuiTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        auto owned = std::make_unique<YProductStyle>();
        owned->SetStylesFolder(YString(YK_BINARY_DIR "/data/Quorvane/YTexturedStyles"));
        YXmlItem settings("StyleConfiguration");
        settings.SetAttribute("Style", GetParam());
        owned->LoadSettings(settings);
        owned->LoadStyleDefinition(Windows.get());
        Style = owned.get();
        Windows->SetDefaultStyle(std::move(owned));
    }

    // The window's picture after the control's window was painted again.
    YBitmap Picture(YControl* control)
    {
        control->GetWindow()->InvalidateVisibleArea();
        System->Pump();
        return *System->GetWindowBitmap(control->GetWindow());
    }

    YProductStyle* Style = nullptr;
};

inline int Luminance(YColor c)
{
    return (c.R * 299 + c.G * 587 + c.B * 114) / 1000;
}

inline double MeanLuminance(const YBitmap& picture, YRectT<int> rect)
{
    double sum = 0;
    for (int y = rect.y1; y <= rect.y2; y++)
        for (int x = rect.x1; x <= rect.x2; x++)
            sum += Luminance(picture.GetPixel(x, y));
    return sum / ((rect.x2 - rect.x1 + 1) * (rect.y2 - rect.y1 + 1));
}
