// YControlContent: the base of the controls that show one content (text, icon, picture, rich
// text). It measures the content for the layouts and paints it into the client rectangle; the
// background comes from the style by control type.
#pragma once

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/content/YContent.h"
#include "gui/controls/YControl.h"

class YControlContent : public YControl
{
public:
    YControlContent(YControl* parent, const YString& name, const YContent& content = YContent());

    void LoadXML(YXmlItem& element) override;
    void FreeResources() override;
    void GetContentSize(int& w, int& h) override;
    int ComputePlasticSize(int axis, int extent) override;
    bool PaintBackground(YDrawer& drawer) override;
    void Paint(YDrawer& drawer) override;

    // Called after the content handle was replaced.
    virtual void OnContentChange(YContent& /*content*/) {}
    // A handle sharing the content shown.
    virtual YContent GetContent();
    // The control's own handle; changed only through Edit, then repainted.
    virtual YContent& GetContentRef() { return Content; }

    void SetContent(const YContent& content);
    void SetContentNoRepaint(const YContent& content);
    // Paints a content into the client rectangle.
    void PaintContent(YDrawer& drawer, const YContent& content);

    // Shows the text turned by 90 degrees (counter-clockwise: read from bottom to top) in the
    // shape colour instead of the content; an empty text keeps what is shown now.
    void SetVerticalText(const YString& text, bool counterClockwise);
    const YString& GetVerticalText() const { return VerticalText; }
    const YAlphaMask& GetVerticalTextMask() const { return VerticalMask; }

protected:
    // Renders the turned text into the mask and shows it, when there is a text and no mask.
    void UpdateVerticalText();

    YContent Content;
    YString VerticalText;
    YAlphaMask VerticalMask;
    bool CounterClockwise = false;
};
