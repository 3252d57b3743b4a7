/*
 * Table-driven tests of the unit formatters: each case pairs a name and a lambda that makes the
 * text with the expected string. Every TextCases entry runs as its own parameterized UnitTexts
 * test, and the negative-zero cases run in one loop. Frequencies take decimals by size: four below
 * 1 Hz, two below 10, one below 100, none below 10000, then kHz with one decimal. 99.96 shows as
 * "100.0", so the decimals are chosen before rounding. Pan names a side unless the value is 0, and
 * degrees map 0..1 onto 360° with a percentage.
 */
#include "foundation/text/YUnitTexts.h"

#include "foundation/text/YStringFormatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

struct TextCase
{
    const char* Name;
    // The lambda defers the formatter call until the test body runs it.
    std::function<YString()> Make;
    YString Expected;
};

class UnitTexts : public testing::TestWithParam<TextCase>
{
};

TEST_P(UnitTexts, GiveTheExpectedText)
{
    const TextCase& c = GetParam();
    // The case name goes with a failure so the table entry can be found.
    EXPECT_EQ(c.Make(), c.Expected) << c.Name;
}

// A frequency that lies the given number of cents above 440 Hz.
double CentsAboveA(double cents)
{
    // 1200 cents make an octave, so CentsAboveA(1200) is 880. In the cases, 440 Hz is A5 and +60
    // cents names the nearest semitone, A#5 at −40 cents; zero or negative frequencies give empty
    // text.
    return 440 * std::pow(2.0, cents / 1200);
}

