// Writing elements as documents: the indented and the compact layout, compressed documents
// and binary values.
#include "streams/xml/YXmlItem.h"

#include "streams/compression/YZLibStream.h"
#include "streams/files/YFileStream.h"
#include "streams/memory/YHexaStream.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/text/YTextStreamWriter.h"
#include "streams/xml/YMLParser.h"
#include "streams/xml/YXmlEntityTable.h"
#include "foundation/core/YException.h"
#include "foundation/text/YStringFormatter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{

// Tab depth stops growing here; deeper elements are indented like level 32.
constexpr int MaximumIndent = 32;
constexpr int WrapWidth = 60;

// Counts the bytes written through it to another stream, or to none.
class CountingStream : public YStream
{
public:
    // With a null inner stream nothing is stored and the bytes are only counted, which is how
    // documents are measured.
    explicit CountingStream(YStream* inner) : Inner(inner) {}
    void Write(const void* bytes, int count) override
    {
        if (Inner != nullptr)
            Inner->Write(bytes, count);
        Count += count;
    }
    bool IsOpen() override { return true; }

    YStream* const Inner;
    std::int64_t Count = 0;
};

bool IsNameStartUnit(unsigned short c)
{
    // XML 1.0 name start characters; ":" is left out, since a prefix would need a namespace.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || c == 0x200C || c == 0x200D || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD);
}

bool IsNameUnit(unsigned short c)
{
    return IsNameStartUnit(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040;
}

// Masking the top six bits matches the units 0xD800 to 0xDBFF; the low test below matches 0xDC00
// to 0xDFFF.
bool IsHighSurrogate(unsigned short c)
{
    return (c & 0xFC00) == 0xD800;
}
bool IsLowSurrogate(unsigned short c)
{
    return (c & 0xFC00) == 0xDC00;
}

// The name as XML can hold it: every refused character becomes "_", and a name that cannot
// start with its first character gets a "_" in front. A valid name comes back unchanged.
YString ToXmlName(const YString& name)
{
    const int length = name.GetLength();
    // A surrogate counts as valid only as half of a well-formed pair, so lone halves are replaced.
    auto validAt = [&name, length](int i)
    {
        const unsigned short c = name[i];
        if (IsHighSurrogate(c))
            return i + 1 < length && IsLowSurrogate(name[i + 1]);
        if (IsLowSurrogate(c))
            return i > 0 && IsHighSurrogate(name[i - 1]);
        return IsNameUnit(c);
    };
    bool valid = IsNameStartUnit(name[0]) || IsHighSurrogate(name[0]);
    for (int i = 0; i < length && valid; i++)
        valid = validAt(i);
    if (valid)
        return name;
    YString result;
    // The "_" goes in front only when the first unit may appear in a name but may not start one.
    // "1a" becomes "_1a", while " a" becomes "_a" through the replacing loop alone.
    if (!IsNameStartUnit(name[0]) && !IsHighSurrogate(name[0]) && validAt(0))
        result += static_cast<unsigned short>('_');
    for (int i = 0; i < length; i++)
        result += validAt(i) ? name[i] : static_cast<unsigned short>('_');
    return result;
}

std::u16string ToKey(const YString& text)
{
    // Units are copied into a std::u16string so that the set can hash them; written names then
    // compare exactly, with case.
    std::u16string key(static_cast<size_t>(text.GetLength()), u'\0');
    for (int i = 0; i < text.GetLength(); i++)
        key[static_cast<size_t>(i)] = static_cast<char16_t>(text[i]);
    return key;
}

void RequireName(const YString& name)
{
    if (name.IsEmpty())
        YThrowTranslated("XML entity cannot have empty name.");
}

// "<" and the name, then ' name="value"' for each attribute in list order. Of attributes whose
// written names coincide (duplicates a reader kept, names that became equal) the first is kept.
void AppendStartTag(YString& text, const YXmlItem& element, const YXmlEntityTable& table)
{
    text += static_cast<unsigned short>('<');
    text += ToXmlName(element.GetName());
    std::unordered_set<std::u16string> written;
    for (const YAttribute* attribute : element.GetAttributes())
    {
        // An empty attribute name is written as "_".
        const YString name = ToXmlName(attribute->Name.IsEmpty() ? YString("_") : attribute->Name);
        // Names are compared after conversion, so "a b" and "a_b" collide. A single attribute
        // skips the set.
        if (element.GetAttributeCount() > 1 && !written.insert(ToKey(name)).second)
            continue;
        text += static_cast<unsigned short>(' ');
        text += name;
        text += "=\"";
        text += table.Escape(attribute->Value);
        text += static_cast<unsigned short>('"');
    }
}

void AppendIndent(YString& text, int depth)
{
    text.AppendRepeated('\t', depth);
}

// Clears the text after writing, so the same string can build the closing tag.
void FinishLine(YString& text, YTextStreamWriter& writer)
{
    text += static_cast<unsigned short>('\n');
    writer.Write(text);
    text.Clear();
}

// The escaped value on lines of at least 60 characters, broken at the first blank behind them.
void WriteWrappedValue(YTextStreamWriter& writer, const YString& value, int depth)
{
    YString line;
    const int length = value.GetLength();
    int start = 0;
    for (;;)
    {
        AppendIndent(line, depth);
        // With 150 characters left and the first blank at or after offset 60 sitting at 63, the
        // line takes 63 characters and the next starts at 64. If 60 or fewer remain, or no blank
        // follows, the rest goes on one line.
        const int blank = length - start <= WrapWidth ? -1 : value.FindCharacter(' ', start + WrapWidth);
        if (blank < 0)
        {
            line += value.Mid(start);
            FinishLine(line, writer);
            return;
        }
        line += value.Mid(start, blank - start);
        FinishLine(line, writer);
        start = blank + 1;
        // A blank at the very end ends the value without an empty line after it.
        if (start >= length)
            return;
    }
}

} // namespace

