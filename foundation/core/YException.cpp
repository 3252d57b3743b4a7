/*
 * Holds the translation hook and the helpers that build, translate and throw exception messages.
 * The hook starts null, so messages pass untranslated until a dictionary installs one.
 */
#include "foundation/core/YException.h"

YTranslateFunction YTranslationHook = nullptr;

YException::YException(const YString& context, const YString& message, int code)
    : Context(context), Message(message), Code(code)
{
}

YException::YException(const YString& message, int code) : Message(message), Code(code) {}

YString YTranslateMessage(const YString& pattern)
{
    if (YTranslationHook == nullptr)
        return pattern;
    return YTranslationHook(pattern, YString());
}

void YThrowTranslated(const YString& message, int code)
{
    throw YException(YTranslateMessage(message), code);
}

YString MakeSystemExceptionText(const char* qualifiedName)
{
    YString text("SYSTEM EXCEPTION! ");
    // For "YFile::GetFileListRecursed" the text is "SYSTEM EXCEPTION! YFile::GetFileListRecursed".
    text += qualifiedName;
    return text;
}

void ReportSystemException(const YString&) {}
