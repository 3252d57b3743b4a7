// YControlContent: the base of the controls that show one content (text, icon, picture, rich
// text). It measures the content for the layouts and paints it into the client rectangle; the
// background comes from the style by control type.
#pragma once

#include "graphics/content/YContent.h"
#include "gui/controls/YControl.h"

class YControlContent : public YControl
{
public:
    YControlContent(YControl* parent, const YString& name, const YContent& content = YContent());

    void LoadXML(YXmlItem& element) override;
    void GetContentSize(int& w, int& h) override;
    int ComputePlasticSize(int axis, int extent) override;
    bool PaintBackground(YDrawer& drawer) override;
    void Paint(YDrawer& drawer) override;

    // Called after the content handle was replaced.
    virtual void OnContentChange(YContent& content) {}
    // A handle sharing the content shown.
    virtual YContent GetContent();
    // The control's own handle; changed only through Edit, then repainted.
    virtual YContent& GetContentRef() { return Content; }

    void SetContent(const YContent& content);
    void SetContentNoRepaint(const YContent& content);
    // Paints a content into the client rectangle.
    void PaintContent(YDrawer& drawer, const YContent& content);

protected:
    YContent Content;
};