void YXmlItem::SaveToStream(YStream& stream, bool compact, const YString& encoding) const
{
    YTextStreamWriter writer(stream, encoding);
    YString header("<?xml version=\"1.0\" encoding=\"");
    header += encoding;
    header += "\"?>";
    writer.WriteLine(header);
    const YXmlEntityTable& table = YXmlEntityTable::GetXmlTable();
    if (compact)
        WriteCompact(writer, table, 0);
    else
        WriteIndented(writer, table, 0);
    writer.Detach();
}

YXmlItem::DocumentCounts YXmlItem::CountDocument() const
{
    DocumentCounts counts;
    // An explicit stack of element and level replaces recursion. The root is level 1, so Levels is
    // the deepest nesting. Visiting order does not matter, since only totals and a maximum are
    // kept.
    std::vector<std::pair<const YXmlItem*, int>> pending{{this, 1}};
    while (!pending.empty())
    {
        const auto [item, level] = pending.back();
        pending.pop_back();
        ++counts.Elements;
        counts.Attributes += item->GetAttributeCount();
        counts.Levels = std::max(counts.Levels, level);
        for (const YXmlItem* child : item->Children)
            pending.emplace_back(child, level + 1);
    }
    return counts;
}

void YXmlItem::RequireReadable(const DocumentCounts& counts, std::int64_t bytes, std::int64_t limit,
                               const char* subject)
{
    // The declaration's version and encoding count among the attributes the reader takes.
    constexpr int DeclarationAttributes = 2;
    // The pattern takes the count as {0}, the maximum as {1} and the subject as {2}; the lambda
    // always throws.
    const auto refuse = [subject](const char* pattern, std::int64_t count, std::int64_t most)
    {
        throw YException(YStringFormatter(YTranslateMessage(pattern))
                             << YString::FromInteger(count) << YString::FromInteger(most) << YTranslateMessage(subject),
                         YErrorStreamData);
    };
    if (counts.Elements > MaximumElements)
        refuse("{2} cannot be written: it would hold {0} elements, and at most {1} can be read back.", counts.Elements,
               MaximumElements);
    // The reported maximum is lowered by the two declaration attributes, so it shows what the tree
    // itself may hold.
    if (counts.Attributes + DeclarationAttributes > YMLParser::MaximumAttributes)
        refuse("{2} cannot be written: it would hold {0} attributes, and at most {1} can be read back.",
               counts.Attributes, YMLParser::MaximumAttributes - DeclarationAttributes);
    if (counts.Levels > MaximumNesting)
        refuse("{2} cannot be written: its elements would be nested {0} levels deep, and at most {1} can be read back.",
               counts.Levels, MaximumNesting);
    if (bytes > limit)
        refuse("{2} cannot be written: it would take {0} bytes, and at most {1} can be read back.", bytes, limit);
}

