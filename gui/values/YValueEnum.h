// An enumeration as a value: its display, storage and typed texts are the member names, its
// discrete positions the member numbers 0..N-1. The number lives in the value's own storage or
// in a caller's variable; a number that somebody else set outside 0..N-1 is read as the nearest
// member.
#pragma once

#include "foundation/core/YCharFilter.h"
#include "gui/values/YLinkedValue.h"
#include "gui/values/YValue.h"
#include "gui/values/YValueEnumTraits.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>

template <class T, class Traits = YValueEnumTraits<T>>
class YValueEnum : public YValue
{
public:
    static constexpr int Count = Traits::Count;
    static_assert(Count > 0, "an enumeration value needs members");

    // Binds the storage, clamps the number into 0..N-1 (writing it back only when the clamp
    // changed it) and takes it as the default.
    explicit YValueEnum(const YLinkedValue<int>& binding)
    {
        Storage.Bind(binding);
        int clamped = ClampIndex(Storage.Get());
        if (clamped != Storage.Get())
            Storage.Set(clamped);
        DefaultValue = clamped;
    }

    // The member's name (or the callback's text).
    YString GetAsText() const override { return GetText(); }
    void SetFromText(const YString& text) override { SetFromUserText(text); }
    bool SetDefault() override
    {
        bool changed = Storage.Get() != DefaultValue;
        Storage.Set(DefaultValue);
        Clamp();
        return changed;
    }
    void Load(YXmlItem& element) override
    {
        YValue::Load(element);
        Clamp();
    }
    // "id"; "default" (also the current member); "value" (also the default without "default").
    void LoadXML(YXmlItem& element) override
    {
        YValue::LoadXML(element);
        bool hasDefault = element.HasAttribute("default");
        if (hasDefault)
        {
            DefaultValue = Traits::Parse(element.GetAttribute());
            Storage.Set(DefaultValue);
        }
        if (element.HasAttribute("value"))
        {
            Storage.Set(Traits::Parse(element.GetAttribute()));
            if (!hasDefault)
                DefaultValue = Storage.Get();
        }
        Clamp();
    }
    const YCharFilter::Interface& GetCharFilter() const override { return YCharFilter::AllFilter; }
    YString FormatValue() const override { return GetMemberName(Storage.Get()); }
    YString FormatFrom01Text(double position) const override { return GetMemberName(PositionToIndex(position)); }
    bool ParseValue(const YString& text) override
    {
        int before = Storage.Get();
        Storage.Set(Traits::Parse(text));
        return Storage.Get() != before;
    }
    void Clamp() override { Storage.Set(ClampIndex(Storage.Get())); }
    // As Step: one member per step whatever the power.
    bool StepAccelerated(int steps, int) override { return Step(steps); }
    bool Step(int steps) override
    {
        int before = Storage.Get();
        Storage.Set(ClampIndex(static_cast<long long>(before) + steps));
        return Storage.Get() != before;
    }
    double Get01() const override { return Count > 1 ? ClampIndex(Storage.Get()) / (Count - 1.0) : 0.0; }
    bool Set01(double position) override
    {
        int index = PositionToIndex(position);
        bool changed = index != Storage.Get();
        Storage.Set(index);
        Clamp();
        return changed;
    }
    int GetStepCount() const override { return Count; }
    YString FormatStepText(int index) const override { return GetMemberName(index); }
    // The member of the index (held to 0..N-1); true when the number changed.
    bool SetStep(int index) override
    {
        int before = Storage.Get();
        Storage.Set(ClampIndex(index));
        return Storage.Get() != before;
    }

    int GetNumber() const { return Storage.Get(); }
    // Writes the number as it is.
    void SetNumber(int number) { Storage.Set(number); }
    int GetDefaultValue() const { return DefaultValue; }
    void SetDefaultValue(int number) { DefaultValue = number; }

    static int ClampIndex(long long number) { return static_cast<int>(std::clamp<long long>(number, 0, Count - 1)); }
    // The name of member number, read as the nearest member.
    static YString GetMemberName(long long number) { return Traits::GetName(ClampIndex(number)); }
    // The member nearest to the position: trunc(position x (N - 1) + 0.5), held to 0..N-1.
    static int PositionToIndex(double position)
    {
        double index = std::trunc(position * (Count - 1) + 0.5);
        return std::isnan(index) ? 0 : ClampIndex(static_cast<long long>(std::clamp(index, -1.0, double(Count))));
    }

private:
    YLinkedValue<int> Storage;
    int DefaultValue = 0;
};
