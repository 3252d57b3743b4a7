/*
 * Tests the table of value creators. The table must hold 30 type names, each once and found
 * without regard to case. Each type must start with its own number, range and display text, and
 * definition attributes must override those defaults. What each created value stores must load
 * back into a fresh value of the same definition after the settings go through XML text. Create is
 * the shared path: it looks up the creator by type name and owns the value it makes.
 */
#include "gui/values/YValueCreators.h"
#include "gui/values/YValueEnum.h"
#include "gui/values/YValueFrequency.h"
#include "gui/values/YValueSignalGeneratorShape.h"
#include "gui/values/YValueUnits.h"
#include "tests/gui/values/YValueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace
{

// Returns null for an unknown type name instead of calling a creator.
std::unique_ptr<YValue> Create(const char* type, YXmlItem& element)
{
    const YValueCreator* creator = FindValueCreator(type);
    return creator != nullptr ? std::unique_ptr<YValue>(creator->Create(element)) : nullptr;
}

// The number of a created real value, its range and its display text.
template <class V>
void ExpectReal(const char* type, double initial, double minimum, double maximum, const char* shown)
{
    auto element = Element({});
    auto value = Create(type, *element);
    // dynamic_cast checks the concrete class that the creator made. On failure, ASSERT_NE returns
    // from this helper only, so the test goes on with the next type.
    auto* typed = dynamic_cast<V*>(value.get());
    ASSERT_NE(typed, nullptr) << type;
    EXPECT_DOUBLE_EQ(typed->GetNumber(), initial) << type;
    EXPECT_DOUBLE_EQ(typed->GetMinimum(), minimum) << type;
    EXPECT_DOUBLE_EQ(typed->GetMaximum(), maximum) << type;
    EXPECT_EQ(typed->FormatValue(), shown) << type;
}

} // namespace

TEST(YValueCreators, EveryTypeNameOnceAndFoundWithoutRegardToCase)
{
    int count = 0;
    const YValueCreator* creators = GetValueCreators(count);
    // Every name must be new to the set and must be found again by its upper-case form at the same
    // table entry.
    EXPECT_EQ(count, 30);
    std::set<std::string> names;
    for (int i = 0; i < count; i++)
    {
        EXPECT_TRUE(names.insert(creators[i].TypeName).second) << creators[i].TypeName;
        EXPECT_EQ(FindValueCreator(YString(creators[i].TypeName).ToUpper()), &creators[i]);
    }
    // Neither an unknown name nor an empty one finds a creator.
    EXPECT_EQ(FindValueCreator("button"), nullptr);
    EXPECT_EQ(FindValueCreator(""), nullptr);
}

TEST(YValueCreators, InitialNumbersAndRanges)
{
    using Double = YValueNumber<double, double, 0, 0>;
    ExpectReal<Double>("double", 0, 0, 100, "0.0000");
    ExpectReal<YValueNumber<float, double, 0, 0>>("float", 0, 0, 100, "0.0000");
    ExpectReal<YValueStepDouble>("stepdouble", 0, 0, 100, "0.0000");
    ExpectReal<YValuePercents>("percents", 0, 0, 1, "0.00%");
    ExpectReal<YValueSignalGeneratorShape>("signalgeneratorshape", 5, 0, 15, "Sine");
    ExpectReal<YValueFrequency>("frequency", 1000, 20, 20000, "1000 Hz");
    // The log frequency holds the base-10 logarithm. Its range is log10(20)..log10(20000), and its
    // number 2 = log10(100) shows as "100 Hz".
    ExpectReal<YValueFrequencyLog>("frequencylog", 2, std::log10(20.0), std::log10(20000.0), "100 Hz");
    ExpectReal<YValueFrequencyLinear>("frequencylinear", 1000, 20, 20000, "1000 Hz");
    ExpectReal<YValueVolume>("volume", 1, 0, 1, "0.00 dB");
    ExpectReal<YValuePan>("panorama", 0, -1, 1, "center");
    ExpectReal<YValuePitch>("pitch", 1, 0.25, 4, "+1.00");
    ExpectReal<YValueTimeMS>("timems", 1, 0, 1, "1000 ms");

    auto element = Element({{"value", "250"}});
    // The int types share one definition. Their range of 0..100 in steps of one gives 101 steps,
    // and 250 stays until Clamp brings it to 100.
    for (const char* type : {"int", "int32", "int16", "int64"})
    {
        auto value = Create(type, *element);
        ASSERT_NE(value, nullptr) << type;
        EXPECT_EQ(value->GetStepCount(), 101) << type;
        EXPECT_EQ(value->FormatValue(), "250") << type; // the definition does not clamp
        value->Clamp();
        EXPECT_EQ(value->FormatValue(), "100") << type;
    }
}

