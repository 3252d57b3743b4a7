// YSwitcher: a value's text with two arrow buttons that step it; a click on the text opens the
// choice of positions. YSelector: every position of a discrete value (or any list of contents)
// side by side or in a grid of equal cells, the chosen one highlighted.
#pragma once

#include "gui/standard/YControlValue.h"
#include "gui/values/YLinkedValue.h"

#include <vector>

class YRepeaterButton;

class YSwitcher : public YControlValue
{
public:
    YSwitcher(YControl* parent, const YString& name, YValue* value = nullptr, bool own = false, bool buttons = true);

    uint8_t GetStretchFlags() override { return 1; }
    void GenerateHelp(YXmlItem& item) override;
    bool HasHelp() override { return true; }
    bool OnMessage(YWindowMessage& message) override;
    YStdCursor GetCursor(const YSize& point) override;

    YRepeaterButton* GetRightButton() const { return RightButton; }
    YRepeaterButton* GetLeftButton() const { return LeftButton; }

private:
    void OnRightButton(YOnClickParams*) { StepBy(1, true); }
    void OnLeftButton(YOnClickParams*) { StepBy(-1, true); }
    void StepBy(int steps, bool accelerated);

    YRepeaterButton* RightButton = nullptr;
    YRepeaterButton* LeftButton = nullptr;
};

enum YSelectorFlag : int
{
    YFlagSelectorGrid = 120,
    YFlagSelectorGradient = 121,
    YFlagSelectorAlwaysBackground = 122,
    YFlagSelectorFreeIndex = 123,
};

class YSelector : public YControlValue
{
public:
    YSelector(YControl* parent, const YString& name, YValue* value = nullptr, bool own = false);

    void GetContentSize(int& w, int& h) override;
    uint8_t GetStretchFlags() override;
    void ComputeRects() override;
    void Paint(YDrawer& drawer) override;
    void Actualise() override;
    bool OnMessage(YWindowMessage& message) override;
    YStdCursor GetCursor(const YSize&) override { return YStdCursor::Link; }
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;
    void SetValue(YValue* value, bool own) override;

    void AddItem(const YContent& content);
    void AddItemsFromValue(YValue* value);
    void ClearItems();
    void BindSelected(const YLinkedValue<int32_t>& source, bool notify);
    int ItemFromPoint(int x, int y);
    YRect GetItemRect(int index);
    int GetSelected() const { return Selected.Get(); }
    int GetItemCount() const { return static_cast<int>(Items.size()); }
    void SetGrid(bool on, int columns)
    {
        SetFlag(YFlagSelectorGrid, on);
        ColumnCount = std::max(1, columns);
    }

private:
    std::vector<YContent> Items;
    YLinkedValue<int32_t> Selected{0};
    int32_t Hovered = -1;
    int32_t ColumnCount = 1;
};
