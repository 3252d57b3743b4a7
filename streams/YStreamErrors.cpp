/*
 * Routes both stream throwing helpers: the plain one to the translated exception and the one with
 * an argument to the file-error thrower.
 */
#include "streams/YStreamErrors.h"

#include "foundation/files/YFileError.h"

void YThrowStreamError(const char* pattern, int code)
{
    YThrowTranslated(pattern, code);
}

void YThrowStreamError(const char* pattern, const YString& argument, int code)
{
    YThrowFileError(pattern, argument, code);
}
