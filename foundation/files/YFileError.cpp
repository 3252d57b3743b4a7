#include "foundation/files/YFileError.h"

namespace
{

// The pattern with every "{i}" (i below count) replaced by values[i], in one pass, so a value
// that itself holds "{1}" stays as it is.
YString FillPlaces(const YString& pattern, const YString* values, int count)
{
    YString text;
    const int length = pattern.GetLength();
    for (int i = 0; i < length; ++i)
    {
        const unsigned short unit = pattern[i];
        if (unit == '{' && i + 2 < length && pattern[i + 2] == '}')
        {
            const int index = pattern[i + 1] - '0';
            if (index >= 0 && index < count)
            {
                text += values[index];
                i += 2;
                continue;
            }
        }
        text += unit;
    }
    return text;
}

} // namespace

void YThrowFileError(const char* pattern, const YString& first, int code)
{
    throw YException(FillPlaces(YTranslateMessage(pattern), &first, 1), code);
}

void YThrowFileError(const char* pattern, const YString& first, const YString& second, const YString& third, int code)
{
    const YString values[3] = {first, second, third};
    throw YException(FillPlaces(YTranslateMessage(pattern), values, 3), code);
}
