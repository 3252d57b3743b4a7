#include "streams/YStreamErrors.h"

YString YFormatStreamMessage(const char* pattern, const YString& argument)
{
    YString text = YTranslateMessage(pattern);
    YString result;
    int start = 0;
    for (int found = text.Find("{0}"); found >= 0; found = text.Find("{0}", start)) {
        result += text.Mid(start, found - start);
        result += argument;
        start = found + 3;
    }
    result += text.Mid(start);
    return result;
}

void YThrowStreamError(const char* pattern, int code)
{
    throw YException(YTranslateMessage(pattern), code);
}

void YThrowStreamError(const char* pattern, const YString& argument, int code)
{
    throw YException(YFormatStreamMessage(pattern, argument), code);
}
