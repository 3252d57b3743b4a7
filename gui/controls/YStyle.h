// The style: what every control asks about its frame, caption, default sizes, spacing, scaling,
// colours and background. This base paints flat frames; richer styles derive from it. A window
// without a style of its own uses the default style of YWindows.
#pragma once

#include "foundation/containers/YRectT.h"
#include "foundation/core/YObject.h"
#include "graphics/colors/YColor.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"

#include <memory>
#include <utility>
#include <vector>

class YControl;
class YDrawer;
class YAlphaMask;
class YCaptionButton;
class YBitmap;
class YContent;
class YFont;
class YScrollBar;
class YWindows;
class YXmlItem;
struct YWindowMessage;

// The places of a caption band: the style's standard buttons (negative) and the control's own
// caption buttons (their index, 0 and above).
enum YCaptionSlot : int
{
    YCaptionSlotNone = -1000,
    YCaptionSlotClose = -1,
    YCaptionSlotMaximize = -2,
    YCaptionSlotMinimize = -3,
    YCaptionSlotCollapse = -4,
    YCaptionSlotHelp = -5,
};

class YStyle : public YObject
{
public:
    YStyle();
    ~YStyle() override;

    // Per-control data: made before a measurement or painting, released with the control.
    virtual void PrepareControlData(YControl* control);
    virtual void ReleaseControlData(YControl* control);
    virtual void PrepareControl(YControl* control);

    virtual int GetMetric(YStdMetric metric);
    virtual int ScaleX(int size);
    virtual int ScaleY(int size);

    virtual YVector2DT<int> GetDefaultSize(YControl* control);
    virtual YVector2DT<int> GetLayoutBorder(YControl* control);
    virtual YVector2DT<int> GetMinimalClientSize(YControl* control);
    virtual YVector2DT<int> GetCollapsedSize(YControl* control);

    // Frame width on each side and the caption height that replaces the top frame.
    virtual int GetFrameBorder(YControl* control);
    virtual int GetCaptionHeight(YControl* control);

    // The room left of a control's client area that the style keeps for a check box's mark; this
    // base keeps a box as high as its icons for check boxes and radio buttons.
    virtual int GetCheckMarkSpace(YControl* control);

    YVector2DT<int> ClientToOuter(YControl* control, const YVector2DT<int>& client);
    // Outer extent to client extent along one axis (0 horizontal, 1 vertical), and back.
    int OuterToClientExtent(YControl* control, int axis, int outer);
    int ClientToOuterExtent(YControl* control, int axis, int client);

    // The inner and client rectangles of a control from its effective size.
    virtual void ComputeRects(YControl* control, YRectT<int>& inner, YRectT<int>& client);

    // The caption band in the control's own coordinates; empty without a caption.
    virtual YRectT<int> GetCaptionRect(YControl* control);
    // The slots a control's caption shows, from the right: close, maximize and minimize (windows),
    // collapse (collapsable controls), help, then the shown caption buttons from the last added
    // to the first, so that they read left to right in the order they were added.
    std::vector<int> GetCaptionSlots(YControl* control);
    // The slots with their rectangles, placed from the right: a standard slot as wide as the band
    // is high, a caption button as wide as its content or its own width, a separate one 8 pixels
    // apart from what stands right of it; a slot that does not fit gets the empty rectangle.
    std::vector<std::pair<int, YRectT<int>>> LayOutCaptionSlots(YControl* control);
    // A caption button's width in a band of the given height.
    int GetCaptionButtonWidth(YControl* control, YCaptionButton* button, int side);
    // A slot's square in the caption band; empty when the slot is not shown or does not fit.
    YRectT<int> GetCaptionSlotRect(YControl* control, int slot);
    // The slot under a point (own coordinates), or YCaptionSlotNone.
    int GetCaptionSlotAt(YControl* control, const YVector2DT<int>& point);
    // A shown caption button's square; empty for a hidden button or without a caption.
    YRectT<int> GetCaptionButtonRect(YControl* control, int index) { return GetCaptionSlotRect(control, index); }
    // The index of the caption button under a point (own coordinates), or -1.
    int GetCaptionButtonAt(YControl* control, const YVector2DT<int>& point);
    // The caption band left of the caption buttons.
    YRectT<int> GetCaptionTextRect(YControl* control);
    // The outer width that shows the whole caption content and every shown caption button; 0
    // without a caption band.
    virtual int GetCaptionMinimalWidth(YControl* control);
    // Makes the controls of a caption's buttons the first time a caption shows one, then places
    // them in the band (a control without caption and without them is left alone).
    virtual void ActualiseCaption(YControl* control);
    // The font of a caption's text and of its buttons' contents (a YStdFont).
    virtual int GetCaptionFont(YControl* control);
    // The control that shows a caption button of an owner, or null.
    YControl* GetCaptionButtonControl(YControl* owner, const YCaptionButton* button);
    // The control that shows a slot of an owner's caption, or null.
    YControl* GetCaptionSlotControl(YControl* owner, int slot);
    // Paints one caption button of an owner in a rectangle of the button's own coordinates:
    // pressed or switched (state bit 8) with a frame, then the slot's icon content.
    virtual void PaintCaptionButton(YControl* owner, YDrawer& drawer, const YRectT<int>& rect, int slot,
                                    uint8_t visualState);
    // What a slot shows and whether it shows it switched.
    YContent GetCaptionSlotContent(YControl* control, int slot);
    bool IsCaptionSlotSwitched(YControl* control, int slot);

