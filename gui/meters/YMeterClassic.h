// The bar meters: a source's values as bars of colour ranges with a hold mark, a name label and
// a maximum text. YMeterClassic grows its bars from the bottom; YMeterFromTop hangs them from the
// top (gain reduction, excess), YMeterCrest likewise in the crest colours; YMeterFromZero grows
// them both ways from a zero level (gain); YMeterStereo shows the width in its colours;
// YMeterInterval paints the band between a lower and an upper value (loudness range). The bar
// controls belong to the control tree and the ranges to the meter; a meter and its controls may
// go in either order.
#pragma once

#include "gui/controls/YFrameworkControls.h"
#include "gui/meters/YBarMeter.h"
#include "gui/meters/YMeterBase.h"

class YButton;
class YMeterClassic;

// A bar meter's container: tells the meter when the control tree destroys it, so that neither
// outlives the other's pointers.
class YMeterContainer : public YContainer
{
public:
    YMeterContainer(YControl* parent, const YString& name, YMeterClassic* meter);
    ~YMeterContainer() override;

    YMeterClassic* Meter;
};

class YMeterClassic : public YMeterBase
{
public:
    static constexpr int MaxBars = YMeters::MaxChannels;

    explicit YMeterClassic(const YString& name);
    ~YMeterClassic() override;

    void Actualise() override;
    // Builds the meter's controls in the parent and returns their container.
    virtual YControl* CreateControl(YControl* parent);
    // Reads the source and sets the bars and texts; repaints the bars that changed.
    virtual void Update();
    // The last mapping of a scale position before display.
    virtual double Transform(double value) const { return value; }
    // The value range and the hold mark of one bar.
    virtual void SetBar(int bar, double value, double hold);

    YControl* GetContainer() const { return Container; }
    YBarMeter* GetBar(int index) const { return index >= 0 && index < MaxBars ? Bars[index] : nullptr; }
    YButton* GetMaximumButton() const { return MaximumButton; }
    const YBarMeter::Range2Colors& GetValueRange2(int bar) const { return Value2[bar]; }
    const YBarMeter::Range2Colors& GetHoldRange2(int bar) const { return Hold2[bar]; }
    const YBarMeter::Range3Colors& GetValueRange3(int bar) const { return Value3[bar]; }
    const YBarMeter::Range3Colors& GetHoldRange3(int bar) const { return Hold3[bar]; }

    // Which range kinds the bars paint (before CreateControl).
    void SetRangeKinds(bool twoColors, bool threeColors);
    bool HasTwoColorRanges() const { return TwoColors; }
    bool HasThreeColorRanges() const { return ThreeColors; }
    void SetThresholds(double lower, double upper);
    double GetLowerThreshold() const { return LowerThreshold; }
    double GetUpperThreshold() const { return UpperThreshold; }

protected:
    friend class YMeterContainer;

    void SetTwoColors(int bar, int first, int second);
    void SetThreeColors(int bar, int first, int second, int third);
    // Forgets the controls (their container is being destroyed).
    void ForgetControls();

    YMeterContainer* Container = nullptr;
    YBarMeter* Bars[MaxBars] = {};
    bool TwoColors = true;
    YBarMeter::Range2Colors Value2[MaxBars];
    YBarMeter::Range2Colors Hold2[MaxBars];
    bool ThreeColors = false;
    YBarMeter::Range3Colors Value3[MaxBars];
    YBarMeter::Range3Colors Hold3[MaxBars];
    YButton* MaximumButton = nullptr;
    YString MaximumText;
    double LowerThreshold = 0.5;
    double UpperThreshold = 8.0 / 9.0;
};

class YMeterFromTop : public YMeterClassic
{
public:
    using YMeterClassic::YMeterClassic;
    void SetBar(int bar, double value, double hold) override;
};

class YMeterCrest : public YMeterFromTop
{
public:
    using YMeterFromTop::YMeterFromTop;
    void SetBar(int bar, double value, double hold) override;
};

class YMeterFromZero : public YMeterClassic
{
public:
    using YMeterClassic::YMeterClassic;
    // The zero level from the source's minimum value, the thresholds around it.
    void Actualise() override;
    void SetBar(int bar, double value, double hold) override;
    float GetZeroLevel() const { return ZeroLevel; }

private:
    float ZeroLevel = 0;
};

class YMeterStereo : public YMeterClassic
{
public:
    using YMeterClassic::YMeterClassic;
    void SetBar(int bar, double value, double hold) override;
};

class YMeterInterval : public YMeterClassic
{
public:
    using YMeterClassic::YMeterClassic;
    // The band from the lower value to the upper one; no hold mark.
    void SetBar(int bar, double value, double hold) override;
};
