// Wrappers that give any value a square or fourth-power position scale, so that a knob or a
// slider spends more of its travel on the low end of the inner value's range. Everything but
// the positions is forwarded to the inner value, which the wrapper deletes only when it owns it.
#pragma once

#include "gui/values/YValue.h"

class YValueScaleSqr : public YValue
{
public:
    YValueScaleSqr(YValue* inner, bool ownsInner) : YValueScaleSqr(inner, ownsInner, 2) {}
    ~YValueScaleSqr() override;

    YString GetAsText() const override { return Inner->GetAsText(); }
    void SetFromText(const YString& text) override { Inner->SetFromText(text); }
    bool SetDefault() override { return Inner->SetDefault(); }
    bool Store(YXmlItem& element) const override { return Inner->Store(element); }
    void Load(YXmlItem& element) override { Inner->Load(element); }
    void LoadXML(YXmlItem& element) override { Inner->LoadXML(element); }
    const YCharFilter::Interface& GetCharFilter() const override { return Inner->GetCharFilter(); }
    YString GetText() const override { return Inner->GetText(); }
    YString FormatValue() const override { return Inner->FormatValue(); }
    YContent GetContent() const override { return Inner->GetContent(); }
    // The inner value's text at the position raised to the exponent.
    YString FormatFrom01Text(double position) const override;
    bool SetFromUserText(const YString& text) override { return Inner->SetFromUserText(text); }
    bool ParseValue(const YString& text) override { return Inner->ParseValue(text); }
    void ExtendEditDialog(YEditTextDialog&) override {}
    void Clamp() override { Inner->Clamp(); }
    bool StepAccelerated(int steps, int power) override { return Inner->StepAccelerated(steps, power); }
    bool Step(int steps) override { return Inner->Step(steps); }
    // The inner position's root.
    double Get01() const override;
    // The inner value set at the position raised to the exponent.
    bool Set01(double position) override;
    int GetStepCount() const override { return Inner->GetStepCount(); }
    YString FormatStepText(int index) const override { return Inner->FormatStepText(index); }
    YContent FormatStep(int index) const override { return Inner->FormatStep(index); }
    bool SetStep(int index) override { return Inner->SetStep(index); }

    YValue* GetInner() const { return Inner; }

protected:
    YValueScaleSqr(YValue* inner, bool ownsInner, int exponent);

private:
    YValue* Inner;
    bool OwnsInner;
    int Exponent;
};

template <int N>
class YValueScalePower : public YValueScaleSqr
{
public:
    YValueScalePower(YValue* inner, bool ownsInner) : YValueScaleSqr(inner, ownsInner, N) {}
};
