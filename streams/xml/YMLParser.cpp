/*
 * Tokenizes markup from one text or, line by line, from a text reader. YMLParseContext holds the
 * current line and a position in it: the unit at the line length, the closing 0, separates lines
 * as a blank, and one past it means a new line must be read. Units are classified through a
 * 256-entry table, and units from 256 up count as word characters. YMLParser::Parse alternates
 * between text up to '<' and the construct behind it, passing end tags, start tags and text to
 * OnTag and OnText and skipping '<!' declarations. It counts attributes per run against
 * MaximumAttributes.
 */
#include "streams/xml/YMLParser.h"

#include "foundation/text/YStringFormatter.h"
#include "foundation/text/encodings/YEncoding.h"
#include "streams/text/YTextStreamReader.h"
#include "streams/xml/YXmlEntityTable.h"

#include <algorithm>
#include <memory>

namespace
{

// NextSpecial returns this both at the end of input and at a word character; callers tell them
// apart through IsEndReached or by reading on.
constexpr unsigned short EndOfInput = 0;

} // namespace

// Input state

YMLParseContext::YMLParseContext(YTextStreamReader& reader) : Reader(&reader), Codec(&reader.GetCodec())
{
    FillClasses();
}

YMLParseContext::YMLParseContext(const YString& text) : Line(text)
{
    FillClasses();
}

void YMLParseContext::FillClasses()
{
    for (int c = 0; c < 256; c++)
        Classes[c] = c <= 32 ? ClassBlank : ClassWord;
    for (unsigned char c : {'<', '>', '"', '/', '!', '='})
        Classes[c] = ClassSpecial;
}

bool YMLParseContext::EnsureData()
{
    // A position equal to the length still counts as data: the closing unit then acts as one blank
    // before the next line is fetched.
    if (Position <= Line.GetLength())
        return true;
    if (Reader != nullptr && Codec->ReadLine(*Reader, Line))
    {
        Position = 0;
        return true;
    }
    // The position is parked one past the length, so each later call returns false again without
    // reading.
    Position = Line.GetLength() + 1;
    EndReached = true;
    return false;
}

unsigned short YMLParseContext::NextSpecial()
{
    while (EnsureData())
    {
        const unsigned short unit = Current();
        switch (ClassOf(unit))
        {
            case ClassBlank: Position++; break;
            case ClassSpecial: Position++; return unit;
            // A word character stays unconsumed for ReadWord.
            default: return EndOfInput;
        }
    }
    return EndOfInput;
}

unsigned short YMLParseContext::NextNonBlank()
{
    while (EnsureData())
    {
        const unsigned short unit = Current();
        Position++;
        // Unlike NextSpecial, any non-blank is consumed and returned, special or not.
        if (unit > 32)
            return unit;
    }
    return EndOfInput;
}

YString YMLParseContext::ReadWord()
{
    while (EnsureData() && ClassOf(Current()) == ClassBlank)
        Position++;
    if (!EnsureData())
        return YString();
    const unsigned short first = Current();
    if (ClassOf(first) == ClassSpecial)
        return YString(first);
    const int start = Position;
    // The closing 0 is a blank, so the scan stops at the line end at the latest.
    while (ClassOf(Current()) == ClassWord)
        Position++;
    YString word = Line.Mid(start, Position - start);
    // Only one blank is consumed; for "a b" the position ends at "b".
    if (ClassOf(Current()) == ClassBlank)
        Position++;
    return word;
}

YString YMLParseContext::ReadNormalised(unsigned short delimiter, bool& found)
{
    found = false;
    YString result;
    if (!EnsureData())
        return result;
    for (;;)
    {
        // Step 1: blanks, line ends included.
        bool blank = false;
        for (;;)
        {
            if (!EnsureData())
                return result;
            if (Current() > 32)
                break;
            Position++;
            blank = true;
        }
        // Step 2: the delimiter right after blanks.
        const int start = Position++;
        // Blanks right before the delimiter leave one trailing space, e.g. "x <" gives "x ".
        if (Line[start] == delimiter)
        {
            if (blank)
                result += static_cast<unsigned short>(' ');
            found = true;
            return result;
        }
        // Step 3: one word, separated from the previous one by one space.
        while (Current() > 32 && Current() != delimiter)
            Position++;
        // Leading blanks also yield a space, e.g. "  hello   world <" gives " hello world ".
        if (blank || !result.IsEmpty())
            result += static_cast<unsigned short>(' ');
        result += Line.Mid(start, Position - start);
        // Step 4: the delimiter right behind the word.
        if (Current() == delimiter)
        {
            Position++;
            found = true;
            return result;
        }
    }
}