std::int64_t YXmlItem::MeasureIndented(int depth, const YString& encoding) const
{
    CountingStream counter(nullptr);
    YTextStreamWriter writer(counter, encoding);
    // Clamped as WriteIndented clamps its children, so the count matches what the element writes
    // when nested.
    WriteIndented(writer, YXmlEntityTable::GetXmlTable(), std::min(depth, MaximumIndent));
    writer.Detach();
    return counter.Count;
}

std::int64_t YXmlItem::MeasureDocument(bool compact, const YString& encoding) const
{
    CountingStream counter(nullptr);
    // The count includes the declaration line.
    SaveToStream(counter, compact, encoding);
    return counter.Count;
}

void YXmlItem::SaveToFile(const YString& path, bool compact, const YString& encoding) const
{
    const DocumentCounts counts = CountDocument();
    // Checks the counts before the file is opened; with zero bytes only the size limit cannot
    // fail.
    RequireReadable(counts, 0);
    YFileStream file(path, YFileStream::FlagWrite | YFileStream::FlagCreate);
    // Sits between the writer and the file to count the text bytes that reach it.
    CountingStream counter(&file);
    SaveToStream(counter, compact, encoding);
    // Not committed when too long: the old file stays.
    RequireReadable(counts, counter.Count);
    file.Close();
}

void YXmlItem::SaveCompressedToStream(YStream& stream, const YString& encoding) const
{
    YZLibStream deflater;
    deflater.Init(&stream, true, 100);
    SaveToStream(deflater, true, encoding);
    deflater.Finish();
    deflater.Close();
}

void YXmlItem::SaveCompressedToFile(const YString& path, const YString& encoding) const
{
    const DocumentCounts counts = CountDocument();
    RequireReadable(counts, 0);
    YFileStream file(path, YFileStream::FlagWrite | YFileStream::FlagCreate);
    // One counter below the deflater counts compressed bytes, the one above it counts text bytes.
    CountingStream compressed(&file);
    YZLibStream deflater;
    deflater.Init(&compressed, true, 100);
    CountingStream text(&deflater);
    SaveToStream(text, true, encoding);
    deflater.Finish();
    deflater.Close();
    // The reader bounds the compressed bytes and the text alike.
    RequireReadable(counts, std::max(text.Count, compressed.Count));
    file.Close();
}

void YXmlItem::WriteIndented(YTextStreamWriter& writer, const YXmlEntityTable& table, int depth) const
{
    // An empty name throws here, after the elements before it have already gone to the writer.
    RequireName(Name);
    YString text;
    AppendIndent(text, depth);
    AppendStartTag(text, *this, table);
    // Having attributes alone still gives a self-closing tag.
    if (Children.IsEmpty() && Value.IsEmpty())
    {
        text += "/>";
        FinishLine(text, writer);
        return;
    }
    text += ">";
    FinishLine(text, writer);
    if (!Value.IsEmpty())
        WriteWrappedValue(writer, table.Escape(Value), depth + 1);
    for (const YXmlItem* child : Children)
        child->WriteIndented(writer, table, std::min(depth + 1, MaximumIndent));
    // The text is empty again, because FinishLine cleared it after the start tag.
    AppendIndent(text, depth);
    text += "</";
    text += ToXmlName(Name);
    text += ">";
    FinishLine(text, writer);
}

void YXmlItem::WriteCompact(YTextStreamWriter& writer, const YXmlEntityTable& table, int depth) const
{
    RequireName(Name);
    YString text;
    AppendStartTag(text, *this, table);
    if (Children.IsEmpty() && Value.IsEmpty())
    {
        text += "/>";
        // Only the root (depth 0) and its direct children end with a newline; deeper elements run
        // on within their parent's line.
        if (depth <= 1)
            text += static_cast<unsigned short>('\n');
        writer.Write(text);
        return;
    }
    text += ">";
    // The escaped value follows ">" directly, as the compact layout adds no whitespace.
    text += table.Escape(Value);
    writer.Write(text);
    for (const YXmlItem* child : Children)
        child->WriteCompact(writer, table, depth + 1);
    // Assignment replaces the start tag, which has already been written.
    text = "</";
    text += ToXmlName(Name);
    text += ">";
    if (depth <= 1)
        text += static_cast<unsigned short>('\n');
    writer.Write(text);
}

