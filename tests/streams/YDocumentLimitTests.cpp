// Documents are read within a limit: a compressed state that inflates to far more than it holds
// (an inflation bomb, a line of many millions of characters, a zlib stream that runs on after the
// root element) is refused with a clear YException once the limit is passed, and the element
// keeps what it held. A document past the limits is not written either.
#include "YXmlTestSupport.h"

#include "streams/compression/YZLibStream.h"
#include "streams/files/YFileStream.h"
#include "streams/memory/YLimitStream.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YMLParser.h"

#include <memory>
#include <sys/stat.h>

namespace
{

// A zlib stream of the head, count copies of one byte, then the tail, written piece by piece.
Bytes Deflate(const std::string& head, std::int64_t count, char filler, const std::string& tail = "")
{
    YMemoryStream packed;
    YZLibStream deflater;
    deflater.Init(&packed, true, 100);
    deflater.Write(head.data(), static_cast<int>(head.size()));
    const std::string piece(1 << 16, filler);
    for (std::int64_t left = count; left > 0; left -= static_cast<std::int64_t>(piece.size()))
        deflater.Write(piece.data(),
                       static_cast<int>(std::min<std::int64_t>(left, static_cast<std::int64_t>(piece.size()))));
    deflater.Write(tail.data(), static_cast<int>(tail.size()));
    deflater.Finish();
    deflater.Close();
    return MemoryContents(packed);
}

std::string TooLarge(std::int64_t limit)
{
    return "The data are larger than " + std::to_string(limit) + " bytes.";
}

void LoadCompressed(YXmlItem& element, const Bytes& bytes, std::int64_t limit)
{
    YMemoryStream stream;
    stream.SetData(bytes.data(), static_cast<int>(bytes.size()));
    element.LoadFromCompressedStream(stream, limit);
}

TEST(YLimitStream, DeliversUpToTheLimitAndRefusesMore)
{
    const Bytes data = MakeSampleBytes(100);
    YMemoryStream source;
    source.SetData(data.data(), static_cast<int>(data.size()));
    YLimitStream exact(source, 100);
    Bytes read(200);
    EXPECT_EQ(exact.Read(read.data(), 200), 100);
    EXPECT_EQ(exact.Read(read.data(), 200), 0);
    EXPECT_EQ(exact.GetPosition(), 100);

    source.Seek(0, YSeekStart);
    YLimitStream shorter(source, 60);
    EXPECT_EQ(shorter.Read(read.data(), 50), 50);
    ExpectYException([&] { shorter.Read(read.data(), 50); }, TooLarge(60).c_str(), 256);
}

TEST(YDocumentLimit, BombsAndRunOnStreamsAreRefused)
{
    constexpr std::int64_t Limit = 1 << 20;
    const struct
    {
        const char* Name;
        Bytes Packed;
    } cases[] = {
        // One attribute value of two million characters: a single line longer than the limit.
        {"huge line", Deflate("<settings a=\"", 2 * Limit, 'a', "\"/>")},
        {"huge text", Deflate("<settings>", 2 * Limit, 'x', "</settings>")},
        // The document closes early; the zlib stream runs on behind it.
        {"run-on after the root", Deflate("<settings/>", 2 * Limit, ' ')},
        {"run-on of zeros", Deflate("<settings/>", 2 * Limit, '\0')},
    };
    for (const auto& c : cases)
    {
        EXPECT_LT(c.Packed.size(), 8000u) << c.Name;
        YXmlItem current("current");
        current.SetAttribute("kept", "1");
        ExpectYException([&] { LoadCompressed(current, c.Packed, Limit); }, TooLarge(Limit).c_str(), 256);
        EXPECT_EQ(current.GetName(), "current") << c.Name;
        EXPECT_EQ(current.GetAttributeWithDefault("kept", ""), "1") << c.Name;
    }
}

TEST(YDocumentLimit, ADocumentUpToTheLimitLoads)
{
    constexpr std::int64_t Limit = 1 << 20;
    const std::string head = "<settings a=\"";
    const std::string tail = "\"/>";
    const Bytes exact = Deflate(head, Limit - std::int64_t(head.size() + tail.size()), 'a', tail);
    YXmlItem loaded;
    LoadCompressed(loaded, exact, Limit);
    EXPECT_EQ(loaded.GetName(), "settings");
    EXPECT_EQ(loaded.GetAttributeWithDefault("a", "").GetLength(), Limit - std::int64_t(head.size() + tail.size()));

    // Blanks after the root, within the limit, are read and checked with the rest.
    const Bytes trailing = Deflate("<settings/>", 1000, ' ');
    LoadCompressed(loaded, trailing, Limit);
    EXPECT_EQ(loaded.GetName(), "settings");
}

TEST(YDocumentLimit, TheDefaultLimitHoldsForPlainAndCompressedDocuments)
{
    const std::int64_t limit = YXmlItem::MaximumDocumentSize;
    const Bytes bomb = Deflate("<settings>", limit, 'x', "</settings>");
    YXmlItem current("current");
    YMemoryStream packed;
    packed.SetData(bomb.data(), static_cast<int>(bomb.size()));
    ExpectYException([&] { current.LoadFromCompressedStream(packed); }, TooLarge(limit).c_str(), 256);

    // A plain document one byte past the limit.
    std::string text = "<settings>" + std::string(static_cast<std::size_t>(limit) - 20, 'x') + "</settings>";
    YMemoryStream plain;
    plain.SetData(text.data(), static_cast<int>(text.size()));
    ExpectYException([&] { current.LoadFromStream(plain); }, TooLarge(limit).c_str(), 256);
}

// A zlib stream of the head, count copies of the pattern, then the tail.
Bytes DeflateRepeated(const std::string& head, int count, const std::string& pattern, const std::string& tail)
{
    YMemoryStream packed;
    YZLibStream deflater;
    deflater.Init(&packed, true, 100);
    deflater.Write(head.data(), static_cast<int>(head.size()));
    std::string piece;
    for (int i = 0; i < 4096; i++)
        piece += pattern;
    for (int left = count; left > 0; left -= 4096)
        deflater.Write(piece.data(), static_cast<int>(pattern.size()) * std::min(left, 4096));
    deflater.Write(tail.data(), static_cast<int>(tail.size()));
    deflater.Finish();
    deflater.Close();
    return MemoryContents(packed);
}

// A few kilobytes that inflate within the byte limit may not build a tree of hundreds of
// megabytes: elements and attributes are counted as well.
TEST(YDocumentLimit, DocumentsOfTooManyElementsOrAttributesAreRefused)
{
    const int elements = YXmlItem::MaximumElements;
    const int attributes = YMLParser::MaximumAttributes;
    const std::string tooManyElements = "The document holds more than " + std::to_string(elements) + " elements.";
    const std::string tooManyAttributes = "The document holds more than " + std::to_string(attributes) + " attributes.";
    const struct
    {
        const char* Name;
        Bytes Packed;
        const char* Message;
    } cases[] = {
        {"children of the root", DeflateRepeated("<a>", elements, "<b/>", "</a>"), tooManyElements.c_str()},
        {"grandchildren", DeflateRepeated("<a>", elements / 2, "<b><c/></b>", "</a>"), tooManyElements.c_str()},
        {"attributes of the root", DeflateRepeated("<a", attributes + 1, " b=1", "/>"), tooManyAttributes.c_str()},
        {"attributes of many children",
         DeflateRepeated("<a>", attributes / 8 + 1, "<b c=1 d=1 e=1 f=1 g=1 h=1 i=1 j=1/>", "</a>"),
         tooManyAttributes.c_str()},
    };
    for (const auto& c : cases)
    {
        EXPECT_LT(c.Packed.size(), 16000u) << c.Name;
        YXmlItem current("current");
        current.SetAttribute("kept", "1");
        ExpectYException([&] { LoadCompressed(current, c.Packed, YXmlItem::MaximumDocumentSize); }, c.Message, 256);
        EXPECT_EQ(current.GetName(), "current") << c.Name;
        EXPECT_EQ(current.GetAttributeWithDefault("kept", ""), "1") << c.Name;
        EXPECT_EQ(current.GetSubItemCount(), 0) << c.Name;
    }

    // A document of as many elements as allowed loads.
    YXmlItem full;
    LoadCompressed(full, DeflateRepeated("<a>", elements - 1, "<b c=1/>", "</a>"), YXmlItem::MaximumDocumentSize);
    EXPECT_EQ(full.GetSubItemCount(), elements - 1);
}

} // namespace