YString YMLParseContext::ReadText(unsigned short delimiter)
{
    bool found;
    return ReadNormalised(delimiter, found);
}

YString YMLParseContext::ReadDelimited(unsigned short delimiter, bool normalise)
{
    // Input already at its end returns empty; only input that ends after reading has begun throws.
    if (!EnsureData())
        return YString();
    if (normalise)
    {
        bool found;
        YString result = ReadNormalised(delimiter, found);
        if (!found)
            YMLParser::ThrowParseError("No ending delimiter found.");
        return result;
    }
    YString result;
    for (;;)
    {
        if (!EnsureData())
            YMLParser::ThrowParseError("No ending delimiter found.");
        // A line end is stepped over and adds nothing, so the lines "ab" and "cd" before '"' give
        // "abcd".
        if (Position == Line.GetLength())
        {
            Position++;
            continue;
        }
        // A line holding the delimiter is cut with a single copy.
        const int found = Line.FindCharacter(delimiter, Position);
        if (found < 0)
        {
            result += Line.Mid(Position);
            Position = Line.GetLength();
            continue;
        }
        result += Line.Mid(Position, found - Position);
        Position = found + 1;
        return result;
    }
}

YString YMLParseContext::ReadUntilTerminator(const YString& terminator)
{
    // The terminator is lowered once; TerminatorAt lowers only the A-Z of the input.
    const YString wanted = terminator.ToLower();
    YString result;
    if (!EnsureData())
        return result;
    for (;;)
    {
        // Step 1: blanks, line ends included.
        for (;;)
        {
            if (!EnsureData())
                YMLParser::ThrowParseError("No ending delimiter found.");
            if (Current() > 32)
                break;
            Position++;
        }
        // Step 2: one word, scanned only as far as the terminator, so that the rest of a long
        // line is never copied.
        const int start = Position;
        bool found = false;
        // found is set by the test that ends the loop, so in "x]]>" the scan stops after "x",
        // which is kept as the last word.
        while (Current() > 32 && !(found = TerminatorAt(wanted)))
            Position++;
        // A word that starts with the terminator adds nothing, so no stray space is appended.
        if (Position > start)
        {
            if (!result.IsEmpty())
                result += static_cast<unsigned short>(' ');
            result += Line.Mid(start, Position - start);
        }
        if (found)
        {
            // The terminator is consumed but not returned.
            Position += wanted.GetLength();
            return result;
        }
    }
}

bool YMLParseContext::TerminatorAt(const YString& lowered) const
{
    const int length = lowered.GetLength();
    // A terminator reaching past the line end is not matched, so it cannot span two lines.
    if (Position + length > Line.GetLength())
        return false;
    for (int i = 0; i < length; i++)
    {
        unsigned short unit = Line[Position + i];
        if (unit >= 'A' && unit <= 'Z')
            unit = static_cast<unsigned short>(unit + ('a' - 'A'));
        if (unit != lowered[i])
            return false;
    }
    return true;
}

// Tokenizer

void YMLParser::ThrowParseError(const char* detail)
{
    // The prefix and the detail are translated separately.
    YString message = YTranslateMessage("Invalid file contents. ");
    message += YTranslateMessage(detail);
    throw YException(message, YErrorStreamData);
}

bool YMLParser::Parse(YMLParseContext& context)
{
    const YXmlEntityTable& entities = YXmlEntityTable::GetXmlTable();
    context.FillClasses();
    AttributeList attributes;
    // The attribute limit counts across all tags of one run.
    AttributeCount = 0;
    int constructs = 0;
    for (;;)
    {
        // ReadText consumes the '<'; the text is decoded after blanks are collapsed.
        const YString text = entities.Decode(context.ReadText('<'));
        // When OnText stops the run, the answer is whether any markup came before.
        if (!text.IsEmpty() && OnText(text))
            return constructs > 0;
        // Input that ends without a further '<' ends the run; empty input returns false.
        if (context.IsEndReached())
            return constructs > 0;
        // After '<': '/' opens an end tag, '!' a declaration, a word character a start tag;
        // another special, e.g. "<=", is passed over and still counted.
        switch (context.NextSpecial())
        {
            case '/':
            {
                const YString name = context.ReadWord();
                if (context.NextSpecial() != '>')
                    ThrowParseError("Invalid closing element syntax.");
                // End tags get the shared list, which ReadStartTag empties after each start tag.
                if (OnTag(name, attributes, true))
                    return true;
                break;
            }
            case '!': SkipDeclaration(context); break;
            case EndOfInput:
                // '?' is a word character, so "<?xml" arrives here with the name "?xml".
                if (ReadStartTag(context, attributes))
                    return true;
                break;
            default: break;
        }
        constructs++;
    }
}

