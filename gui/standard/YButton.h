// YButton: the push button. It shows a content, reports clicks through its posted click event,
// may toggle a switch state of its own or choose a shared group value, may end its window's
// modal run, and as the default button takes the Return key anywhere in its window.
// YRepeaterButton clicks again and again while it is held, faster and faster.
#pragma once

#include "foundation/time/YTimer.h"
#include "gui/controls/YControlWithForwardGenerateDocCallback.h"
#include "gui/standard/YControlContent.h"
#include "gui/values/YLinkedValue.h"

// Flags of the control's flag set used by buttons (above the framework's flags).
enum YButtonFlag : int
{
    YFlagButtonSwitchable = 100,
    YFlagButtonUnswitchable = 101,
    YFlagButtonHasSwitchedContent = 102,
    YFlagButtonDefault = 103,
    YFlagButtonHeldByMouse = 104,
    YFlagButtonHeldByKey = 105,
    YFlagButtonIdleHighlight = 106,
    YFlagButtonNoPressedHighlight = 107,
    YFlagButtonContrast = 108,
};

class YButton : public YControlWithForwardGenerateDocCallback<YControlContent>
{
public:
    YButton(YControl* parent, const YString& name, const YContent& content = YContent());
    template <class T>
    YButton(YControl* parent, const YString& name, const YContent& content, T* target,
            void (T::*handler)(YOnClickParams*))
        : YButton(parent, name, content)
    {
        ClickEvent.AddHandler(target, handler);
    }
    // A standard button: 0 Ok, 1 Cancel, 2 Close, 3 Yes, 4 No, 5 Process; others are empty.
    YButton(YControl* parent, const YString& name, int type);

    void LoadXML(YXmlItem& element) override;
    uint8_t GetVisualState() override;
    bool PaintBackground(YDrawer& drawer) override;
    bool BeginWindowDrag(YWindowMessage& message) override;
    bool OnMessage(YWindowMessage& message) override;
    YStdCursor GetCursor(const YSize& point) override;
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;
    void OnContentChange(YContent& content) override;
    YContent GetContent() override;

    virtual void Click(int x, int y);
    virtual void OnMouseDown(int /*x*/, int /*y*/) {}
    virtual void OnMouseUp(int x, int y);
    virtual void OnKeyDown(int /*x*/, int /*y*/) {}
    virtual void OnKeyUp(int x, int y) { Click(x, y); }

    bool IsSwitched() const;
    void SetSwitched(bool on);
    bool IsPressed() const;
    void SetSwitchedValue(int value);
    void SetUnswitchedValue(int value);
    void BindSwitched(const YLinkedValue<bool>& binding);
    void BindGroupValue(int32_t* value);
    void SetSwitchedContent(const YContent& content);
    void RemoveSwitchedContent();
    void SetShowBackground(bool show);
    void SetDefault();
    void SetSwitchable(bool on) { SetFlag(YFlagButtonSwitchable, on); }
    void SetUnswitchable(bool on) { SetFlag(YFlagButtonUnswitchable, on); }
    int32_t GetModalValue() const { return ModalValue; }
    void SetModalValue(int32_t value) { ModalValue = value; }
    void SetHighlightColor(YStdColor color) { HighlightColor = color; }

    YClickEvent ClickEvent;

protected:
    // Repaints the buttons under the root that share this button's group value.
    void InvalidateGroup(YControl* root);

    YContent SwitchedContent;
    int32_t ModalValue = 0;
    YLinkedValue<bool> Switched{false};
    int32_t* GroupValue = nullptr;
    int32_t SwitchedValue = 0;
    int32_t UnswitchedValue = -1;
    YStdColor HighlightColor = YStdColor::Shape;
};

class YRepeaterButton : public YButton, public YTimer
{
public:
    YRepeaterButton(YControl* parent, const YString& name, const YContent& content = YContent());
    ~YRepeaterButton() override;

    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    void OnKeyDown(int x, int y) override;
    void OnKeyUp(int x, int y) override;
    void OnTimer() override { OnRepeat(); }
    virtual void OnRepeat();
    // The period until the next repeated click (ms), 0 while not repeating.
    int32_t GetCurrentInterval() const { return Repeating ? CurrentInterval : 0; }

private:
    void Start(int x, int y);

    int32_t CurrentInterval = 200;
    int32_t MinimumInterval = 40;
    int32_t FirstInterval = 200;
    bool Repeating = false;
};