    // The caption band of a window, without its caption buttons.
    virtual bool IsInDragArea(YControl* window, const YVector2DT<int>& point);
    virtual int PreProcessMessage(YControl* control, YWindowMessage& message);

    virtual YColor GetColor(YControl* control, YStdColor color, uint8_t visualState);
    // The style's font for a standard font; null when no font can be loaded (text is then left out).
    virtual YFont* GetFont(YControl* control, YStdFont font);
    // Standard icons and pictures; null when the style has none. This base draws each icon's
    // picture once, on first use, as high as its icon metric.
    virtual YAlphaMask* GetIcon(YControl* control, YStdIcon icon, uint8_t visualState);
    virtual YBitmap* GetBitmap(YControl* control, YStdBitmap bitmap, uint8_t visualState);
    // A colour a control chose itself, brought to the style's brightness.
    virtual YColor AdaptColor(YControl* control, YColor color, uint8_t visualState);
    virtual uint8_t GetTextShadowAlpha(YControl* control);
    // Paints the background and frame; false keeps the content from being painted.
    virtual bool PaintBackground(YControl* control, YDrawer& drawer);

    // --- Standard controls (plain defaults; styles paint and place these themselves) ---
    // Where the style paints a knob's or rotator's body, in control coordinates; this base puts a
    // square as wide as the control is high at the left.
    virtual YRectT<int> GetKnobBodyRect(YControl* knob);
    // The tracker's value box in control coordinates; empty when the style shows none.
    virtual YRectT<int> GetTrackerValueButtonRect(YControl* tracker);
    // The fraction (x - travel start) / (travel end - travel start) of a tracker, not clamped.
    virtual double GetTrackerValueAt(YControl* tracker, int x);
    // Where a tracker's value text goes, in control coordinates, and whether it goes over the
    // pointers (on a plate that sets it off from them); this base: the client rectangle.
    virtual YRectT<int> GetTrackerTextRect(YControl* tracker, YDrawer& drawer, bool& overPointers);
    // A scroll bar's mouse message and cursor, handed back to the bar with the style's arrow length.
    virtual void ScrollBarMouse(YScrollBar* bar, YWindowMessage& message);
    virtual YStdCursor ScrollBarHitTest(YScrollBar* bar, const YVector2DT<int>& point);
    // The length of a scroll bar's arrow zones and its minimal thumb length.
    virtual int GetScrollBarArrowLength(YScrollBar* bar);
    virtual int GetScrollBarMinimalThumb(YScrollBar* bar);
    // A splitter's divider band: kind 1 between rows, 2 between columns.
    virtual void PaintSplitter(YControl* splitter, YDrawer& drawer, const YRectT<int>& rect, int kind,
                               bool highlighted);

    // --- Lists, trees and tabs ---
    // A row's background: row flags are the item's (4 enabled, 8 selected); current marks the
    // row with the keyboard focus.
    virtual void PaintListRow(YControl* control, YDrawer& drawer, YRectT<int> rect, uint8_t rowFlags, bool current);
    // A row's check box in the check state of the row flags (bits 0-1: off, on, grayed).
    virtual void PaintItemCheckBox(YControl* control, YDrawer& drawer, uint8_t rowFlags, YRectT<int> rect);
    // A connector line of a tree, and a tree's expand box centred on (cx, cy).
    virtual void PaintTreeLine(YControl* control, YDrawer& drawer, int x1, int y1, int x2, int y2);
    virtual void PaintTreeExpandBox(YControl* control, YDrawer& drawer, YRectT<int> box, int cx, int cy, bool open);
    // One tab of a tab set.
    virtual void PaintTabItem(YControl* control, YDrawer& drawer, YRectT<int> rect, bool selected);

    // The style's settings as attributes of the style configuration, and the definition that the
    // settings select (fonts, scaling, pictures). The base has none.
    virtual void SaveSettings(YXmlItem& item);
    virtual void LoadSettings(YXmlItem& item);
    virtual void LoadStyleDefinition(YWindows* windows);

protected:
    // The control's caption in its inner rectangle (text flags of the drawer).
    void PaintCaptionText(YControl* control, YDrawer& drawer, uint8_t flags);
    // The caption content when one is set, else the caption text, in a rectangle.
    // The caption's content or text in the rectangle; the text in the colour when one is given.
    void PaintCaption(YControl* control, YDrawer& drawer, const YRectT<int>& rect, YStdFont font, uint8_t flags,
                      const YColor* color = nullptr);
    // A check box's or radio button's mark in the room left of its client area.
    void PaintCheckMark(YControl* control, YDrawer& drawer);

private:
    // The base style's one font, loaded on first use.
    std::unique_ptr<YFont> Font;
    bool FontTried = false;
    // The base style's icons by YStdIcon, drawn on first use.
    std::vector<std::unique_ptr<YAlphaMask>> Icons;
};
