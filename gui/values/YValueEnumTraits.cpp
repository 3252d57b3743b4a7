/*
 * Defines the name and parse functions that the traits header declares for each built-in
 * enumeration. The graphics enumerations share one macro that indexes their name table and casts
 * their parser's result to int. Thread priorities parse through a lookup table built on first use.
 * Countries and languages pass straight to the locale name functions. The static_asserts tie each
 * graphics name table's length to the count in the traits header, so a table and its count cannot
 * drift apart without a compile error.
 */
#include "gui/values/YValueEnumTraits.h"

#include "foundation/containers/YIdentifierTable.h"
#include "foundation/text/YLocaleNames.h"

namespace
{

// True when the array Names holds exactly as many entries as the enumeration's Count; Names must
// be a real array, not a pointer, for sizeof to count its elements.
template <class T, const auto& Names>
constexpr bool Fits = sizeof(Names) / sizeof(Names[0]) == YValueEnumTraits<T>::Count;

static_assert(Fits<YCheckBoxState, YCheckBoxStateNames>);
static_assert(Fits<YModalValue, YModalValueNames>);
static_assert(Fits<YCaptionType, YCaptionTypeNames>);
static_assert(Fits<YControlType, YControlTypeNames>);
static_assert(Fits<YVerticalObjectLayout, YVerticalObjectLayoutNames>);
static_assert(Fits<YHorizontalObjectLayout, YHorizontalObjectLayoutNames>);
static_assert(Fits<YStdColor, YStdColorNames>);
static_assert(Fits<YStdFont, YStdFontNames>);
static_assert(Fits<YStdCursor, YStdCursorNames>);
static_assert(Fits<YStdBitmap, YStdBitmapNames>);
static_assert(Fits<YStdIcon, YStdIconNames>);

} // namespace

// GetName indexes the table without a check, so callers must pass 0..Count-1, as YValueEnum does
// by clamping first; Parse returns whatever the graphics parser yields, cast to int.
#define YVALUE_ENUM_GRAPHICS(T, NAMES, PARSER)                                                                         \
    const char* YValueEnumTraits<T>::GetName(int index)                                                                \
    {                                                                                                                  \
        return NAMES[index];                                                                                           \
    }                                                                                                                  \
    int YValueEnumTraits<T>::Parse(const YString& text)                                                                \
    {                                                                                                                  \
        return static_cast<int>(PARSER(text));                                                                         \
    }

YVALUE_ENUM_GRAPHICS(YCheckBoxState, YCheckBoxStateNames, ParseCheckBoxState)
YVALUE_ENUM_GRAPHICS(YModalValue, YModalValueNames, ParseModalValue)
YVALUE_ENUM_GRAPHICS(YCaptionType, YCaptionTypeNames, ParseCaptionType)
YVALUE_ENUM_GRAPHICS(YControlType, YControlTypeNames, ParseControlType)
YVALUE_ENUM_GRAPHICS(YVerticalObjectLayout, YVerticalObjectLayoutNames, ParseVerticalObjectLayout)
YVALUE_ENUM_GRAPHICS(YHorizontalObjectLayout, YHorizontalObjectLayoutNames, ParseHorizontalObjectLayout)
YVALUE_ENUM_GRAPHICS(YStdColor, YStdColorNames, ParseStdColor)
YVALUE_ENUM_GRAPHICS(YStdFont, YStdFontNames, ParseStdFont)
YVALUE_ENUM_GRAPHICS(YStdCursor, YStdCursorNames, ParseStdCursor)
YVALUE_ENUM_GRAPHICS(YStdBitmap, YStdBitmapNames, ParseStdBitmap)
YVALUE_ENUM_GRAPHICS(YStdIcon, YStdIconNames, ParseStdIcon)

const char* YValueEnumTraits<YThread::Priority>::GetName(int index)
{
    return YThread::PriorityNames[index];
}

int YValueEnumTraits<YThread::Priority>::Parse(const YString& text)
{
    // Built once, on the first parse, from the priority names; C++ initialises a function-local
    // static only once, even when several threads reach it.
    static YIdentifierTable<Count> table(YThread::PriorityNames);
    return table.Parse(text);
}

// Country and language numbers are places in the locale name tables, so both directions go
// straight to the locale functions.
const char* YValueEnumTraits<YLocaleCountry>::GetName(int index)
{
    return GetCountryName(index);
}

int YValueEnumTraits<YLocaleCountry>::Parse(const YString& text)
{
    return GetCountryFromName(text);
}

const char* YValueEnumTraits<YLocaleLanguage>::GetName(int index)
{
    return GetLanguageName(index);
}

int YValueEnumTraits<YLocaleLanguage>::Parse(const YString& text)
{
    return GetLanguageFromName(text);
}