namespace
{

// A document file is a regular file: a FIFO (which would wait for a writer) or an endless device
// is refused at once.
TEST(YDocumentLimit, OnlyRegularFilesAreReadAsDocuments)
{
    YTempFolder folder;
    const std::string fifo = folder.File("presets.xml");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")})
    {
        YXmlItem document;
        ExpectYException([&] { document.LoadFromFile(FromUTF8(path)); },
                         ("File \"" + path +
                          "\" cannot be read: it is not a regular file but a FIFO, a device or a "
                          "socket.")
                             .c_str(),
                         257);
    }
}

} // namespace

namespace
{

// A document the reader would refuse is never written: its elements and attributes are counted
// before the file is opened, its bytes before the file is replaced, and the file before stays.
// One at each bound is written and reads back.
TEST(YDocumentLimit, DocumentsTheReaderRefusesAreNotWritten)
{
    // Elements: the root and children.
    const auto elements = [](int count)
    {
        auto root = std::make_unique<YXmlItem>("a");
        for (int i = 1; i < count; i++)
            root->AddSubItem("b");
        return root;
    };
    // Attributes, eight to a child and the rest on the root; the declaration holds two more.
    const auto attributes = [](int count)
    {
        auto root = std::make_unique<YXmlItem>("a");
        static const char* const names[8] = {"c", "d", "e", "f", "g", "h", "i", "j"};
        for (; count >= 8; count -= 8)
        {
            YXmlItem* child = root->AddSubItem("b");
            for (const char* name : names)
                child->SetAttribute(name, "1");
        }
        for (int i = 0; i < count; i++)
            root->SetAttribute(names[i], "1");
        return root;
    };
    // Bytes: one long attribute value.
    const auto bytes = [](std::int64_t count)
    {
        auto root = std::make_unique<YXmlItem>("a");
        root->SetAttribute("v", "");
        const std::int64_t empty = root->MeasureDocument(false, "utf-8");
        root->SetAttribute("v", FromUTF8(std::string(static_cast<std::size_t>(count - empty), 'x')));
        return root;
    };
    const int mostAttributes = YMLParser::MaximumAttributes - 2;
    const struct
    {
        const char* Name;
        std::unique_ptr<YXmlItem> AtBound, PastBound;
        std::string Message;
    } cases[] = {
        {"elements", elements(YXmlItem::MaximumElements), elements(YXmlItem::MaximumElements + 1),
         "The document cannot be written: it would hold 250001 elements, and at most 250000 can be read back."},
        {"attributes", attributes(mostAttributes), attributes(mostAttributes + 1),
         "The document cannot be written: it would hold 999999 attributes, and at most 999998 can be read back."},
        {"bytes", bytes(YXmlItem::MaximumDocumentSize), bytes(YXmlItem::MaximumDocumentSize + 1),
         "The document cannot be written: it would take 33554433 bytes, and at most 33554432 can be read back."},
    };
    YTempFolder folder;
    const std::string path = folder.File("document.xml");
    YXmlItem small("small");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        small.SaveToFile(FromUTF8(path), false, "utf-8");
        const Bytes before = ReadFileBytes(path);
        ExpectYException([&] { c.PastBound->SaveToFile(FromUTF8(path), false, "utf-8"); }, c.Message.c_str(), 256);
        EXPECT_EQ(ReadFileBytes(path), before);

        c.AtBound->SaveToFile(FromUTF8(path), false, "utf-8");
        YXmlItem read;
        ASSERT_TRUE(read.LoadFromFile(FromUTF8(path)));
        EXPECT_EQ(read.CountDocument().Elements, c.AtBound->CountDocument().Elements);
        EXPECT_EQ(read.CountDocument().Attributes, c.AtBound->CountDocument().Attributes);
    }
    // Compressed files alike.
    small.SaveCompressedToFile(FromUTF8(path), "utf-8");
    const Bytes before = ReadFileBytes(path);
    ExpectYException([&] { cases[0].PastBound->SaveCompressedToFile(FromUTF8(path), "utf-8"); },
                     cases[0].Message.c_str(), 256);
    EXPECT_EQ(ReadFileBytes(path), before);
    cases[0].AtBound->SaveCompressedToFile(FromUTF8(path), "utf-8");
    YXmlItem read;
    YFileStream file(FromUTF8(path), YFileStream::FlagRead);
    read.LoadFromCompressedStream(file);
    EXPECT_EQ(read.GetSubItemCount(), YXmlItem::MaximumElements - 1);
}

} // namespace
