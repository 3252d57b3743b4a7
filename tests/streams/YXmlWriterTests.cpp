/*
 * Tests of the XML writer, the compressed XML document and binary element values, run on YXmlItem
 * trees built in code or loaded from text. Each tree is saved through SaveXmlText or a memory
 * stream and compared byte for byte with the expected text. Where a result must be well-formed or
 * inflatable, xmllint or python3's zlib checks it, and the tree is loaded back and compared with
 * ExpectSameTree. The compressed tests build one settings tree with FillSettings and go through
 * SaveCompressed and LoadCompressed, which wrap the element's stream methods around a memory
 * stream. Error cases expect the thrown YException's message and an element left as it was.
 */
#include "YXmlTestSupport.h"

#include "streams/compression/YZLibStream.h"
#include "streams/files/YFileStream.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"

namespace
{

// The declaration that every saved document is expected to begin with, in both layouts.
const char* const Header = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// A plug-in state as the adapters store it.
void FillSettings(YXmlItem& settings)
{
    settings.SetName("settings");
    settings.SetAttributeInt("Version", 0x80A00);
    // The name mixes a non-ASCII letter, quotes, markup characters and a line feed, so a round
    // trip goes through attribute escaping.
    settings.SetAttribute("Name", FromUTF8("Caf\xc3\xa9 \"Rotor\" <slow> & fast\nsecond line"));
    YXmlItem* parameters = settings.AddSubItem("Parameters");
    for (int i = 0; i < 5; i++)
    {
        YXmlItem* parameter = parameters->AddSubItem("Parameter");
        parameter->SetAttributeInt("Index", i);
        // i / 7.0 gives repeating fractions such as 1/7, whose stored text must come through
        // saving and loading unchanged.
        StoreDouble(*parameter, "Value", i / 7.0);
    }
    // An element with no value, attributes or children, which tests the short form.
    settings.AddSubItem("Empty");
    YXmlItem* preset = settings.AddSubItem("Preset");
    preset->SetValue("A value with blanks, <markup> & 'quotes'");
    preset->AddSubItem("Inner")->SetAttribute("x", "1");
    YXmlItem* binary = settings.AddSubItem("Chunk");
    const unsigned char bytes[] = {0, 1, 2, 0xFE, 0xFF, 0x80};
    // Stored compressed, so the tree also carries a binary value.
    binary->SetBinaryValueFromMemory(bytes, sizeof bytes, true);
}

// Everything that the compressed save wrote to the memory stream.
Bytes SaveCompressed(const YXmlItem& element)
{
    YMemoryStream stream;
    element.SaveCompressedToStream(stream, "utf-8");
    return MemoryContents(stream);
}

void LoadCompressed(YXmlItem& element, const Bytes& bytes)
{
    YMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    // The rewind is needed because loading reads from the stream's current position, as
    // ReadsFromTheCurrentPositionOfAFile shows.
    stream.Seek(0, YSeekStart);
    element.LoadFromCompressedStream(stream);
}

TEST(YXmlWriter, CompactLayout)
{
    YXmlItem root("settings");
    root.SetAttribute("a", "1");
    root.AddSubItem("x");
    root.AddSubItem("y")->SetValue("5");
    root.GetSubItemAt(1)->AddSubItem("z");
    // The root's children each end a line, while z, a child of y, is written inline right after
    // y's value 5.
    EXPECT_EQ(SaveXmlText(root, true), std::string(Header) + "<settings a=\"1\"><x/>\n<y>5<z/></y>\n</settings>\n");
    YXmlItem single("a");
    // A lone element without content is written in its short form, here and in the indented
    // layout.
    EXPECT_EQ(SaveXmlText(single, true), std::string(Header) + "<a/>\n");
}

TEST(YXmlWriter, IndentedLayout)
{
    YXmlItem root("r");
    root.SetAttribute("b", "2");
    root.SetAttribute("a", "1");
    root.SetValue("text");
    root.AddSubItem("c")->AddSubItem("d")->SetValue("v");
    // Attributes come out sorted by name, a before b although b was set first, and each level
    // indents its value and children by one more tab.
    EXPECT_EQ(SaveXmlText(root, false),
              std::string(Header) + "<r a=\"1\" b=\"2\">\n\ttext\n\t<c>\n\t\t<d>\n\t\t\tv\n\t\t</d>\n\t</c>\n</r>\n");
    YXmlItem single("a");
    EXPECT_EQ(SaveXmlText(single, false), std::string(Header) + "<a/>\n");
}

TEST(YXmlWriter, IndentedValuesAreWrappedAtBlanks)
{
    // 130 characters without a blank cannot be wrapped; the second value is 64 a's, a blank and 35
    // b's, 100 characters in all, and the writer is expected to break at the blank and drop it.
    const std::string unbroken(130, 'x');
    std::string broken = std::string(64, 'a') + " " + std::string(35, 'b');
    for (const std::string& value : {unbroken, broken})
    {
        YXmlItem root("v");
        root.SetValue(FromUTF8(value));
        const std::string text = SaveXmlText(root, false);
        const std::string expected = value == unbroken
                                         ? "\t" + unbroken + "\n"
                                         : "\t" + std::string(64, 'a') + "\n\t" + std::string(35, 'b') + "\n";
        EXPECT_EQ(text, std::string(Header) + "<v>\n" + expected + "</v>\n");
        YXmlItem loaded;
        ASSERT_TRUE(LoadXmlText(loaded, text));
        // Loading back must restore both values, so the line break written in place of the blank
        // reads as that blank again.
        EXPECT_EQ(loaded.GetValue().ToStdString(), value);
    }
}

TEST(YXmlWriter, DeepElementsAreIndentedAtMost32Tabs)
{
    YXmlItem root("d");
    YXmlItem* item = &root;
    // Forty nested d elements under the root put the deepest one at depth 40.
    for (int i = 0; i < 40; i++)
        item = item->AddSubItem("d");
    item->SetValue("deep");
    const std::string text = SaveXmlText(root, false);
    // The deepest tag is expected after 32 tabs rather than 40, and its value after 33.
    EXPECT_NE(text.find("\n" + std::string(32, '\t') + "<d>\n" + std::string(33, '\t') + "deep\n"), std::string::npos);
    YXmlItem loaded;
    ASSERT_TRUE(LoadXmlText(loaded, text));
    // The capped indentation must not change the tree that loads back.
    ExpectSameTree(root, loaded);
}

TEST(YXmlWriter, SpecialCharactersAreEscapedAndReadBack)
{
    YXmlItem root("r");
    root.SetAttribute("v", "quote\" less< amp& feed\n apos' greater> tab\t cr\r");
    root.SetValue("a<b & c>d 'e' \"f\" tab\there cr\rthere");
    const std::string text = SaveXmlText(root, true);
    // In attribute values, tab, line feed and carriage return become character references besides
    // the five entity escapes.
    EXPECT_NE(text.find("quote&quot; less&lt; amp&amp; feed&#10; apos&apos; greater&gt; tab&#9; cr&#13;"),
              std::string::npos);
    // Both layouts must restore the value's tab and carriage return as well as the attribute's
    // special characters.
    for (bool compact : {true, false})
    {
        YXmlItem loaded;
        ASSERT_TRUE(LoadXmlText(loaded, SaveXmlText(root, compact)));
        ExpectSameTree(root, loaded);
    }
}

TEST(YXmlWriter, EveryControlAndSpecialCharacterGivesAWellFormedDocument)
{
    YTempFolder folder;
    YString all;
    // Codes 0 to 127 in order, then a few codes above 127, among them lone surrogate halves and
    // 0xFFFE and 0xFFFF.
    for (unsigned short c = 0; c < 128; c++)
        all += c;
    for (unsigned short c : {0x80, 0x9F, 0xA0, 0xFF, 0x20AC, 0xD800, 0xDC00, 0xFFFD, 0xFFFE, 0xFFFF})
        all += c;
    // The same string serves as element name, attribute name and value, so the writer must repair
    // names and escape or replace text.
    YXmlItem root(all);
    root.SetAttribute(all, all);
    root.SetAttribute("plain", all);
    root.SetValue(all);
    // Names that start with a digit or a hyphen, hold a colon, start with a question mark or
    // contain a blank.
    root.AddSubItem("1st")->SetAttribute("-x", "1");
    root.AddSubItem("ns:name")->SetAttribute("xml:lang", "en");
    root.AddSubItem("?pi")->SetValue(all);
    root.AddSubItem("a b")->SetAttribute("c d", "");
    // One child per ASCII code, whose name and attribute both hold that code.
    for (unsigned short c = 0; c < 128; c++)
    {
        YString name("n");
        name += c;
        root.AddSubItem(name)->SetAttribute(name, YString(c));
    }
    for (bool compact : {true, false})
    {
        YMemoryStream stream;
        root.SaveToStream(stream, compact, "utf-8");
        // xmllint must find nothing to report in either layout.
        EXPECT_EQ(XmllintProblems(MemoryContents(stream), folder), "") << (compact ? "compact" : "indented");
        YXmlItem loaded;
        stream.Seek(0, YSeekStart);
        ASSERT_TRUE(loaded.LoadFromStream(stream));
        EXPECT_EQ(loaded.GetSubItemCount(), root.GetSubItemCount());
        // Tab, line feed and carriage return survive inside attribute values.
        const YString value = loaded.GetAttributeWithDefault("plain", "");
        // Positions equal the codes because the value starts with codes 0 to 127 in order; 9, 10
        // and 13 are expected back unchanged and code 1 back as 0xFFFD.
        EXPECT_EQ(value[9], '\t');
        EXPECT_EQ(value[10], '\n');
        EXPECT_EQ(value[13], '\r');
        EXPECT_EQ(value[1], 0xFFFD);
    }
}

TEST(YXmlWriter, ValidNamesAreWrittenUnchangedOthersRepaired)
{
    YXmlItem root(FromUTF8("Caf\xc3\xa9_1.x-y"));
    root.AddSubItem("1st");
    root.AddSubItem("a<b");
    root.AddSubItem("ns:x");
    const std::string text = SaveXmlText(root, true);
    // The non-ASCII name is valid and kept; 1st gets a leading underscore, and the markup
    // character and the colon each become an underscore.
    EXPECT_EQ(text, std::string(Header) + "<Caf\xc3\xa9_1.x-y><_1st/>\n<a_b/>\n<ns_x/>\n</Caf\xc3\xa9_1.x-y>\n");
}

TEST(YXmlWriter, DuplicateAttributeNamesAreWrittenOnce)
{
    YTempFolder folder;
    YXmlItem item;
    // p& and p; both repair to p_, so the second one, with 5, is dropped and p_=4 is written
    // before x in name order.
    ASSERT_TRUE(LoadXmlText(item, "<a x=\"3\" p&=\"4\" p;=\"5\"/>"));
    YMemoryStream stream;
    item.SaveToStream(stream, true, "utf-8");
    const Bytes bytes = MemoryContents(stream);
    // Two p_ attributes would make the document ill-formed, so xmllint's silence shows the
    // duplicate was dropped.
    EXPECT_EQ(XmllintProblems(bytes, folder), "");
    EXPECT_EQ(ToText(bytes), std::string(Header) + "<a p_=\"4\" x=\"3\"/>\n");
}

TEST(YXmlWriter, EmptyNameIsRefusedAndTheOldFileKept)
{
    YTempFolder folder;
    const std::string path = folder.File("kept.xml");
    // The file holds old content, so it can be checked that a failed save leaves it alone.
    WriteFileBytes(path, ToBytes("old"));
    YXmlItem root("r");
    root.AddSubItem("ok");
    root.AddSubItem("");
    // Both the plain and the compressed save must fail on the empty child name and leave the file
    // as it was.
    ExpectYException([&] { root.SaveToFile(FromUTF8(path), false, "utf-8"); }, "XML entity cannot have empty name.", 0);
    ExpectYException([&] { root.SaveCompressedToFile(FromUTF8(path), "utf-8"); }, "XML entity cannot have empty name.",
                     0);
    EXPECT_EQ(ToText(ReadFileBytes(path)), "old");
    root.GetSubItemAt(1)->SetName("fine");
    // Once the name is set, the same tree saves and loads back.
    root.SaveToFile(FromUTF8(path), false, "utf-8");
    YXmlItem loaded;
    ASSERT_TRUE(loaded.LoadFromFile(FromUTF8(path)));
    ExpectSameTree(root, loaded);
}

TEST(YXmlWriter, UTF16DocumentStartsWithItsMark)
{
    YXmlItem root("r");
    root.SetValue(FromUTF8("\xe2\x82\xac"));
    YMemoryStream stream;
    root.SaveToStream(stream, true, "utf-16");
    const Bytes bytes = MemoryContents(stream);
    ASSERT_GE(bytes.size(), 2u);
    // FF FE is the little-endian UTF-16 byte order mark.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
}

TEST(YXmlCompressedDocument, SettingsTreeRoundTrip)
{
    YTempFolder folder;
    YXmlItem settings;
    FillSettings(settings);
    const Bytes packed = SaveCompressed(settings);
    ASSERT_GE(packed.size(), 2u);
    // The packed bytes must start with the zlib header, the format that python3's zlib.decompress
    // reads.
    EXPECT_EQ(packed[0], 0x78);
    EXPECT_EQ(packed[1], 0xDA);
    const Bytes inflated = InflateWithPython(packed, folder);
    // The inflated bytes are exactly the compact text layout, declaration first.
    EXPECT_EQ(ToText(inflated), SaveXmlText(settings, true));
    EXPECT_EQ(ToText(inflated).rfind(Header, 0), 0u);
    EXPECT_EQ(XmllintProblems(inflated, folder), "");

    YXmlItem loaded("settings");
    LoadCompressed(loaded, packed);
    ExpectSameTree(settings, loaded);

    // LoadFromCompressedStream also accepts uncompressed text, both compact and indented, as these
    // two loads show.
    YXmlItem fromText("settings");
    LoadCompressed(fromText, inflated);
    ExpectSameTree(settings, fromText);
    YXmlItem fromIndented("settings");
    LoadCompressed(fromIndented, ToBytes(SaveXmlText(settings, false)));
    ExpectSameTree(settings, fromIndented);
}

TEST(YXmlCompressedDocument, ReadsFromTheCurrentPositionOfAFile)
{
    YTempFolder folder;
    YXmlItem settings;
    FillSettings(settings);
    const std::string path = folder.File("state.bin");
    {
        YFileStream file(FromUTF8(path), YFileStream::FlagWrite | YFileStream::FlagCreate);
        // Four bytes ahead of the compressed document, skipped by the seek below.
        file.Write("HEAD", 4);
        settings.SaveCompressedToStream(file, "utf-8");
        file.Close();
    }
    YFileStream file(FromUTF8(path), YFileStream::FlagRead);
    file.Seek(4, YSeekStart);
    YXmlItem loaded;
    loaded.LoadFromCompressedStream(file);
    ExpectSameTree(settings, loaded);
    // Saving to the path replaces the whole file, so a fresh stream at position 0 reads the
    // document without the prefix.
    settings.SaveCompressedToFile(FromUTF8(path), "utf-8");
    YFileStream again(FromUTF8(path), YFileStream::FlagRead);
    loaded.LoadFromCompressedStream(again);
    ExpectSameTree(settings, loaded);
}

TEST(YXmlCompressedDocument, EveryCutIsReportedAndTheElementKept)
{
    YXmlItem settings;
    FillSettings(settings);
    const Bytes packed = SaveCompressed(settings);
    // Every proper prefix, from no byte at all up to one byte short, must be refused.
    for (size_t length = 0; length < packed.size(); length++)
    {
        YXmlItem current("current");
        current.SetAttribute("kept", "1");
        EXPECT_THROW(LoadCompressed(current, Bytes(packed.begin(), packed.begin() + static_cast<long>(length))),
                     YException)
            << "cut at " << length;
        // A refused load must leave the element's name and attributes untouched.
        EXPECT_EQ(current.GetName(), "current");
        EXPECT_EQ(current.GetAttributeWithDefault("kept", ""), "1");
    }
}

TEST(YXmlCompressedDocument, EveryFlippedByteIsReported)
{
    YXmlItem settings;
    FillSettings(settings);
    const Bytes packed = SaveCompressed(settings);
    int reported = 0;
    for (size_t i = 0; i < packed.size(); i++)
    {
        Bytes damaged = packed;
        // Toggles bit 5 of a single byte.
        damaged[i] ^= 0x20;
        YXmlItem current("current");
        try
        {
            LoadCompressed(current, damaged);
            // Only the unused padding bits behind the last deflate code may change unnoticed.
            EXPECT_GE(i + 5, packed.size()) << "flipped at " << i;
            ExpectSameTree(settings, current);
        }
        catch (const YException&)
        {
            reported++;
            EXPECT_EQ(current.GetName(), "current");
        }
    }
    // At most one flipped byte may pass unnoticed, and the check above requires it to lie in the
    // last five bytes.
    EXPECT_GE(reported, static_cast<int>(packed.size()) - 1);
}

TEST(YXmlCompressedDocument, UnclosedRootIsReported)
{
    YMemoryStream packed;
    YZLibStream deflater;
    // true makes the stream a compressor, and 100 is the quality, which the zlib tests map to
    // level 9.
    deflater.Init(&packed, true, 100);
    const std::string text = std::string(Header) + "<settings a=\"1\"><x/>\n";
    deflater.Write(text.data(), static_cast<int>(text.size()));
    // Finish terminates the zlib stream so that Close doesn't throw.
    deflater.Finish();
    deflater.Close();
    YXmlItem current("current");
    ExpectYException([&] { LoadCompressed(current, MemoryContents(packed)); },
                     "Invalid file contents. The document ends before its root element is closed.", 256);
    ExpectYException([&] { LoadCompressed(current, ToBytes(text)); },
                     "Invalid file contents. The document ends before its root element is closed.", 256);
    // Empty or blank-only input reports that there is no element at all, a different message.
    ExpectYException([&] { LoadCompressed(current, ToBytes("")); }, "The XML does not contain any elements.", 0);
    ExpectYException([&] { LoadCompressed(current, ToBytes("  \n")); }, "The XML does not contain any elements.", 0);
    EXPECT_EQ(current.GetName(), "current");
}

TEST(YXmlCompressedDocument, LoadCompressedContent)
{
    YXmlItem source;
    ASSERT_TRUE(LoadXmlText(source, "<s a=\"1\">v<c><d/></c></s>"));
    YXmlItem copy;
    // A plain element is copied as it stands.
    LoadCompressedContent(source, copy);
    ExpectSameTree(source, copy);

    YXmlItem holder("holder");
    // With compressed set to 1, the holder's value is read as hex text of a compressed document.
    holder.SetAttributeInt("compressed", 1);
    YMemoryStream packed;
    source.SaveCompressedToStream(packed, "utf-8");
    holder.SetValue(packed.ReadHexText(true));
    YXmlItem fromHex;
    LoadCompressedContent(holder, fromHex);
    ExpectSameTree(source, fromHex);
}

TEST(YXmlBinaryValue, PlainValues)
{
    YXmlItem item("b");
    const unsigned char bytes[] = {0x00, 0xAB};
    item.SetBinaryValueFromMemory(bytes, 2, false);
    // Uncompressed bytes are stored as upper-case hex, two digits per byte.
    EXPECT_EQ(item.GetValue(), "00AB");

    unsigned char buffer[4] = {9, 9, 9, 9};
    // ZeroFill returns the 2 bytes it found and clears the rest of the 4-byte buffer.
    EXPECT_EQ(item.GetBinaryValueToMemory(buffer, 4, false, YXmlItem::BinaryZeroFill), 2);
    EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{0x00, 0xAB, 0, 0}));
    // Strict refuses a value shorter than the buffer.
    ExpectYException([&] { item.GetBinaryValueToMemory(buffer, 4, false, YXmlItem::BinaryStrict); },
                     "Value doesn't have correct format.", 0);
    EXPECT_EQ(item.GetBinaryValueToMemory(buffer, 4, false, YXmlItem::BinaryLenient), 2);
    // A value longer than a one-byte buffer is accepted even in Strict mode, which gives only its
    // first byte.
    EXPECT_EQ(item.GetBinaryValueToMemory(buffer, 1, false, YXmlItem::BinaryStrict), 1);
    EXPECT_EQ(buffer[0], 0x00);

    item.SetValue("0G");
    ExpectYException([&] { item.GetBinaryValueToMemory(buffer, 1, false, YXmlItem::BinaryStrict); },
                     "Invalid character to be converted to a number.", 0);
    buffer[0] = 7;
    // A value that isn't hex gives 0 bytes under ZeroFill and leaves the buffer cleared.
    EXPECT_EQ(item.GetBinaryValueToMemory(buffer, 1, false, YXmlItem::BinaryZeroFill), 0);
    EXPECT_EQ(buffer[0], 0);
}

