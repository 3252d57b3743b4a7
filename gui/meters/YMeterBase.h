// YMeterBase: what bar meters and time graphs share: the source they show (the meter set
// model's, not owned), their name, channel count, visibility, activity, groups, drawing order and
// category, the click that resets meters and the request for a context menu. The meter set's
// controls own every meter registered with them.
#pragma once

#include "dsp/meters/YMeterSource.h"
#include "foundation/events/YEvent.h"
#include "foundation/events/YEventTarget.h"
#include "foundation/text/YString.h"
#include "gui/controls/YControl.h"

#include <cstdint>

class YMeterSetControls;
class YXmlItem;

// How the meters area lays its bar meters out (constant in this system).
struct YMeterLayoutOptions
{
    bool HorizontalBars = false;
    bool ShowMaximumText = true;
    bool ShowChannelMaximumTexts = false;
    int NameLabelStyle = 1; // the name label's font
    int ValueButtonStyle = 0;
    int ValueTextWidth = 40;
    int NameWidth = 80;
    int VerticalAxisWidth = 30;
};

class YMeterBase : public YEventTarget
{
public:
    explicit YMeterBase(const YString& name);
    ~YMeterBase() override;

    virtual void SetChannelCount(int count) { ChannelCount = count; }
    // Applies visibility, size and thresholds to the controls.
    virtual void Actualise() = 0;
    virtual void SetActive(bool on) { Active = on; }
    // Resets the source.
    virtual void Reset();
    virtual YString FormatValue(double value) const;
    // The meter's own element ("M" or "T" and its name) in the meter set's settings. The source's
    // settings travel with the meter set model.
    virtual void StoreState(YXmlItem& /*element*/, bool /*storing*/) {}

    // A click on a maximum text or a bar's caption: resets every meter of the set, only this one
    // with the Command key held or outside a set.
    void OnClick(YOnClickParams* params);
    // Raises the menu request with the clicked control.
    void OnRightClick(YOnClickParams* params);

    // The meter set's layout options, or the defaults outside a set.
    const YMeterLayoutOptions& GetLayoutOptions() const;
    void SetMeterSet(YMeterSetControls* set) { MeterSet = set; }
    YMeterSetControls* GetMeterSet() const { return MeterSet; }
    void SetSource(YMeters::YSourceSingleValue* source) { Source = source; }
    YMeters::YSourceSingleValue* GetSource() const { return Source; }
    const YString& GetName() const { return Name; }
    int GetChannelCount() const { return ChannelCount; }
    bool IsVisible() const { return Visible; }
    void SetVisible(bool on) { Visible = on; }
    bool IsActive() const { return Active; }
    const YString& GetGroups() const { return Groups; }
    void SetGroups(const YString& groups) { Groups = groups; }
    int GetDrawingOrder() const { return DrawingOrder; }
    void SetDrawingOrder(int order) { DrawingOrder = order; }
    const YString& GetCategory() const { return Category; }
    void SetCategory(const YString& category) { Category = category; }

    // Raised with the clicked control as sender when one of the meter's controls asks for a
    // context menu.
    YNotifyEvent MenuRequest;

protected:
    YMeterSetControls* MeterSet = nullptr;
    YMeters::YSourceSingleValue* Source = nullptr;
    YString Name;
    std::int32_t ChannelCount = 8;
    bool Visible = true;
    bool Active = true;
    YString Groups;
    std::int32_t DrawingOrder = 0;
    YString Category;
};
