// The value of every number a control shows and edits: a number of type S, bound to its own
// storage or to a caller's variable, with a range, a default, a step and a large step, and a
// text pattern for display and parsing. A is the type through which texts and positions are
// computed, I = 1 gives integer behaviour (discrete positions, steps of at least one), L = 1
// logarithmic stepping (Step moves the position by 0.001 per step).
#pragma once

#include "gui/values/YLinkedValue.h"
#include "gui/values/YValue.h"

template <class S, class A, int I, int L>
class YValueNumber : public YValue
{
public:
    // Binds the storage, sets the range, clamps, takes the bound number as default (a binding's
    // own initial number unchanged, even outside the range) and derives the steps from the
    // range.
    YValueNumber(const YLinkedValue<S>& binding, S minimum, S maximum);

    YString GetAsText() const override;
    void SetFromText(const YString& text) override;
    bool SetDefault() override;
    bool Store(YXmlItem& element) const override;
    void Load(YXmlItem& element) override;
    // "id", "min", "max", "default", "value", "inc", "maxinc", "format"; no clamp.
    void LoadXML(YXmlItem& element) override;
    const YCharFilter::Interface& GetCharFilter() const override;
    YString FormatValue() const override;
    YString FormatFrom01Text(double position) const override;
    bool ParseValue(const YString& text) override;
    void Clamp() override;
    bool StepAccelerated(int steps, int power) override;
    bool Step(int steps) override;
    double Get01() const override;
    bool Set01(double position) override;
    int GetStepCount() const override;

    S GetNumber() const { return Storage.Get(); }
    // Writes the number without clamping.
    void SetNumber(S number) { Storage.Set(number); }
    S GetMinimum() const { return Minimum; }
    S GetMaximum() const { return Maximum; }
    void SetRange(S minimum, S maximum)
    {
        Minimum = minimum;
        Maximum = maximum;
    }
    S GetIncrement() const { return Increment; }
    S GetLargeIncrement() const { return LargeIncrement; }
    void SetIncrements(S increment, S largeIncrement)
    {
        Increment = increment;
        LargeIncrement = largeIncrement;
    }
    S GetDefaultValue() const { return DefaultValue; }
    void SetDefaultValue(S value) { DefaultValue = value; }
    const YString& GetFormat() const { return Format; }
    void SetFormat(const YString& format) { Format = format; }

protected:
    // The pattern applied to a number (the plain number when the pattern cannot be used).
    YString FormatNumber(A number) const;
    // The number a storage or typed part reads as; false when it is no number (int and short).
    bool ReadPart(const YString& part, S& number) const;
    // Number := the new number, Clamp(); true when the number changed.
    bool Assign(S number);

private:
    YLinkedValue<S> Storage;
    S Minimum;
    S Maximum;
    S Increment;
    S LargeIncrement;
    S DefaultValue;
    YString Format;
};

extern template class YValueNumber<double, double, 0, 0>;
extern template class YValueNumber<float, double, 0, 0>;
extern template class YValueNumber<int, int, 1, 0>;
extern template class YValueNumber<short, int, 1, 0>;
extern template class YValueNumber<long long, long long, 1, 0>;
extern template class YValueNumber<double, double, 0, 1>;
