// The one exception class of the framework: a message (a complete English sentence), a context
// (left empty by every throw of the library) and a code naming the kind of failure.
#pragma once

#include "foundation/text/YString.h"

// Codes of YException.
enum YExceptionCode : int
{
    YErrorGeneral = 0,         // ordinary failures and bad arguments
    YErrorNotImplemented = 1,  // a service the object does not offer
    YErrorBadArgument = 2,     // an argument outside a closed set
    YErrorStreamData = 256,    // a failed read, write or seek; malformed data
    YErrorStreamOpen = 257,    // a stream that could not be opened, created or initialised
    YErrorStreamNotOpen = 258, // a stream used before it was opened
    YErrorNetwork = 512,
    YErrorHTTP = 513,
};

class YException
{
public:
    YException(const YString& context, const YString& message, int code = YErrorGeneral);
    // Empty context: the form every throw of the library uses.
    explicit YException(const YString& message, int code = YErrorGeneral);
    virtual ~YException() = default;

    const YString& GetContext() const { return Context; }
    const YString& GetMessage() const { return Message; }
    int GetCode() const { return Code; }

private:
    YString Context;
    YString Message;
    int Code;
};

// Hook through which texts a user may read are translated; set by the translation dictionary
// while one is installed, null otherwise. Written only while the library starts or shuts down.
using YTranslateFunction = YString (*)(const YString& text, const YString& context);
extern YTranslateFunction YTranslationHook;

// The pattern translated through the hook (empty context), or unchanged when none is set.
YString YTranslateMessage(const YString& pattern);

// Throws YException with an empty context; the message passes through YTranslateMessage.
[[noreturn]] void YThrowTranslated(const YString& message, int code = YErrorGeneral);

// The catch-all handler's text for a foreign exception: "SYSTEM EXCEPTION! " and the
// qualified name of the method that caught it ("YFile::GetFileListRecursed").
YString MakeSystemExceptionText(const char* qualifiedName);
// Receives the text of a dropped foreign exception. Nothing is shown, logged or stored.
void ReportSystemException(const YString& text);
