// YControlValue: the base of the controls that show and edit a YValue (and optionally a second
// value, the top of a range). It keeps the shown text current and offers stepping, positions,
// defaults, a choice among discrete positions, typed text and the value as control state.
// YControlValueVerticalDragging adds what knobs and value buttons share: dragging (up and down,
// and across a value bar), the wheel, the keys and clicks.
#pragma once

#include "gui/standard/YControlContent.h"

#include <memory>
#include <vector>

class YControlValue;
class YMenu;
class YValue;

// Asks the user for a value's text or discrete position. The dialogs area installs the real
// one; until a prompt answers, nothing changes. The answer reaches the control through
// YControlValue::OnValueText / OnMaximumText / ChooseStep, possibly later.
class YValuePrompt
{
public:
    virtual ~YValuePrompt() = default;
    // A one-line text entry with the prompt and the initial text.
    virtual void EnterText(YControlValue* control, bool maximum, const YString& prompt, const YString& text) = 0;
    // A choice among the value's positions (current marked).
    virtual void ChoosePosition(YControlValue* control, int count, int current) = 0;
};

// Flags of the control's flag set used by value controls (above the framework's flags).
enum YControlValueFlag : int
{
    YFlagValueOwnValue = 110,
    YFlagValueOwnMaximum = 111,
    YFlagValueMenuAllowed = 112,
    YFlagValueEditAsText = 113,
    YFlagValueDragging = 114,
    YFlagValueClickShowsMenu = 115,
    YFlagValueClickSteps = 116,
};

// Keeps the style's capitals off a control while it lasts.
class YNoUpperCaseScope
{
public:
    explicit YNoUpperCaseScope(YControl* control) : Control(control), Was(control->GetFlag(YFlagNoUpperCase))
    {
        Control->SetFlag(YFlagNoUpperCase);
    }
    ~YNoUpperCaseScope() { Control->SetFlag(YFlagNoUpperCase, Was); }
    YNoUpperCaseScope(const YNoUpperCaseScope&) = delete;
    YNoUpperCaseScope& operator=(const YNoUpperCaseScope&) = delete;

private:
    YControl* Control;
    bool Was;
};

class YControlValue : public YControlContent
{
public:
    YControlValue(YControl* parent, const YString& name, YValue* value = nullptr, bool ownValue = false,
                  YValue* maximum = nullptr, bool ownMaximum = false);
    ~YControlValue() override;

    void LoadXML(YXmlItem& element) override;
    // The pointer's edit gesture (YEditGesture): a button pressed on the control until all are up,
    // or a burst of wheel steps; it ends too when the control hides or goes.
    void OnOwnMouse(const YWindowMessage& message, bool done) override;
    void OnHidden() override;
    void ComputeRects() override;
    void Paint(YDrawer& drawer) override;
    void Actualise() override;
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;
    void SetDefaultValue() override;

    virtual void SetValue(YValue* value, bool own);
    virtual YContent GetValueContent() { return YContent("", 24); }
    void SetMaximum(YValue* maximum, bool own);
    YValue* GetValue() const { return Value; }
    YValue* GetMaximum() const { return Maximum; }

    void StepValue(int steps, bool maximum = false);
    void SetPosition(bool maximum, double position);
    void ResetToDefault();
    bool IsDiscrete() const;
    void ShowValueMenu();
    void StepChoice(int delta);
    void EditValueAsText(bool maximum);
    // Answers of the prompt. A text the value refuses (a YException) leaves it as it was and
    // shows the exception's message.
    void OnValueText(const YString& text);
    void OnMaximumText(const YString& text);
    void ChooseStep(int index);
    // Sets the value back to a position during a drag.
    void RestorePosition(bool maximum, double position);

    void SetValueBarAlpha(uint8_t alpha) { ValueBarAlpha = alpha; }
    void SetBusyCounter(int32_t* counter) { BusyCounter = counter; }

    static void SetPrompt(YValuePrompt* prompt);
    static YValuePrompt* GetPrompt();