TEST(YXmlBinaryValue, CompressedValues)
{
    const Bytes data = MakeSampleBytes(10000);
    YXmlItem item("b");
    item.SetBinaryValueFromMemory(data.data(), static_cast<int>(data.size()), true);
    // 10000 bytes as plain hex would take 20000 characters; the compressed form must be shorter.
    EXPECT_LT(item.GetValue().GetLength(), 2 * static_cast<int>(data.size()));
    Bytes buffer(data.size());
    EXPECT_EQ(item.GetBinaryValueToMemory(buffer.data(), static_cast<int>(buffer.size()), true, YXmlItem::BinaryStrict),
              static_cast<int>(data.size()));
    EXPECT_EQ(buffer, data);

    YMemoryStream target;
    target.Write("xy", 2);
    item.GetBinaryValue(target, true);
    // The value goes after the two bytes already written, and the target's position is expected to
    // stay at 2.
    EXPECT_EQ(target.GetPosition(), 2);
    Bytes expected{'x', 'y'};
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(MemoryContents(target), expected);

    YXmlItem empty("e");
    empty.SetBinaryValueFromMemory(nullptr, 0, true);
    // Even no bytes give a non-empty compressed value.
    EXPECT_FALSE(empty.GetValue().IsEmpty());
    unsigned char none[1];
    EXPECT_EQ(empty.GetBinaryValueToMemory(none, 1, true, YXmlItem::BinaryLenient), 0);

    YXmlItem damaged("d");
    // Cutting the text in half leaves an incomplete compressed stream.
    damaged.SetValue(item.GetValue().Left(item.GetValue().GetLength() / 2));
    EXPECT_THROW(
        damaged.GetBinaryValueToMemory(buffer.data(), static_cast<int>(buffer.size()), true, YXmlItem::BinaryStrict),
        YException);
    EXPECT_EQ(
        damaged.GetBinaryValueToMemory(buffer.data(), static_cast<int>(buffer.size()), true, YXmlItem::BinaryZeroFill),
        0);
    // ZeroFill clears the whole buffer after the failure, including the data read into it earlier.
    EXPECT_EQ(buffer, Bytes(data.size(), 0));
}

TEST(YXmlBinaryValue, StreamValues)
{
    const Bytes data = MakeSampleBytes(3000, 5);
    // The same stream round trip is run for plain hex and for the compressed form.
    for (bool compressed : {false, true})
    {
        YMemoryStream source;
        source.Write(data.data(), static_cast<int>(data.size()));
        YXmlItem item("b");
        item.SetBinaryValue(source, compressed);
        YMemoryStream target;
        item.GetBinaryValue(target, compressed);
        EXPECT_EQ(MemoryContents(target), data);
    }
}

TEST(YXMLStoreContext, ExchangeBinaryInBothDirections)
{
    YXmlItem element("e");
    unsigned char bytes[3] = {1, 2, 3};
    YXMLStoreContext storing{true, &element};
    // Storing returns the number of bytes stored.
    EXPECT_EQ(storing.ExchangeBinary(bytes, 3, true, 12345), 3);
    unsigned char read[3] = {};
    YXMLStoreContext loading{false, &element};
    EXPECT_EQ(loading.ExchangeBinary(read, 3, true, YXmlItem::BinaryStrict), 3);
    EXPECT_EQ(Bytes(read, read + 3), (Bytes{1, 2, 3}));
}

} // namespace
