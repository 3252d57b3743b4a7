// Reading documents into elements: the XML reader over the markup tokenizer, plain and
// compressed documents.
#include "streams/xml/YXmlItem.h"

#include "foundation/text/YStringFormatter.h"
#include "streams/compression/YZLibStream.h"
#include "streams/files/YFileStream.h"
#include "streams/memory/YLimitStream.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/text/YTextStreamReader.h"
#include "streams/xml/YMLParser.h"

namespace YLibraryInternals
{

// Builds a tree in a target element from the tokens of one document.
class YXMLParser : public YMLParser
{
public:
    explicit YXMLParser(YXmlItem& target) : Target(&target) {}

    bool OnTag(const YString& name, AttributeList& attributes, bool closing) override;
    bool OnText(const YString& text) override;

    bool IsRootClosed() const { return RootClosed; }

private:
    YXmlItem* Target;
    YXmlItem* Current = nullptr; // the open element that receives children and text
    int Nesting = 0;
    int Elements = 0;
    bool RootClosed = false;
};

bool YXMLParser::OnTag(const YString& name, AttributeList& attributes, bool closing)
{
    if (closing)
    {
        if (Current == nullptr || YString::CompareNoCase(Current->Name, name) != 0)
            ThrowParseError("Invalid closing element name.");
        Nesting--;
        if (Current == Target)
        {
            Current = nullptr;
            RootClosed = true;
            return true;
        }
        Current = Current->Parent;
        return false;
    }
    if (++Elements > YXmlItem::MaximumElements)
        throw YException(YStringFormatter(YTranslateMessage("The document holds more than {0} elements."))
                             << YXmlItem::MaximumElements,
                         YErrorStreamData);
    if (Current == nullptr)
    {
        Current = Target;
        Current->Name = name;
    }
    else
    {
        if (Nesting >= YXmlItem::MaximumNesting)
            ThrowParseError("Elements are nested too deeply.");
        Current = Current->AddSubItem(name);
    }
    Nesting++;
    // Names compare as the element's look-up does (any letter case); sorted, equal ones are
    // neighbours.
    for (int i = 1; i < attributes.GetCount(); ++i)
        if (YString::CompareNoCase(attributes[i - 1]->Name, attributes[i]->Name) == 0)
            throw YException(
                YTranslateMessage("Invalid file contents. ") +
                    (YStringFormatter(YTranslateMessage("The element \"{0}\" holds the attribute \"{1}\" twice."))
                     << name << attributes[i - 1]->Name)
                        .GetResult(),
                YErrorStreamData);
    attributes.TransferTo(Current->Attributes);
    return false;
}

bool YXMLParser::OnText(const YString& text)
{
    YString trimmed = text;
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return false;
    if (Current == nullptr)
        YThrowTranslated("Text outside of any element.");
    if (!Current->Value.IsEmpty())
        Current->Value += static_cast<unsigned short>(' ');
    Current->Value += trimmed;
    return false;
}

} // namespace YLibraryInternals

namespace
{

// The two bytes that open a zlib stream (RFC 1950): deflate, a window of at most 32 KiB and
// the header check.
bool IsZLibHeader(const unsigned char* bytes)
{
    return (bytes[0] & 0x0F) == 8 && (bytes[0] >> 4) <= 7 && ((bytes[0] << 8) | bytes[1]) % 31 == 0;
}

bool StartsWithZLibHeader(YStream& stream, std::int64_t position)
{
    unsigned char bytes[2];
    const int got = stream.Read(bytes, 2);
    stream.Seek(position, YSeekStart);
    return got == 2 && IsZLibHeader(bytes);
}

// Reads a decompressor to the end of its data, which also checks the data's checksum; the
// limit stream around it stops data that run on past the document.
void ReadToEnd(YStream& stream)
{
    char scratch[4096];
    while (stream.Read(scratch, sizeof scratch) > 0)
    {
    }
}

} // namespace

bool YXmlItem::ReadDocument(YStream& stream, bool& rootClosed, std::int64_t limit)
{
    ClearContent();
    YLibraryInternals::YXMLParser parser(*this);
    YLimitStream bounded(stream, limit);
    YTextStreamReader reader(bounded, "utf-8", 1024);
    YMLParseContext context(reader);
    const bool result = parser.Parse(context);
    rootClosed = parser.IsRootClosed();
    if (result && Name.IsEmpty())
        YThrowTranslated("The XML does not contain any elements.");
    return result;
}

bool YXmlItem::LoadFromStream(YStream& stream, std::int64_t limit)
{
    bool rootClosed;
    return ReadDocument(stream, rootClosed, limit);
}

bool YXmlItem::LoadFromFile(const YString& path, std::int64_t limit)
{
    YFileStream file(path, YFileStream::FlagRead);
    return LoadFromStream(file, limit);
}

void YXmlItem::LoadFromCompressedStream(YStream& stream, std::int64_t limit)
{
    const std::int64_t position = stream.GetPosition();
    const bool compressed = StartsWithZLibHeader(stream, position);
    // The document is read into an element of its own and taken over only when it is whole.
    YXmlItem loaded;
    bool rootClosed;
    if (compressed)
    {
        {
            // First inflated without a reader: data past the limit, or data that fail their
            // check, are refused after inflating at most the limit, before any of it is parsed.
            YLimitStream source(stream, limit);
            YZLibStream inflater;
            inflater.Init(&source, false, 100);
            YLimitStream inflated(inflater, limit);
            ReadToEnd(inflated);
        }
        stream.Seek(position, YSeekStart);
        YLimitStream source(stream, limit);
        YZLibStream inflater;
        inflater.Init(&source, false, 100);
        YLimitStream inflated(inflater, limit);
        loaded.ReadDocument(inflated, rootClosed, limit);
        if (rootClosed)
            ReadToEnd(inflated);
    }
    else
    {
        loaded.ReadDocument(stream, rootClosed, limit);
    }
    if (!rootClosed)
    {
        if (loaded.Name.IsEmpty())
            YThrowTranslated("The XML does not contain any elements.");
        YMLParser::ThrowParseError("The document ends before its root element is closed.");
    }
    TakeContent(loaded);
}

void LoadCompressedContent(const YXmlItem& source, YXmlItem& target)
{
    if (source.FindAttribute("compressed") == nullptr)
    {
        target.Assign(source);
        return;
    }
    YMemoryStream bytes;
    bytes.WriteHexText(source.GetValue());
    bytes.Seek(0, YSeekStart);
    target.LoadFromCompressedStream(bytes);
}