// Binary values

void YXmlItem::GetBinaryValue(YStream& target, bool compressed) const
{
    // The position is restored afterwards, so the caller reads the new bytes from where they
    // began.
    const std::int64_t position = target.GetPosition();
    if (compressed)
    {
        // Value's digits become 8-bit characters in a memory stream. The hex stream reads from it,
        // and the inflater reads from the hex stream.
        const YCHARBuffer digits = Value.ToCHARBufferConverted(false);
        YMemoryStream text;
        text.SetData(digits.GetData(), digits.GetSize());
        YHexaStream hex(&text);
        YZLibStream inflater;
        inflater.Init(&hex, false, 100);
        YStream::CopyStream(inflater, target);
    }
    else
    {
        target.WriteHexText(Value);
    }
    target.Seek(position, YSeekStart);
}

void YXmlItem::SetBinaryValue(YStream& source, bool compressed)
{
    if (!compressed)
    {
        // The uncompressed path reads from the source's current position, while the compressed
        // path below rewinds to the start first.
        Value = source.ReadHexText(true);
        return;
    }
    YMemoryStream text;
    YHexaStream hex(&text);
    YZLibStream deflater;
    deflater.Init(&hex, true, 100);
    source.Seek(0, YSeekStart);
    YStream::CopyStream(source, deflater);
    deflater.Finish();
    // The hex stream wrote its text into the memory stream, whose whole content becomes the value.
    Value = YString::InitCopy(text.GetBuffer().GetItems(), static_cast<int>(text.GetSize()));
}

void YXmlItem::SetBinaryValueFromMemory(const void* bytes, int length, bool compressed)
{
    YMemoryStream text;
    YHexaStream hex(&text);
    if (compressed)
    {
        YZLibStream deflater;
        deflater.Init(&hex, true, 100);
        // A negative length is treated as zero bytes.
        deflater.Write(bytes, std::max(length, 0));
        deflater.Finish();
    }
    else
    {
        hex.Write(bytes, std::max(length, 0));
    }
    Value = YString::InitCopy(text.GetBuffer().GetItems(), static_cast<int>(text.GetSize()));
}

int YXmlItem::GetBinaryValueToMemory(void* buffer, int length, bool compressed, int mode) const
{
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    length = std::max(length, 0);
    try
    {
        int count;
        if (compressed)
        {
            const YCHARBuffer digits = Value.ToCHARBufferConverted(false);
            YMemoryStream text;
            text.SetData(digits.GetData(), digits.GetSize());
            YHexaStream hex(&text);
            YZLibStream inflater;
            inflater.Init(&hex, false, 100);
            // One Read only, so count may fall short of length.
            count = inflater.Read(bytes, length);
        }
        else
        {
            // Two digits make one byte and a trailing odd digit is ignored. For a buffer of 8 and
            // 12 digits, count is 6.
            count = std::min(Value.GetLength() / 2, length);
            for (int i = 0; i < count; i++)
                bytes[i] =
                    static_cast<unsigned char>(HexDigitValue(Value[2 * i]) * 16 + HexDigitValue(Value[2 * i + 1]));
        }
        if (count == length)
            return length;
        // Zero-fill clears the bytes past count and still reports the short count, 6 in the
        // example.
        if (mode == BinaryZeroFill)
        {
            std::memset(bytes + count, 0, static_cast<size_t>(length - count));
            return count;
        }
        if (mode == BinaryStrict)
            throw YException("Value doesn't have correct format.");
        // In the remaining modes the bytes past count are left as they were.
        return count;
    }
    catch (const YException&)
    {
        // Outside strict mode any YException clears the whole buffer, including bytes already
        // decoded, and reports 0.
        if (mode == BinaryStrict)
            throw;
        std::memset(bytes, 0, static_cast<size_t>(length));
        return 0;
    }
}
