// The markup tokenizer shared by the XML reader and the rich-text markup: it cuts text into tags
// with attributes and pieces of text and hands each to its owner's two handlers. It forgives
// much: blanks in text collapse, comments and declarations are skipped, attribute values need
// no quotes. YMLParseContext is the input state that the caller makes and owns.
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YObject.h"
#include "streams/xml/YAttribute.h"

class YTextStreamReader;

namespace YEncoding
{
class Codec;
}

class YMLParseContext
{
public:
    // Character classes.
    enum : unsigned char
    {
        ClassWord = 0,
        ClassBlank = 1,
        ClassSpecial = 2,
    };

    // Lines come from the reader (through its codec until a declaration names another).
    explicit YMLParseContext(YTextStreamReader& reader);
    // The whole input is this one text.
    explicit YMLParseContext(const YString& text);
    YMLParseContext(const YMLParseContext&) = delete;
    YMLParseContext& operator=(const YMLParseContext&) = delete;

    // Codes 0-32 are blanks; "<", ">", '"', "/", "!" and "=" special; the rest word characters.
    void FillClasses();

    // True while an unread character is left in the line (its closing 0, a blank, included),
    // else after reading a further line; false at the end of the input (end reached is set).
    bool EnsureData();
    // Skips blanks; consumes and returns a special character, or returns 0 at a word character
    // or the end.
    unsigned short NextSpecial();
    // Consumes up to the first character above 32 and returns it; 0 at the end.
    unsigned short NextNonBlank();
    // A special character as a text (not consumed), or a run of word characters consumed with one
    // following blank; empty at the end.
    YString ReadWord();
    // The words up to the delimiter, each run of blanks one space; consumes the delimiter.
    YString ReadText(unsigned short delimiter);
    // Up to the delimiter, normalised as ReadText or exactly (lines joined without separator);
    // the input ending first throws "No ending delimiter found.".
    YString ReadDelimited(unsigned short delimiter, bool normalise);
    // Blank-separated words until one contains the terminator; the position moves behind it.
    YString ReadUntilTerminator(const YString& terminator);

    bool IsEndReached() const { return EndReached; }
    YTextStreamReader* GetReader() const { return Reader; }
    // The codec that reads the following lines.
    void SetCodec(const YEncoding::Codec* codec) { Codec = codec; }

private:
    unsigned char ClassOf(unsigned short unit) const
    {
        return unit < 256 ? Classes[unit] : static_cast<unsigned char>(ClassWord);
    }
    unsigned short Current() const { return Line[Position]; }
    // Whether the lowered terminator starts at the position (ASCII letters in any case).
    bool TerminatorAt(const YString& lowered) const;
    // ReadText; found tells whether the delimiter was met.
    YString ReadNormalised(unsigned short delimiter, bool& found);

    YTextStreamReader* Reader = nullptr;
    const YEncoding::Codec* Codec = nullptr;
    unsigned char Classes[256];
    YString Line;
    int Position = 0; // 0 <= Position <= Line length + 1; at the length: the closing 0
    bool EndReached = false;
};

class YMLParser : public YObject
{
public:
    using AttributeList = YList<YAttribute>;

    // The most attributes one run of Parse reads; one more throws "The document holds more
    // than {0} attributes." (256), so that a small input cannot build a huge list.
    static constexpr int MaximumAttributes = 1000000;

    ~YMLParser() override = default;

    // Runs over the context until a handler stops it (true) or the input ends (true when any
    // markup was met). Malformed markup throws "Invalid file contents. " and the detail (256).
    bool Parse(YMLParseContext& context);

    // A tag with its attributes, sorted by name (a later duplicate in front of an earlier one);
    // the handler may take them over. Answers true to stop.
    virtual bool OnTag(const YString& name, AttributeList& attributes, bool closing) = 0;
    // A decoded piece of text between tags. Answers true to stop.
    virtual bool OnText(const YString& text) = 0;

    // "Invalid file contents. " followed by the detail, both translated; code 256.
    [[noreturn]] static void ThrowParseError(const char* detail);

private:
    // The attributes of a start tag up to the special character that ends them (returned).
    unsigned short ReadAttributes(YMLParseContext& context, AttributeList& attributes, bool& processingEnd);
    // A construct that begins with "<!".
    void SkipDeclaration(YMLParseContext& context);
    // A start tag; true when a handler asked to stop.
    bool ReadStartTag(YMLParseContext& context, AttributeList& attributes);

    int AttributeCount = 0; // read by the current run of Parse
};