// Durations show only the two largest units, so 90061 s (86400 + 3600 + 61) is "1 days, 1 hours".
// Milliseconds take seconds, so 0.5 is "500 ms", and 0.0125 gives "13 ms" while −0.0125 gives "−12
// ms". Decibels are 20·log10 of the magnitude, so −0.5 gives the same −6.02 as 0.5, and 0 gives
// "silence". Two decimals are shown below 10 dB and one from 10 on: 0.316 is −10.006 dB, shown as
// "−10.0", while 0.317 is "−9.98".
const TextCase TextCases[] = {
    // Durations
    {"duration 90061", [] { return FormatDuration(90061); }, "1 days, 1 hours"},
    {"duration 86400", [] { return FormatDuration(86400); }, "1 days, 0 hours"},
    {"duration 3725", [] { return FormatDuration(3725); }, "1 hours, 2 min"},
    {"duration 3600", [] { return FormatDuration(3600); }, "1 hours, 0 min"},
    {"duration 59", [] { return FormatDuration(59); }, "0 min, 59 sec"},
    {"duration 0", [] { return FormatDuration(0); }, "0 min, 0 sec"},
    // Milliseconds
    {"ms 0", [] { return FormatMilliseconds(0); }, "0 ms"},
    {"ms 0.5", [] { return FormatMilliseconds(0.5); }, "500 ms"},
    {"ms 0.00049", [] { return FormatMilliseconds(0.00049); }, "0.49 ms"},
    {"ms 0.00005", [] { return FormatMilliseconds(0.00005); }, "0.050 ms"},
    {"ms 0.0042", [] { return FormatMilliseconds(0.0042); }, "4.2 ms"},
    {"ms 0.0125", [] { return FormatMilliseconds(0.0125); }, "13 ms"},
    {"ms -0.0125", [] { return FormatMilliseconds(-0.0125); }, "-12 ms"},
    {"ms -0.0042", [] { return FormatMilliseconds(-0.0042); }, "-4.2 ms"},
    // Percentages
    {"percent 0.005", [] { return FormatPercents(0.005); }, "0.50%"},
    {"percent 0.25", [] { return FormatPercents(0.25); }, "25.0%"},
    {"percent -0.005", [] { return FormatPercents(-0.005); }, "-0.50%"},
    {"percent 0.01", [] { return FormatPercents(0.01); }, "1.0%"},
    // Decibels
    {"dB of 1", [] { return FormatDecibels(1); }, "0.00 dB"},
    {"dB of 0", [] { return FormatDecibels(0); }, "silence"},
    {"dB of 10", [] { return FormatDecibels(10); }, "20.0 dB"},
    {"dB of 0.1", [] { return FormatDecibels(0.1); }, "-20.0 dB"},
    {"dB of 0.317", [] { return FormatDecibels(0.317); }, "-9.98 dB"},
    {"dB of 0.316", [] { return FormatDecibels(0.316); }, "-10.0 dB"},
    {"dB of 3.16", [] { return FormatDecibels(3.16); }, "9.99 dB"},
    {"dB of 3.17", [] { return FormatDecibels(3.17); }, "10.0 dB"},
    {"dB of 0.5", [] { return FormatDecibels(0.5); }, "-6.02 dB"},
    {"dB of -0.5", [] { return FormatDecibels(-0.5); }, "-6.02 dB"},
    {"dB number of 1", [] { return FormatDecibelsNumber(1); }, "0.00"},
    {"dB number of 10", [] { return FormatDecibelsNumber(10); }, "20.0"},
    {"dB number of 0", [] { return FormatDecibelsNumber(0); }, "silence"},
    // Frequencies
    {"Hz 0.000001", [] { return FormatFrequency(0.000001); }, "0 Hz"},
    {"Hz 0.5", [] { return FormatFrequency(0.5); }, "0.5000 Hz"},
    {"Hz 1", [] { return FormatFrequency(1); }, "1.00 Hz"},
    {"Hz 2.5", [] { return FormatFrequency(2.5); }, "2.50 Hz"},
    {"Hz 10", [] { return FormatFrequency(10); }, "10.0 Hz"},
    {"Hz 99.96", [] { return FormatFrequency(99.96); }, "100.0 Hz"},
    {"Hz 100", [] { return FormatFrequency(100); }, "100 Hz"},
    {"Hz 1234.5", [] { return FormatFrequency(1234.5); }, "1235 Hz"},
    {"Hz 10000", [] { return FormatFrequency(10000); }, "10.0 kHz"},
    {"Hz -440", [] { return FormatFrequency(-440); }, "-440 Hz"},
    {"Hz -0.5", [] { return FormatFrequency(-0.5); }, "-0.5000 Hz"},
    {"Hz from log 3", [] { return FormatFrequencyFromLog10(3); }, "1000 Hz"},
    {"Hz from log 4.5", [] { return FormatFrequencyFromLog10(4.5); }, "31.6 kHz"},
    {"Hz sep 0", [] { return FormatFrequencyWithSeparator(0, " "); }, "0 Hz"},
    {"Hz sep 0.5", [] { return FormatFrequencyWithSeparator(0.5, "_"); }, "0.5000_Hz"},
    {"Hz sep 2.5", [] { return FormatFrequencyWithSeparator(2.5, "-"); }, "2.50-Hz"},
    {"Hz sep 50", [] { return FormatFrequencyWithSeparator(50, " "); }, "50.0 Hz"},
    {"Hz sep 440", [] { return FormatFrequencyWithSeparator(440, ""); }, "440Hz"},
    {"Hz sep 20000", [] { return FormatFrequencyWithSeparator(20000, " "); }, "20.0 kHz"},
    // Notes
    {"note 440", [] { return FormatNoteFromFrequency(440); }, "A5 (0 cents)"},
    {"note 880", [] { return FormatNoteFromFrequency(880); }, "A6 (0 cents)"},
    {"note 261.63", [] { return FormatNoteFromFrequency(261.63); }, "C5 (0 cents)"},
    {"note +10 cents", [] { return FormatNoteFromFrequency(CentsAboveA(10)); }, "A5 (+10 cents)"},
    {"note -10 cents", [] { return FormatNoteFromFrequency(CentsAboveA(-10)); }, "A5 (-10 cents)"},
    {"note +60 cents", [] { return FormatNoteFromFrequency(CentsAboveA(60)); }, "A#5 (-40 cents)"},
    {"note 27.5", [] { return FormatNoteFromFrequency(27.5); }, "A1 (0 cents)"},
    {"note 0", [] { return FormatNoteFromFrequency(0); }, ""},
    {"note -440", [] { return FormatNoteFromFrequency(-440); }, ""},
    // Pan
    {"pan 0", [] { return FormatPan(0); }, "center"},
    {"pan -0.5", [] { return FormatPan(-0.5); }, "50% left"},
    {"pan 0.004", [] { return FormatPan(0.004); }, "0% right"},
    {"pan 0.255", [] { return FormatPan(0.255); }, "25% right"},
    {"pan 1", [] { return FormatPan(1); }, "100% right"},
    {"pan -1", [] { return FormatPan(-1); }, "100% left"},
    // Degrees
    {"degrees 0", [] { return FormatDegreesFrom01(0); }, YString(u"0\u00B0 (0%)")},
    {"degrees 0.25", [] { return FormatDegreesFrom01(0.25); }, YString(u"90\u00B0 (25.0%)")},
    {"degrees 1", [] { return FormatDegreesFrom01(1); }, YString(u"360\u00B0 (100.0%)")},
    {"degrees 0.5001", [] { return FormatDegreesFrom01(0.5001); }, YString(u"180\u00B0 (50.0%)")},
};

