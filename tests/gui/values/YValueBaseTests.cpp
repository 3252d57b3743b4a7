/*
 * Tests behaviour that every value shares: loading and storing its named attribute, renaming from
 * a definition's id, and the text callback with its attached context. They also cover confirming
 * the shown text, step texts, and who deletes the callback's context. Context reports its own
 * deletion through a flag the test owns and records what the callback received. ShowContext is the
 * callback the tests attach, and it finds the context again through GetAttached.
 */
#include "gui/values/YValueNumber.h"
#include "tests/gui/values/YValueTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using YValueDouble = YValueNumber<double, double, 0, 0>;
using YValueInt = YValueNumber<int, int, 1, 0>;

// A context object that reports its deletion and holds the number a callback writes.
struct Context : YObject
{
    // Deleted may be null, and then the destruction is not reported.
    explicit Context(bool* deleted = nullptr) : Deleted(deleted) {}
    ~Context() override
    {
        if (Deleted != nullptr)
            *Deleted = true;
    }
    bool* Deleted;
    YString Typed;
    int Calls = 0;
};

// Casts the attached object to Context, so it must only be attached with a Context. An empty text
// is a display request and fills output. A non-empty text is typed text, which it records while
// leaving output as it was passed in.
YString& ShowContext(YString& output, const YValue& value, const YString& text)
{
    auto* context = static_cast<Context*>(value.GetAttached());
    context->Calls++;
    if (text.IsEmpty())
        output = "from callback";
    else
        context->Typed = text;
    return output;
}

} // namespace

// 7.5 lies outside 0..1 yet is kept. An element without the attribute brings back 0.25, the number
// held when the value was made.
TEST(YStorable, LoadWithoutAttributeRestoresDefaultAndWithAttributeKeepsTextUnclamped)
{
    double number = 0.25;
    YValueDouble value(YLinkedValue<double>(&number), 0, 1);
    value.SetName("Gain");
    auto element = Element({{"Gain", "7.5"}});
    value.Load(*element);
    EXPECT_EQ(number, 7.5);
    auto empty = Element({});
    value.Load(*empty);
    EXPECT_EQ(number, 0.25);
}

// Store overwrites the existing "old" attribute. A value named "mix" still finds "Mix" after the
// element goes through XML text.
TEST(YStorable, StoreWritesTheAttributeOfItsNameThroughXmlText)
{
    double number = 0.5;
    YValueDouble value(YLinkedValue<double>(&number), 0, 1);
    value.SetName("Mix");
    YXmlItem element(YString("settings"));
    element.SetAttribute("Mix", "old");
    EXPECT_TRUE(value.Store(element));
    auto copy = ThroughText(element);
    double loaded = 0;
    YValueDouble other(YLinkedValue<double>(&loaded), 0, 1);
    other.SetName("mix");
    other.Load(*copy);
    EXPECT_EQ(loaded, 0.5);
}

TEST(YValue, LoadXMLRenamesOnlyWithId)
{
    YValueDouble value(YLinkedValue<double>(0.0), 0, 1);
    auto plain = Element({});
    value.LoadXML(*plain);
    EXPECT_EQ(value.GetName(), "value");
    auto named = Element({{"id", "Depth"}});
    value.LoadXML(*named);
    EXPECT_EQ(value.GetName(), "Depth");
}

// The callback's text wins over the format. After SetNumber(3), the typed text goes to the
// callback and SetFromUserText reports a change. The out-of-range 3 is then clamped to the maximum
// 1.
TEST(YValue, TextCallbackShowsAndTakesTypedTextAndAlwaysReportsAChange)
{
    YValueDouble value(YLinkedValue<double>(0.5), 0, 1);
    value.SetFormat("{0;.1} never shown");
    auto* context = new Context;
    value.SetTextCallback(&ShowContext, context, true);
    EXPECT_EQ(value.GetText(), "from callback");
    value.SetNumber(3); // outside the range
    EXPECT_TRUE(value.SetFromUserText("typed"));
    EXPECT_EQ(context->Typed, "typed");
    EXPECT_EQ(value.GetNumber(), 1); // clamped afterwards
}

TEST(YValue, ConfirmingTheShownTextChangesNothing)
{
    double number = 0.123456789;
    YValueDouble value(YLinkedValue<double>(&number), 0, 1);
    // 0.123456789 shows with four decimals, and confirming "0.1235" must not round the stored
    // number.
    ASSERT_EQ(value.GetText(), "0.1235");
    EXPECT_FALSE(value.SetFromUserText(value.GetText()));
    EXPECT_EQ(number, 0.123456789);
    EXPECT_TRUE(value.SetFromUserText("0.5"));
    EXPECT_EQ(number, 0.5);
    // A number loaded outside the range still comes back into it, and says so.
    number = 7.5;
    EXPECT_TRUE(value.SetFromUserText(value.GetText()));
    EXPECT_EQ(number, 1);
}

TEST(YValue, StepTextsOfFewerThanTwoPositionsUsePositionZero)
{
    // A real number has no discrete positions; an integer range of one number has one.
    YValueDouble real(YLinkedValue<double>(0.5), 0, 1);
    EXPECT_EQ(real.FormatStepText(7), real.FormatFrom01Text(0));
    real.SetStep(7);
    // Step 7 of a value without discrete positions lands on position zero, which is the minimum 0.
    EXPECT_EQ(real.GetNumber(), 0);
    // A range of 4..4 has exactly one step, so step 3 reads that single number.
    YValueInt single(YLinkedValue<int>(4), 4, 4);
    EXPECT_EQ(single.GetStepCount(), 1);
    EXPECT_EQ(single.FormatStepText(3), "4");
}

// With the owning flag true, a replaced context is deleted at once. Passing a borrowed context
// with false still deletes the previous owned one, and the value never deletes the borrowed
// context.
TEST(YValue, BorrowedContextOutlivesTheValueAndOwnedContextsGoWithIt)
{
    bool borrowedDeleted = false;
    Context borrowed(&borrowedDeleted);
    bool firstDeleted = false;
    bool secondDeleted = false;
    {
        YValueDouble value(YLinkedValue<double>(0.0), 0, 1);
        value.SetTextCallback(&ShowContext, new Context(&firstDeleted), true);
        value.SetTextCallback(&ShowContext, new Context(&secondDeleted), true);
        EXPECT_TRUE(firstDeleted); // replaced: deleted at once
        EXPECT_FALSE(secondDeleted);
        value.SetTextCallback(&ShowContext, &borrowed, false);
        EXPECT_TRUE(secondDeleted);
    }
    EXPECT_FALSE(borrowedDeleted);
    bool ownedDeleted = false;
    {
        YValueDouble value(YLinkedValue<double>(0.0), 0, 1);
        value.SetTextCallback(&ShowContext, new Context(&ownedDeleted), true);
    }
    EXPECT_TRUE(ownedDeleted);
}
