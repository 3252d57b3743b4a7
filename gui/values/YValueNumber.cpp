/*
 * Implements the numeric value template for the six type combinations instantiated at the end.
 * Every write reaches the bound storage through SetNumber; Assign, SetDefault and Set01 follow it
 * with Clamp, while SetFromText, Load and LoadXML leave the number unclamped. Integer types
 * compute ranges, positions and steps in long double and come back through ToStorage, which
 * saturates at the type's limits. Storage texts (GetAsText, SetFromText, Store, Load) are always
 * the plain number, while FormatValue and ParseValue go through the Format pattern.
 */
#include "gui/values/YValueNumber.h"

#include "foundation/core/YCharFilter.h"
#include "foundation/core/YException.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/text/YStringScanner.h"
#include "gui/values/YValueTextReader.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace
{

// Picks the real or integer branch of each method at compile time: float and double are real; int,
// short and long long take the integer branches.
template <class S>
constexpr bool IsReal = std::is_floating_point_v<S>;

// Integers compute in long double, which holds every 64-bit integer exactly.
using Wide = long double;

// A number held to the finite range of the storage type; an integer takes 0 for not-a-number.
template <class S>
S ToStorage(Wide number)
{
    // Comparing in Wide keeps the limits exact and saturates infinities too: for short, 40000
    // gives 32767 and -40000 gives -32768.
    if (number >= static_cast<Wide>(std::numeric_limits<S>::max()))
        return std::numeric_limits<S>::max();
    if (number <= static_cast<Wide>(std::numeric_limits<S>::lowest()))
        return std::numeric_limits<S>::lowest();
    // Not-a-number fails both comparisons above; a real type keeps it, but casting it to an
    // integer would be undefined, so 0 is returned.
    if constexpr (!IsReal<S>)
    {
        if (std::isnan(number))
            return 0;
    }
    return static_cast<S>(number);
}

// trunc(x + 0.5), 0 for not-a-number: the nearest integer position of the integer instances.
Wide RoundPosition(Wide x)
{
    // Examples: 2.5 gives 3 and 2.49 gives 2.
    return std::isnan(x) ? 0 : std::trunc(x + 0.5L);
}

// A definition attribute: a leading number, or a decimal integer that is 0 without digits.
template <class S>
S ReadDefinition(const YString& text)
{
    // Integers use the 64-bit reader and then saturate: "40000" for short gives 32767, and "abc"
    // gives 0.
    if constexpr (IsReal<S>)
        return ToStorage<S>(LeadingNumber(text));
    else
        return ToStorage<S>(static_cast<Wide>(ReadLeadingInteger(text).Value));
}

YString Trimmed(const YString& text)
{
    YString trimmed(text);
    trimmed.Trim();
    return trimmed;
}

} // namespace

template <class S, class A, int I, int L>
YValueNumber<S, A, I, L>::YValueNumber(const YLinkedValue<S>& binding, S minimum, S maximum)
    : Minimum(minimum), Maximum(maximum), Increment(1), LargeIncrement(10), DefaultValue(0), Format("{0}")
{
    // Binding comes first, because Clamp and the default read the bound number.
    Storage.Bind(binding);
    Clamp();
    DefaultValue = binding.IsOwn() ? binding.GetOwn() : Storage.Get();
    if constexpr (IsReal<S>)
    {
        // Example: range 0..100 gives a step of 0.05 and a large step of 0.5; an empty or inverted
        // range falls back to 1 and 10.
        S increment = (maximum - minimum) * static_cast<S>(0.0005);
        Increment = increment > 0 ? increment : 1;
        LargeIncrement = 10 * Increment;
    }
    else
    {
        // Truncated to a whole step: range 0..10000 gives 5 and 50, while 0..100 gives trunc(0.05)
        // = 0, so the step becomes 1 and the large step 10.
        Wide increment = std::trunc((static_cast<Wide>(maximum) - minimum) * 0.0005L);
        Increment = increment > 0 ? ToStorage<S>(increment) : 1;
        LargeIncrement = ToStorage<S>(10 * static_cast<Wide>(Increment));
    }
}

template <class S, class A, int I, int L>
YString YValueNumber<S, A, I, L>::GetAsText() const
{
    // The storage text ignores Format, so the pattern never affects what is saved.
    if constexpr (IsReal<S>)
        return YString::FromDouble(static_cast<double>(GetNumber()), 6);
    else
        return YString::FromInteger(GetNumber());
}

template <class S, class A, int I, int L>
void YValueNumber<S, A, I, L>::SetFromText(const YString& text)
{
    // No clamp here; text without a number sets 0.
    SetNumber(ReadDefinition<S>(text));
}

template <class S, class A, int I, int L>
bool YValueNumber<S, A, I, L>::SetDefault()
{
    // The change is measured against the default itself, before the clamp moves it.
    bool changed = GetNumber() != DefaultValue;
    SetNumber(DefaultValue);
    Clamp();
    return changed;
}