    // The index of the value's current discrete position.
    static int GetCurrentStep(const YValue& value);

    YNotifyEvent OnStateLoaded;

protected:
    // Counts a change made by the control itself while it lasts.
    struct Busy
    {
        explicit Busy(int32_t* counter) : Counter(counter)
        {
            if (Counter)
                ++*Counter;
        }
        ~Busy()
        {
            if (Counter)
                --*Counter;
        }
        int32_t* Counter;
    };
    YValue* Target(bool maximum) const { return maximum ? Maximum : Value; }
    // A typed text for the value or the maximum.
    void TakeText(bool maximum, const YString& text);
    // The bar behind the text, as long as the value's position, at the value-bar alpha.
    void PaintValueBar(YDrawer& drawer);
    // A text centred in the area over a plate that sets it off from what lies below: dark under
    // a light text colour, light under a dark one.
    static void PaintOnPlate(YDrawer& drawer, const YContent& content, YRect area);
    void OnValueMenuClose(YOnNotifyParams*);
    // The grouped window of positions: one column of buttons under each first word, modal over
    // the control's window without a loop of its own.
    void ShowGroupedValueMenu(const std::vector<YContent>& contents, std::vector<YString> prefixes);
    void OnGroupedValueMenuClose(YOnNotifyParams*);

public:
    // The grouped window of positions last shown (open or closed), or null.
    YControl* GetGroupedValueMenu() const { return GroupedValueMenu.get(); }
    // The first word of a position's text (empty unless it starts with an ASCII letter).
    static YString GroupPrefix(const YString& text);
    // Twenty positions or more, five in a row sharing their first word.
    static bool IsGroupedMenu(const std::vector<YString>& prefixes);

protected:
    YValue* Value = nullptr;
    YValue* Maximum = nullptr;
    uint8_t ValueBarAlpha = 0;
    int32_t* BusyCounter = nullptr;
    // The last plain menu of positions.
    std::unique_ptr<YMenu> ValueMenu;
    // The last grouped window of positions, and the count of positions it offered.
    std::unique_ptr<YControl> GroupedValueMenu;
    int GroupedStepCount = 0;
};

class YControlValueVerticalDragging : public YControlValue
{
public:
    YControlValueVerticalDragging(YControl* parent, const YString& name, YValue* value = nullptr, bool own = false);

    void SetValue(YValue* value, bool own) override;
    void GenerateHelp(YXmlItem& item) override;
    bool HasHelp() override { return true; }
    bool OnMessage(YWindowMessage& message) override;
    YStdCursor GetCursor(const YSize& point) override;
    virtual bool IsTextEditPoint(const YSize& /*point*/) { return false; }

    int GetPixelsPerStep() const { return PixelsPerStep; }
    // Pixels per step for a value with that many positions (0 = continuous).
    static int PixelsPerStepFor(int positions);

    // Pixels the pointer may move while a press on the value's text stays a click.
    static constexpr int ClickSlack = 3;

protected:
    void EditByTextOrMenu();
    void StartDrag(const YSize& point);
    void EndDrag() { SetFlag(YFlagValueDragging, false); }
    // A left press: a drag, or a click on the text that opens the text entry when it ends there.
    void PressAt(const YSize& point, bool editPoint);
    // A move of the drag: up and down by steps, across a value bar by its width.
    void DragTo(const YSize& point, const YRect& rect, uint8_t modifiers);

    YSize Anchor{0, 0};
    YSize PressPoint{0, 0};
    int32_t PixelsPerStep = 1;
    int32_t Remainder = 0;
    double StartPosition = 0;
    // The part of the pointer's way across a bar that the value's positions have not taken yet.
    double Sideways = 0;
    bool PixelsPerStepSet = false;
    // The last left press dragged the value (its pair with the next press is no double click).
    bool Dragged = false;
    // The last left press was on the text and has not become a drag.
    bool TextPress = false;
};
