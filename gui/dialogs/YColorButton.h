// YColorButton: a button that shows a colour as a swatch (the colour editor's grey row and
// palette). YColorSelectButton opens the "Select a color" window with a colour editor on a click
// (without a modal loop: the click returns at once), follows the edited colour live and keeps it
// on "Ok" or restores the previous one otherwise, once the window closes.
#pragma once

#include "graphics/colors/YColor.h"
#include "gui/standard/YButton.h"
#include "gui/values/YLinkedValue.h"

class YColorEditor;

class YColorButton : public YButton
{
public:
    YColorButton(YControl* parent, const YString& name,
                 const YLinkedValue<YColor>& color = YLinkedValue<YColor>(YColor(255, 255, 255, 255)));

    using YControl::GetColor;
    YColor GetColor() const { return Color.Get(); }
    // A caller's variable rebinds the button; a value is written into the bound colour.
    void SetColor(const YLinkedValue<YColor>& color);

    // "color": eight hexadecimal digits R, G, B, A, or six with alpha 255.
    void LoadXML(YXmlItem& element) override;
    void GetContentSize(int& w, int& h) override;
    void Paint(YDrawer& drawer) override;
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;

private:
    YLinkedValue<YColor> Color;
};

class YColorSelectButton : public YColorButton
{
public:
    YColorSelectButton(YControl* parent, const YString& name,
                       const YLinkedValue<YColor>& color = YLinkedValue<YColor>(YColor(255, 255, 255, 255)));

    void Click(int x, int y) override;

private:
    void OnEditorChange(YOnNotifyParams* params);

    // The editor shown by the last click while it shows, else null.
    YColorEditor* LiveEditor = nullptr;
};