template <class S, class A, int I, int L>
bool YValueNumber<S, A, I, L>::Store(YXmlItem& element) const
{
    // Double goes through StoreDouble and float through the float setter; integers are written as
    // decimal text.
    if constexpr (std::is_same_v<S, double>)
        StoreDouble(element, GetName(), GetNumber());
    else if constexpr (std::is_same_v<S, float>)
        element.SetAttributeFloat(GetName(), GetNumber());
    else
        element.SetAttribute(GetName(), YString::FromInteger(GetNumber()));
    return true;
}

template <class S, class A, int I, int L>
void YValueNumber<S, A, I, L>::Load(YXmlItem& element)
{
    // A missing attribute resets to the clamped default.
    if (!element.HasAttribute(GetName()))
    {
        SetDefault();
        return;
    }
    // The text must yield exactly one part that ReadPart accepts; otherwise the current number
    // stays. The loaded number is not clamped.
    YStringScanner scanner("{0}", Trimmed(element.GetAttribute()));
    S number;
    if (scanner.GetCount() == 1 && ReadPart(scanner.GetPart(0), number))
        SetNumber(number);
}

template <class S, class A, int I, int L>
void YValueNumber<S, A, I, L>::LoadXML(YXmlItem& element)
{
    YValue::LoadXML(element);
    if (element.HasAttribute("min"))
        Minimum = ReadDefinition<S>(element.GetAttribute());
    if (element.HasAttribute("max"))
        Maximum = ReadDefinition<S>(element.GetAttribute());
    // The default sets the number first; a "value" attribute then overrides it, and without
    // "default" that loaded value becomes the default.
    bool hasDefault = element.HasAttribute("default");
    if (hasDefault)
    {
        DefaultValue = ReadDefinition<S>(element.GetAttribute());
        SetNumber(DefaultValue);
    }
    if (element.HasAttribute("value"))
    {
        SetNumber(ReadDefinition<S>(element.GetAttribute()));
        if (!hasDefault)
            DefaultValue = GetNumber();
    }
    if (element.HasAttribute("inc"))
        Increment = ReadDefinition<S>(element.GetAttribute());
    // Without "maxinc" the large step is raised to at least the step: "inc" 20 over the
    // constructor's large step of 10 gives 20.
    if (element.HasAttribute("maxinc"))
        LargeIncrement = ReadDefinition<S>(element.GetAttribute());
    else
        LargeIncrement = std::max(LargeIncrement, Increment);
    if (element.HasAttribute("format"))
        Format = element.GetAttribute();
}

template <class S, class A, int I, int L>
const YCharFilter::Interface& YValueNumber<S, A, I, L>::GetCharFilter() const
{
    if constexpr (IsReal<S>)
        return YCharFilter::FloatFilter;
    else
        return YCharFilter::IntegerFilter;
}

template <class S, class A, int I, int L>
YString YValueNumber<S, A, I, L>::FormatNumber(A number) const
{
    try
    {
        YStringFormatter formatter(Format);
        // A decides the argument type, so a short is formatted as long long and a float as double.
        if constexpr (IsReal<A>)
            formatter << static_cast<double>(number);
        else
            formatter << static_cast<long long>(number);
        return formatter.GetResult();
    }
    catch (const YException&)
    {
        // A pattern that ends inside a place shows the plain number.
        if constexpr (IsReal<A>)
            return YStringFormatter("{0}") << static_cast<double>(number);
        else
            return YString::FromInteger(number);
    }
}

template <class S, class A, int I, int L>
YString YValueNumber<S, A, I, L>::FormatValue() const
{
    // Widened to A first, e.g. a float number is formatted as a double.
    return FormatNumber(static_cast<A>(GetNumber()));
}

template <class S, class A, int I, int L>
YString YValueNumber<S, A, I, L>::FormatFrom01Text(double position) const
{
    if constexpr (IsReal<S>)
    {
        // Computed in A, so a float range interpolates in double.
        A minimum = Minimum;
        return FormatNumber(minimum + (static_cast<A>(Maximum) - minimum) * position);
    }
    else
    {
        // Integer positions round to a whole offset: range 0..10 at position 0.26 gives 2.6, which
        // rounds to 3.
        Wide offset = RoundPosition((static_cast<Wide>(Maximum) - Minimum) * position);
        return FormatNumber(ToStorage<A>(Minimum + offset));
    }
}

template <class S, class A, int I, int L>
bool YValueNumber<S, A, I, L>::ReadPart(const YString& part, S& number) const
{
    if constexpr (IsReal<S>)
    {
        // Reals always succeed: a part without a number reads as 0.
        number = ToStorage<S>(LeadingNumber(part));
        return true;
    }
    else
    {
        YLeadingInteger read = ReadLeadingInteger(part);
        // For long long, a part without sign or digit reads as 0; int and short reject it.
        if (!read.Found && !std::is_same_v<S, long long>)
            return false;
        number = ToStorage<S>(static_cast<Wide>(read.Value));
        return true;
    }
}

template <class S, class A, int I, int L>
bool YValueNumber<S, A, I, L>::Assign(S number)
{
    S before = GetNumber();
    SetNumber(number);
    Clamp();
    // Compared after the clamp, so a number that the clamp pulls back to its old value reports no
    // change.
    return GetNumber() != before;
}

