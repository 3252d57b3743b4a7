// A value whose choices are texts its owner fixes at run time (a YStringList or an array of
// constant texts); the number is the index of the chosen text. The choices (and a caller's
// variable) are referred to, never copied or freed: the owner keeps them alive and unchanged
// while the value exists. A number that somebody else set outside the choices is read as the
// nearest choice; a text that names no choice changes nothing.
#pragma once

#include "foundation/core/YCharFilter.h"
#include "foundation/text/YStringList.h"
#include "gui/values/YLinkedValue.h"
#include "gui/values/YValue.h"

#include <algorithm>
#include <cmath>
#include <vector>

// How a list value reads its choices.
template <class Items>
struct YValueListChoices;

template <>
struct YValueListChoices<const YStringList&>
{
    explicit YValueListChoices(const YStringList& list) : List(&list) {}
    // Choice index; "" beyond the list's own end.
    YString Get(int index) const { return index >= 0 && index < List->GetCount() ? (*List)[index] : YString(); }
    const YStringList* List;
};

template <>
struct YValueListChoices<const char* const*>
{
    explicit YValueListChoices(const char* const* texts) : Texts(texts) {}
    // Choice index (refers to the constant text); "" without texts.
    YString Get(int index) const { return Texts != nullptr ? YString(Texts[index]) : YString(); }
    const char* const* Texts;
};

template <class Item, class Items, class Index>
class YValueList : public YValue
{
public:
    // How the choices are passed (a reference to the owner's list, or the owner's array).
    using ChoicesType = Items;

    // Binds the storage, clamps the number into the choices (writing it back only when the
    // clamp changed it) and takes it as the default. count is the number of choices.
    YValueList(const YLinkedValue<Index>& binding, Items items, Index count) : Choices(items), Count(count)
    {
        Storage.Bind(binding);
        Index clamped = ClampIndex(Storage.Get());
        if (clamped != Storage.Get())
            Storage.Set(clamped);
        DefaultValue = clamped;
    }

    // The choice's own text (no callback).
    YString GetAsText() const override { return FormatValue(); }
    // The choice of the text; no clamp.
    void SetFromText(const YString& text) override { ParseValue(text); }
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
    const YCharFilter::Interface& GetCharFilter() const override { return YCharFilter::AllFilter; }
    // The current choice's text; "" without choices.
    YString FormatValue() const override { return GetChoice(Storage.Get()); }
    YString FormatFrom01Text(double position) const override { return GetChoice(PositionToIndex(position)); }
    // The first choice equal to the text (case and accents ignored); nothing without one.
    bool ParseValue(const YString& text) override
    {
        for (Index i = 0; i < Count; i++)
        {
            if (YString::CompareNoCase(Choices.Get(i), text) == 0)
            {
                Index before = Storage.Get();
                Storage.Set(i);
                return i != before;
            }
        }
        return false;
    }
    void Clamp() override { Storage.Set(ClampIndex(Storage.Get())); }
    bool StepAccelerated(int steps, int) override { return Step(steps); }
    bool Step(int steps) override
    {
        Index before = Storage.Get();
        Storage.Set(ClampIndex(static_cast<long long>(before) + steps));
        return Storage.Get() != before;
    }
    // Choice n at n / (count - 1); 0 for fewer than two choices.
    double Get01() const override { return Count > 1 ? ClampIndex(Storage.Get()) / (Count - 1.0) : 0.0; }
    bool Set01(double position) override
    {
        Index index = PositionToIndex(position);
        bool changed = index != Storage.Get();
        Storage.Set(index);
        Clamp();
        return changed;
    }
    int GetStepCount() const override { return Count; }
    YString FormatStepText(int index) const override { return GetChoice(index); }
    // The choice of the index (held to the choices); true when the number changed.
    bool SetStep(int index) override
    {
        Index before = Storage.Get();
        Storage.Set(ClampIndex(index));
        return Storage.Get() != before;
    }

    Index GetNumber() const { return Storage.Get(); }
    void SetNumber(Index number) { Storage.Set(number); }
    Index GetCount() const { return Count; }
    Index GetDefaultValue() const { return DefaultValue; }
    void SetDefaultValue(Index number) { DefaultValue = number; }

private:
    Index ClampIndex(long long number) const
    {
        return Count <= 0 ? 0 : static_cast<Index>(std::clamp<long long>(number, 0, Count - 1));
    }
    // The text of the choice nearest to the number; "" without choices.
    YString GetChoice(long long number) const { return Count > 0 ? Choices.Get(ClampIndex(number)) : YString(); }
    Index PositionToIndex(double position) const
    {
        double index = std::trunc((Count - 1) * position + 0.5);
        return std::isnan(index) ? 0 : ClampIndex(static_cast<long long>(std::clamp(index, -1.0, double(Count))));
    }

    YValueListChoices<Items> Choices;
    Index Count;
    Index DefaultValue = 0;
    YLinkedValue<Index> Storage;
};

using YValueStringList = YValueList<YString, const YStringList&, int>;
using YValueTextList = YValueList<const char*, const char* const*, int>;

// A list value that shows one content per choice (a picture with its text, say) wherever its
// choices are displayed; the texts stay its stored and typed form. The contents are the owner's,
// referred to and shared, never copied: the owner keeps the list alive while the value exists. A
// choice without a content entry shows an empty text.
template <class L>
class YValueContentList : public L
{
public:
    YValueContentList(const YLinkedValue<int>& binding, typename L::ChoicesType items, int count,
                      const std::vector<YContent>* contents)
        : L(binding, items, count), Contents(contents)
    {
    }

    YContent GetContent() const override { return GetEntry(this->GetNumber()); }
    YContent FormatFrom01(double position) const override
    {
        int count = this->GetCount();
        double index = std::trunc((count - 1) * position + 0.5);
        return GetEntry(std::isnan(index) ? 0 : static_cast<long long>(std::clamp(index, -1.0, double(count))));
    }
    YContent FormatStep(int index) const override { return GetEntry(index); }

    const std::vector<YContent>* GetContents() const { return Contents; }
    void SetContents(const std::vector<YContent>* contents) { Contents = contents; }

private:
    // The entry of the choice nearest to the number; an empty text without one.
    YContent GetEntry(long long number) const
    {
        int count = this->GetCount();
        if (!Contents || Contents->empty() || count <= 0)
            return YValue::MakeTextContent(YString());
        long long index = std::clamp<long long>(number, 0, count - 1);
        if (index >= static_cast<long long>(Contents->size()))
            return YValue::MakeTextContent(YString());
        return (*Contents)[static_cast<size_t>(index)];
    }

    const std::vector<YContent>* Contents;
};

using YValueContentStringList = YValueContentList<YValueStringList>;
using YValueContentTextList = YValueContentList<YValueTextList>;