void YMLParser::SkipDeclaration(YMLParseContext& context)
{
    // NextNonBlank consumes the character after '!', so in "<!--" the first '-' is consumed here.
    switch (context.NextNonBlank())
    {
        case '[':
        {
            // For "<![CDATA[x]]>" the keyword is "CDATA" and the content "x"; other bracketed
            // sections are read and dropped.
            const YString keyword = context.ReadText('[');
            YString content = context.ReadUntilTerminator("]]>");
            if (!keyword.EqualsNoCase("CDATA"))
                return;
            content.Trim();
            // CDATA goes to OnText trimmed and undecoded; its answer is ignored, so it cannot stop
            // the run.
            if (!content.IsEmpty())
                OnText(content);
            return;
        }
        // A comment's words are collected up to "-->" and dropped.
        case '-': context.ReadUntilTerminator("-->"); return;
        // Other declarations end at the first '>'.
        default: context.ReadDelimited('>', true); return;
    }
}

unsigned short YMLParser::ReadAttributes(YMLParseContext& context, AttributeList& attributes, bool& processingEnd)
{
    const YXmlEntityTable& entities = YXmlEntityTable::GetXmlTable();
    processingEnd = false;
    for (;;)
    {
        // At the end of input the next word is empty, and the '=' test below throws.
        const unsigned short special = context.NextSpecial();
        if (special != EndOfInput)
            return special;
        const YString name = context.ReadWord();
        // The "?" of "?>" arrives as a word, ending a processing instruction.
        if (name == "?")
        {
            if (context.NextSpecial() != '>')
                ThrowParseError("Invalid special element sequence.");
            processingEnd = true;
            return '>';
        }
        // Every attribute needs '='; a bare name throws.
        if (context.NextSpecial() != '=')
            ThrowParseError("Invalid character found where attribute expected.");
        // Counted before the value is read.
        if (++AttributeCount > MaximumAttributes)
            throw YException(YStringFormatter(YTranslateMessage("The document holds more than {0} attributes."))
                                 << MaximumAttributes,
                             YErrorStreamData);
        // A quoted value is taken exactly, with line ends dropped; an unquoted value is one word;
        // both are entity-decoded.
        YString value = context.NextSpecial() == '"' ? context.ReadDelimited('"', false) : context.ReadWord();
        // If Append throws, the unique_ptr still frees the attribute; after release the list holds
        // it.
        auto attribute = std::make_unique<YAttribute>(YAttribute{name, entities.Decode(value)});
        attributes.Append(attribute.get());
        attribute.release();
    }
}

bool YMLParser::ReadStartTag(YMLParseContext& context, AttributeList& attributes)
{
    // Step 1: the name.
    const YString name = context.ReadWord();
    // A '<' at the end of the input arrives here with no name and throws; this also guards name[0]
    // below.
    if (name.IsEmpty())
        ThrowParseError("No element name found.");
    // Step 2: the attributes, sorted by name; of equal names the later one goes in front.
    bool processingEnd;
    const unsigned short end = ReadAttributes(context, attributes, processingEnd);
    // Reversing before the stable sort puts later duplicates first: a=1 b=2 a=3 becomes a=3 b=2
    // a=1, then a=3 a=1 b=2.
    std::reverse(attributes.begin(), attributes.end());
    std::stable_sort(attributes.begin(), attributes.end(),
                     [](const YAttribute* a, const YAttribute* b)
                     { return YString::CompareNoCase(a->Name, b->Name) < 0; });
    // Step 3: how the tag ends.
    bool closing = processingEnd;
    // "/>" reports the tag twice: first as opening here, then as closing in step 4, with the same
    // list.
    if (!processingEnd && end == '/')
    {
        if (context.NextSpecial() != '>')
            ThrowParseError("Invalid element finishing sequence.");
        if (OnTag(name, attributes, false))
            return true;
        closing = true;
    }
    else if (!processingEnd && end != '>')
    {
        // Any other special, such as '"' or '=', ends the tag with an error.
        ThrowParseError("Special character found where attribute expected.");
    }
    // Step 4: a processing instruction only sets the encoding of the following lines.
    if (name[0] == '?')
    {
        // Only a reader context switches codecs, and the new codec decodes from the next line on;
        // processing instructions never reach OnTag.
        if (context.GetReader() != nullptr)
            for (const YAttribute* attribute : attributes)
                if (attribute->Name.EqualsNoCase("encoding"))
                    context.SetCodec(YEncoding::GetCodec(attribute->Value));
    }
    else if (OnTag(name, attributes, closing))
    {
        return true;
    }
    // Step 5.
    attributes.Clear();
    return false;
}
