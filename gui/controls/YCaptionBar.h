// YCaptionBar: the buttons of a control's caption as real controls. The bar belongs to its control
// (the owner) and keeps one button control per standard button (close, maximize, minimize,
// collapse, help), made the first time it is shown, and one mirror per caption button of the
// owner. The controls are children of the owner that are not in its list of children: they are
// placed in the caption band, painted over it and hit there, while layouts, saved state, name
// lookup, tab order and documentation see only the owner's own children.
#pragma once

#include "gui/standard/YButton.h"

#include <memory>
#include <vector>

class YCaptionBar;
class YCaptionButton;

// One button of a caption: a standard button (its slot) or the mirror of a caption button.
class YCaptionButtonControl : public YButton
{
public:
    YCaptionButtonControl(YCaptionBar* bar, YControl* owner, const YString& name, int slot, YCaptionButton* source);
    ~YCaptionButtonControl() override;

    // The slot the button shows now: its standard slot, or its caption button's index (none
    // when the caption button is gone).
    int GetSlot() const;
    YCaptionButton* GetSource() const { return Source; }
    YControl* GetCaptionOwner() const { return CaptionOwner; }
    // Renames the button without touching the owner's index of children, which does not hold it.
    void SetCaptionName(const YString& name);
    // The bar ends before the button (the owner's tear-down): the button forgets it.
    void DetachBar() { Bar = nullptr; }

    uint8_t GetVisualState() override;
    bool PaintBackground(YDrawer& drawer) override;
    void Paint(YDrawer& /*drawer*/) override {}
    bool OnMessage(YWindowMessage& message) override;
    void Click(int x, int y) override;

private:
    YCaptionBar* Bar;
    YControl* CaptionOwner;
    int StandardSlot;
    YCaptionButton* Source;
};

class YCaptionBar
{
public:
    explicit YCaptionBar(YControl* owner);
    ~YCaptionBar();
    YCaptionBar(const YCaptionBar&) = delete;
    YCaptionBar& operator=(const YCaptionBar&) = delete;

    // Shows the buttons the caption has now at their places in the band and hides the rest;
    // mirrors of caption buttons the owner no longer has are deleted.
    void Update();
    // The control that shows a slot, or null when the slot has none (yet).
    YCaptionButtonControl* GetSlotControl(int slot) const;
    // The mirror of a caption button, or null.
    YCaptionButtonControl* GetMirror(const YCaptionButton* button) const;
    // The shown button controls from the right end of the band to the left.
    std::vector<YCaptionButtonControl*> GetShownControls() const;
    // A button control ends (its owner's children were deleted by others): the bar forgets it.
    void Forget(YCaptionButtonControl* control);

private:
    YCaptionButtonControl* MakeControl(const YString& name, int slot, YCaptionButton* source);

    YControl* Owner;
    // Close, maximize, minimize, collapse and help, by -slot - 1.
    YCaptionButtonControl* Standard[5] = {};
    std::vector<YCaptionButtonControl*> Mirrors;
};