TEST(YValueCreators, DefinitionsOverrideTheTypesDefaults)
{
    auto element = Element({{"id", "Cutoff"}, {"min", "100"}, {"max", "1000"}, {"value", "400"}});
    // The capitalized type name still finds the "frequency" creator.
    auto value = Create("Frequency", *element);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetName(), "Cutoff");
    EXPECT_EQ(value->FormatValue(), "400 Hz");
    // Get01 follows the logarithmic range: log10(400/100) / log10(1000/100) = log10(4), about
    // 0.60206.
    EXPECT_NEAR(value->Get01(), 0.60206, 1e-5); // the logarithms follow the new range

    auto quantum = Element({{"step", "0.5"}, {"value", "3.3"}});
    auto grid = Create("stepdouble", *quantum);
    // Clamp snaps 3.3 to the 0.5 grid. 3.5 is 0.2 away and 3.0 is 0.3 away, so the result is 3.5.
    grid->Clamp();
    EXPECT_EQ(grid->FormatValue(), "3.5000");

    auto icon = Element({{"value", "Book"}, {"id", "Icon"}});
    auto enumeration = Create("stdicon", *icon);
    ASSERT_NE(enumeration, nullptr);
    // The enum parses "Book" and shows its own lower-case name.
    EXPECT_EQ(enumeration->FormatValue(), "book");
    EXPECT_EQ(enumeration->GetName(), "Icon");
}

// Every created value stores its state and a fresh value of the same definition loads it back.
TEST(YValueCreators, StoredStateLoadsBackThroughXmlText)
{
    const struct
    {
        const char* Type;
        const char* Typed;
    } cases[] = {
        {"int", "42"},
        {"int64", "99"},
        {"int16", "-0"},
        {"float", "12.5"},
        {"double", "33.3333"},
        {"stepdouble", "45.67"},
        {"percents", "37.5%"},
        {"signalgeneratorshape", "60% Triangle, 40% Sine power 8"},
        {"frequency", "12.3 kHz"},
        {"frequencylog", "4.4 kHz"},
        {"frequencylinear", "880 Hz"},
        {"volume", "-12.0 dB"},
        {"panorama", "35% left"},
        {"pitch", "+2.50"},
        {"timems", "12.5 ms"},
        {"stdcursor", "ibeam"},
        {"country", "Switzerland"},
        {"language", "Nynorsk"},
        {"threadpriority", "High"},
        {"controltype", "menubar"},
        {"checkboxstate", "on"},
    };
    // One settings element collects every value's attribute. Each id is its type name, so no two
    // cases write the same attribute.
    YXmlItem settings(YString("settings"));
    for (const auto& c : cases)
    {
        auto definition = Element({{"id", c.Type}});
        auto value = Create(c.Type, *definition);
        ASSERT_NE(value, nullptr) << c.Type;
        value->SetFromUserText(c.Typed);
        value->Store(settings);
    }
    auto copy = ThroughText(settings);
    for (const auto& c : cases)
    {
        auto definition = Element({{"id", c.Type}});
        // shown is built from the same definition and typed text, so the loaded value must match
        // it in both its stored text and its display text.
        auto shown = Create(c.Type, *definition);
        shown->SetFromUserText(c.Typed);
        auto loaded = Create(c.Type, *definition);
        loaded->Load(*copy);
        EXPECT_EQ(loaded->GetAsText(), shown->GetAsText()) << c.Type;
        EXPECT_EQ(loaded->FormatValue(), shown->FormatValue()) << c.Type;
    }
}