template <class S, class A, int I, int L>
bool YValueNumber<S, A, I, L>::ParseValue(const YString& text)
{
    try
    {
        // The display pattern doubles as the scanning pattern, so typed text must match Format; a
        // pattern the scanner rejects throws and yields false.
        YStringScanner scanner(Format, Trimmed(text));
        S number;
        if (scanner.GetCount() != 1 || !ReadPart(scanner.GetPart(0), number))
            return false;
        return Assign(number);
    }
    catch (const YException&)
    {
        return false;
    }
}

template <class S, class A, int I, int L>
void YValueNumber<S, A, I, L>::Clamp()
{
    S number = GetNumber();
    // The maximum is applied first and the minimum last, so an inverted range ends at the minimum:
    // with minimum 5 and maximum 3, a number of 4 becomes 3, then 5.
    if (number > Maximum)
        number = Maximum;
    // Not-a-number ends at the minimum too.
    if (!(number >= Minimum))
        number = Minimum;
    SetNumber(number);
}

template <class S, class A, int I, int L>
bool YValueNumber<S, A, I, L>::StepAccelerated(int steps, int power)
{
    if constexpr (IsReal<S>)
    {
        // The step doubles with each power, up to the large step: step 0.05 with large step 0.5 at
        // power 3 gives 0.4, and at power 4 it is capped at 0.5.
        S increment = std::min(LargeIncrement, static_cast<S>(std::ldexp(1.0, power)) * Increment);
        return Assign(GetNumber() + steps * increment);
    }
    else
    {
        // Integer example: step 1, large step 10, power 2 gives 4, so 3 steps add 12.
        Wide factor = std::trunc(std::ldexp(1.0L, power));
        Wide increment = std::min(static_cast<Wide>(LargeIncrement), factor * Increment);
        return Assign(ToStorage<S>(GetNumber() + steps * increment));
    }
}

template <class S, class A, int I, int L>
bool YValueNumber<S, A, I, L>::Step(int steps)
{
    if constexpr (L == 1)
    {
        // Logarithmic values move the position instead of the number: 20 steps from position 0.5
        // reach 0.52, held within 0..1.
        return Set01(std::clamp(Get01() + steps * 0.001, 0.0, 1.0));
    }
    else if constexpr (IsReal<S>)
    {
        return Assign(GetNumber() + steps * Increment);
    }
    else
    {
        // A quarter of the steps, at least one.
        long long magnitude = std::max(1LL, std::llabs(static_cast<long long>(steps)) / 4);
        // Examples: 10 steps move by 2, -3 by -1, and 0 by 0 even though the magnitude is 1.
        long long count = steps > 0 ? magnitude : (steps < 0 ? -magnitude : 0);
        return Assign(ToStorage<S>(GetNumber() + count * static_cast<Wide>(Increment)));
    }
}

template <class S, class A, int I, int L>
double YValueNumber<S, A, I, L>::Get01() const
{
    // A zero-width range has no position, which also avoids a division by zero.
    if (Maximum == Minimum)
        return 0;
    // Example: 25 in the range 0..100 is 0.25; a not-a-number result maps to 0.
    double position = (static_cast<double>(GetNumber()) - Minimum) / (static_cast<double>(Maximum) - Minimum);
    return std::isnan(position) ? 0 : std::clamp(position, 0.0, 1.0);
}

template <class S, class A, int I, int L>
bool YValueNumber<S, A, I, L>::Set01(double position)
{
    S number;
    if constexpr (IsReal<S>)
    {
        A minimum = Minimum;
        number = ToStorage<S>(minimum + (static_cast<A>(Maximum) - minimum) * position);
    }
    else
    {
        // Same rounding as FormatFrom01Text, so a position shows the number it sets.
        number = ToStorage<S>(Minimum + RoundPosition((static_cast<Wide>(Maximum) - Minimum) * position));
    }
    // Like SetDefault, the change is measured before the clamp.
    bool changed = GetNumber() != number;
    SetNumber(number);
    Clamp();
    return changed;
}

template <class S, class A, int I, int L>
int YValueNumber<S, A, I, L>::GetStepCount() const
{
    if constexpr (IsReal<S>)
    {
        // Real values report no discrete steps.
        return 0;
    }
    else
    {
        // Both ends count: 0..10 gives 11 steps; an inverted range gives 0, and a long long range
        // beyond int saturates at the int maximum.
        Wide count = static_cast<Wide>(Maximum) + 1 - Minimum;
        return count <= 0 ? 0 : ToStorage<int>(count);
    }
}

// These are the only instantiations, matching the header's extern declarations; any other
// combination would lack the method definitions.
template class YValueNumber<double, double, 0, 0>;
template class YValueNumber<float, double, 0, 0>;
template class YValueNumber<int, int, 1, 0>;
template class YValueNumber<short, int, 1, 0>;
template class YValueNumber<long long, long long, 1, 0>;
template class YValueNumber<double, double, 0, 1>;
