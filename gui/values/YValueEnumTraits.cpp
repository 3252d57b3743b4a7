#include "gui/values/YValueEnumTraits.h"

#include "foundation/containers/YIdentifierTable.h"
#include "foundation/text/YLocaleNames.h"

namespace
{

// The graphics layer parses these names (YGraphicsIdentifiers.h); the tables repeat them in
// member order for display and storage.
const char* const CheckBoxStateNames[] = {"off", "on", "grayed"};
const char* const ModalValueNames[] = {"none", "ok", "cancel", "yes", "no"};
const char* const CaptionTypeNames[] = {"none", "small", "normal", "large"};
const char* const ControlTypeNames[] = {
    "empty",       "nobackground", "window",      "panel",  "control",    "static",     "button", "captionbutton",
    "checkbox",    "tracker",      "rotator",     "knob",   "hscrollbar", "vscrollbar", "edit",   "switcher",
    "progressbar", "listbox",      "treecontrol", "tabset", "menu",       "menubar",
};
const char* const VerticalObjectLayoutNames[] = {"Top", "Center", "Bottom"};
const char* const HorizontalObjectLayoutNames[] = {"Left", "Center", "Right"};
const char* const StdColorNames[] = {"text", "shape", "red", "green", "blue"};
const char* const StdFontNames[] = {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"};
const char* const StdCursorNames[] = {
    "arrow",  "wait",      "cross", "ibeam", "link",    "no",      "pen",
    "eraser", "selection", "move",  "size",  "arrowud", "arrowlr", "hollow",
};
const char* const StdBitmapNames[] = {"yes", "no", "notice", "question", "exclamation"};

template <class T, const auto& Names>
constexpr bool Fits = sizeof(Names) / sizeof(Names[0]) == YValueEnumTraits<T>::Count;

static_assert(Fits<YCheckBoxState, CheckBoxStateNames>);
static_assert(Fits<YModalValue, ModalValueNames>);
static_assert(Fits<YCaptionType, CaptionTypeNames>);
static_assert(Fits<YControlType, ControlTypeNames>);
static_assert(Fits<YVerticalObjectLayout, VerticalObjectLayoutNames>);
static_assert(Fits<YHorizontalObjectLayout, HorizontalObjectLayoutNames>);
static_assert(Fits<YStdColor, StdColorNames>);
static_assert(Fits<YStdFont, StdFontNames>);
static_assert(Fits<YStdCursor, StdCursorNames>);
static_assert(Fits<YStdBitmap, StdBitmapNames>);
static_assert(Fits<YStdIcon, YStdIconNames>);

} // namespace

#define YVALUE_ENUM_GRAPHICS(T, NAMES, PARSER)                                                                         \
    const char* YValueEnumTraits<T>::GetName(int index)                                                                \
    {                                                                                                                  \
        return NAMES[index];                                                                                           \
    }                                                                                                                  \
    int YValueEnumTraits<T>::Parse(const YString& text)                                                                \
    {                                                                                                                  \
        return static_cast<int>(PARSER(text));                                                                         \
    }

YVALUE_ENUM_GRAPHICS(YCheckBoxState, CheckBoxStateNames, ParseCheckBoxState)
YVALUE_ENUM_GRAPHICS(YModalValue, ModalValueNames, ParseModalValue)
YVALUE_ENUM_GRAPHICS(YCaptionType, CaptionTypeNames, ParseCaptionType)
YVALUE_ENUM_GRAPHICS(YControlType, ControlTypeNames, ParseControlType)
YVALUE_ENUM_GRAPHICS(YVerticalObjectLayout, VerticalObjectLayoutNames, ParseVerticalObjectLayout)
YVALUE_ENUM_GRAPHICS(YHorizontalObjectLayout, HorizontalObjectLayoutNames, ParseHorizontalObjectLayout)
YVALUE_ENUM_GRAPHICS(YStdColor, StdColorNames, ParseStdColor)
YVALUE_ENUM_GRAPHICS(YStdFont, StdFontNames, ParseStdFont)
YVALUE_ENUM_GRAPHICS(YStdCursor, StdCursorNames, ParseStdCursor)
YVALUE_ENUM_GRAPHICS(YStdBitmap, StdBitmapNames, ParseStdBitmap)
YVALUE_ENUM_GRAPHICS(YStdIcon, YStdIconNames, ParseStdIcon)

const char* YValueEnumTraits<YThread::Priority>::GetName(int index)
{
    return YThread::PriorityNames[index];
}

int YValueEnumTraits<YThread::Priority>::Parse(const YString& text)
{
    static YIdentifierTable<Count> table(YThread::PriorityNames);
    return table.Parse(text);
}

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
