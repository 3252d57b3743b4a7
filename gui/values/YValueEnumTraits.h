// What an enumeration value needs of its enumeration: the member count, the member names in
// member order (a member's number is its place), the parser that turns a name back into a
// number (with its fallback for an empty or unknown name), and the loader's type name (null
// when the loader does not build it). Other areas specialise YValueEnumTraits for enumerations
// of their own.
#pragma once

#include "foundation/text/YString.h"
#include "foundation/threads/YThread.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"

#include <cstdint>

// The locale enumerations: numbers of the name tables in foundation/text/YLocaleNames.h.
enum class YLocaleLanguage : std::int32_t
{
};
enum class YLocaleCountry : std::int32_t
{
};

template <class T>
struct YValueEnumTraits;

#define YVALUE_ENUM_TRAITS(T, N, TYPE_NAME)                                                                            \
    template <>                                                                                                        \
    struct YValueEnumTraits<T>                                                                                         \
    {                                                                                                                  \
        static constexpr int Count = N;                                                                                \
        static constexpr const char* TypeName = TYPE_NAME;                                                             \
        /* index in 0..Count-1 */                                                                                      \
        static const char* GetName(int index);                                                                         \
        static int Parse(const YString& text);                                                                         \
    }

YVALUE_ENUM_TRAITS(YCheckBoxState, 3, "checkboxstate");
YVALUE_ENUM_TRAITS(YModalValue, 5, "modalvalue");
YVALUE_ENUM_TRAITS(YCaptionType, 4, "captiontype");
YVALUE_ENUM_TRAITS(YControlType, 22, "controltype");
YVALUE_ENUM_TRAITS(YThread::Priority, 7, "threadpriority");
YVALUE_ENUM_TRAITS(YLocaleCountry, 241, "country");
YVALUE_ENUM_TRAITS(YLocaleLanguage, 142, "language");
YVALUE_ENUM_TRAITS(YVerticalObjectLayout, 3, "verticalobjectlayout");
YVALUE_ENUM_TRAITS(YHorizontalObjectLayout, 3, "horizontalobjectlayout");
YVALUE_ENUM_TRAITS(YStdColor, 5, "stdcolor");
YVALUE_ENUM_TRAITS(YStdFont, 8, "stdfont");
YVALUE_ENUM_TRAITS(YStdCursor, 14, "stdcursor");
YVALUE_ENUM_TRAITS(YStdBitmap, 5, "stdbitmap");
YVALUE_ENUM_TRAITS(YStdIcon, 145, "stdicon");