// A value that rounds to zero from below shows no sign, in every unit and through the formatter
// itself: "0.00 dB", never "-0.00 dB".
TEST(UnitTextsZero, NoTextShowsANegativeZero)
{
    // The last three cases do not round to zero and must keep their minus sign.
    const TextCase cases[] = {
        {"dB just below 1", [] { return FormatDecibels(0.9999999); }, "0.00 dB"},
        {"dB number just below 1", [] { return FormatDecibelsNumber(0.99999); }, "0.00"},
        {"dB of -0.9999999", [] { return FormatDecibels(-0.9999999); }, "0.00 dB"},
        {"percent -1e-7", [] { return FormatPercents(-1e-7); }, "0.00%"},
        {"percent -0.0", [] { return FormatPercents(-0.0); }, "0.00%"},
        {"ms -1e-9", [] { return FormatMilliseconds(-1e-9); }, "0.000 ms"},
        {"ms -0.0000004", [] { return FormatMilliseconds(-4e-10); }, "0.000 ms"},
        {"Hz -0.00002", [] { return FormatFrequency(-0.00002); }, "0.0000 Hz"},
        {"Hz sep -0.00002", [] { return FormatFrequencyWithSeparator(-0.00002, ""); }, "0.0000Hz"},
        {"degrees -1e-6", [] { return FormatDegreesFrom01(-1e-6); }, YString(u"0\u00B0 (0.0%)")},
        {"formatter -0.004 at .2", [] { return YString(YStringFormatter("{0;.2}") << -0.004); }, "0.00"},
        {"formatter -0.04 at .1", [] { return YString(YStringFormatter("{0.1}") << -0.04); }, "0.0"},
        {"formatter -0.4 at 0", [] { return YString(YStringFormatter("{0;.0}") << -0.4); }, "0"},
        {"formatter -0.0", [] { return YString(YStringFormatter("{0;.2}") << -0.0); }, "0.00"},
        {"number -0.0 at 0", [] { return YString::FromDouble(-0.0, 0); }, "0"},
        {"number -1e-30 at 3", [] { return YString::FromDouble(-1e-30, 3); }, "0.000"},
        {"number -0.0 at 12", [] { return YString::FromDouble(-0.0, 12); }, "0"},
        // A negative value that does not round to zero keeps its sign.
        {"number -0.005 at 2", [] { return YString::FromDouble(-0.006, 2); }, "-0.01"},
        {"number -1e-30 at 12", [] { return YString::FromDouble(-1e-30, 12); }, "-1e-30"},
        {"dB of 0.5", [] { return FormatDecibels(0.5); }, "-6.02 dB"},
    };
    // These run as one test, so the first failing case does not stop the others being checked.
    for (const TextCase& c : cases)
        EXPECT_EQ(c.Make(), c.Expected) << c.Name;
}

// Each TextCases entry becomes its own numbered GiveTheExpectedText test under the prefix Values.
INSTANTIATE_TEST_SUITE_P(Values, UnitTexts, testing::ValuesIn(TextCases));

} // namespace
